/*
 * Builds one draw command per Draw call from the context's base command and adds it to the canvas,
 * as a plain rectangle when neither atlas nor sprite is named and as an atlas sprite otherwise.
 * The fill settings matter just for the Filled type. The fill amount is kept within 0 to 1 by
 * SetFillAmount, which OnAfterRestore runs again on restored data.
 */
#include "engine/ui/Sprite.h"

#include "engine/core/FieldCodecs.h"
#include "engine/io/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/render/SpriteAtlas.h"

#include <cmath>
#include <set>

namespace engine {

static Registration<Sprite> registration("Sprite");

[[maybe_unused]] static const bool typeNames =
    RegisterEnumNames<Sprite::Type>({{"Simple", Sprite::Type::Simple}, {"Filled", Sprite::Type::Filled}});
[[maybe_unused]] static const bool directionNames = RegisterEnumNames<Sprite::FillDirection>({
    {"Horizontal", Sprite::FillDirection::Horizontal},
    {"Vertical", Sprite::FillDirection::Vertical},
    {"Radial360", Sprite::FillDirection::Radial360},
});

void Sprite::Reflect(TypeBuilder<Sprite>& type) {
  type.Base<Widget>()
      .Field("atlas", &Sprite::atlas)
      .Field("spriteName", &Sprite::spriteName)
      .Field("spriteType", &Sprite::type)
      .Field("fillDirection", &Sprite::fillDirection)
      .Field("fillAmount", &Sprite::fillAmount);
}

void Sprite::OnAfterRestore() {
  Widget::OnAfterRestore();
  // Reflection binds the field itself, so a restored amount has not passed the setter; 1.7 in the
  // data becomes 1 here.
  SetFillAmount(fillAmount);
}

// NaN is handled first because it compares false with both bounds, which makes clamping alone
// unreliable.
void Sprite::SetFillAmount(float value) { fillAmount = std::isnan(value) ? 0.0f : Mathf::Clamp01(value); }

std::optional<Vector2> Sprite::AtlasSize() const {
  const SpriteInfo* info = SpriteAtlases::Of(GetWorld()).FindSprite(atlas, spriteName);
  if (info == nullptr) return std::nullopt;
  return Vector2{static_cast<float>(info->width), static_cast<float>(info->height)};
}

void Sprite::Draw(const DrawContext& context) const {
  DrawCommand2D command = context.base;
  if (atlas.empty() && spriteName.empty()) {
    command.kind = DrawCommand2D::Kind::Rect;
    context.canvas.Add(std::move(command));
    return;
  }
  // Warns just when the atlas is known but lacks the sprite. An unknown atlas passes without this
  // warning, and the command is built in either case.
  if (const SpriteAtlas* known = context.atlases.Find(atlas); known != nullptr && known->Find(spriteName) == nullptr) {
    // Once per atlas and name: the same missing sprite is drawn in every frame.
    struct Reported {
      std::set<std::string> names;
    };
    // The insertion succeeds just the first time a name is seen, and that result gates the
    // warning. The set is held by the world, so sprites sharing a missing name share one report.
    if (GetWorld().State<Reported>().names.insert(atlas + "/" + spriteName).second) {
      Log::Warning("ui: atlas '{}' has no sprite '{}' ('{}')", atlas, spriteName, GetSceneObject().Path());
    }
  }
  command.kind = DrawCommand2D::Kind::Sprite;
  command.atlas = atlas;
  command.sprite = spriteName;
  if (type == Type::Filled) {
    switch (fillDirection) {
      case FillDirection::Horizontal: command.fill = SpriteFill::Horizontal; break;
      case FillDirection::Vertical: command.fill = SpriteFill::Vertical; break;
      case FillDirection::Radial360: command.fill = SpriteFill::Radial360; break;
    }
    command.fillAmount = fillAmount;
    // An empty fill leaves before the command is added, so nothing is queued. A Simple sprite
    // never gets here and is drawn whole whatever its fill amount.
    if (fillAmount <= 0.0f) return;
  }
  context.canvas.Add(std::move(command));
}

}  // namespace engine

#pragma once
/// A sprite: a widget that draws a sprite of an atlas (by atlas and sprite name, see
/// engine/render/SpriteAtlas.h) tinted by its colour, whole or filled in part (cooldowns,
/// bars). A sprite with neither atlas nor name draws a plain rectangle of its colour.

#include "engine/render/Canvas2D.h"
#include "engine/ui/Widget.h"

#include <optional>
#include <string>

namespace engine {

class Sprite : public Widget {
 public:
  enum class Type { Simple, Filled };
  enum class FillDirection { Horizontal, Vertical, Radial360 };

  const std::string& Atlas() const { return atlas; }
  void SetAtlas(std::string value) { atlas = std::move(value); }
  const std::string& SpriteName() const { return spriteName; }
  void SetSpriteName(std::string value) { spriteName = std::move(value); }
  Type GetType() const { return type; }
  void SetType(Type value) { type = value; }
  FillDirection GetFillDirection() const { return fillDirection; }
  void SetFillDirection(FillDirection value) { fillDirection = value; }
  /// How much of a filled sprite is drawn, in [0, 1] (values outside are clamped, NaN is 0).
  float FillAmount() const { return fillAmount; }
  void SetFillAmount(float value);

  /// The sprite's own size in its atlas (pixels), or nothing when the atlas or the sprite is
  /// unknown.
  std::optional<Vector2> AtlasSize() const;

  static void Reflect(TypeBuilder<Sprite>& type);
  void OnAfterRestore();

 protected:
  void Draw(const DrawContext& context) const override;

  std::string atlas;
  std::string spriteName;
  Type type = Type::Simple;
  FillDirection fillDirection = FillDirection::Horizontal;
  float fillAmount = 1.0f;
};

}  // namespace engine

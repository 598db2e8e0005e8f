/*
 * Works out which rectangle a panel shows and moves widgets into it. ClipRectAt turns the clip
 * fields into a rectangle in the root's space; VisibleRect uses it when the panel clips and falls
 * back to the root's screen, centred on the origin. ConstrainInside compares a widget's rectangle
 * with that result and shifts the object's local position.
 */
#include "engine/ui/Panel.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UIRoot.h"

#include <algorithm>

namespace engine {

static Registration<Panel> registration("Panel");

void Panel::Reflect(TypeBuilder<Panel>& type) {
  type.Base<Component>()
      .Field("depth", &Panel::depth)
      .Field("alpha", &Panel::alpha)
      .Field("clipping", &Panel::clipping)
      .Field("clipCenter", &Panel::clipCenter)
      .Field("clipSize", &Panel::clipSize)
      .Field("clipOffset", &Panel::clipOffset)
      .Field("modal", &Panel::modal);
}

void Panel::SetClipArea(Vector2 center, Vector2 size) {
  clipCenter = center;
  // Negative sizes become 0, which Clipping treats as no clip area.
  clipSize = {std::max(size.x, 0.0f), std::max(size.y, 0.0f)};
}

UIRect Panel::ClipRectAt(const UIPlacement& placement) const {
  // At x = 100 with scale 2, an offset of 10 and a centre of 5 put the middle at 100 + 2 * 15 =
  // 130; a clip width of 40 then spans 90 to 170.
  const Vector2 center = placement.position + Vector2::Scale(placement.scale, clipOffset + clipCenter);
  const Vector2 half = Vector2::Scale(placement.scale, clipSize) * 0.5f;
  // A mirrored panel has a negative scale; the absolute values keep the low edges below the high
  // ones.
  return {center.x - std::abs(half.x), center.y - std::abs(half.y), center.x + std::abs(half.x),
          center.y + std::abs(half.y)};
}

UIRect Panel::VisibleRect() const {
  const UIPlacement placement = PlacementInRoot(GetSceneObject());
  if (Clipping()) return ClipRectAt(placement);
  if (placement.root == nullptr) return {};
  const float halfWidth = placement.root->ActiveWidth() * 0.5f;
  const float halfHeight = placement.root->ActiveHeight() * 0.5f;
  return {-halfWidth, -halfHeight, halfWidth, halfHeight};
}

Vector2 Panel::VisibleSize() const {
  const UIRect r = VisibleRect();
  return {r.Width(), r.Height()};
}

bool Panel::ConstrainInside(SceneObject& target) const {
  const auto* widget = target.GetComponent<Widget>();
  if (widget == nullptr) return false;
  const UIRect bounds = VisibleRect();
  const UIRect rect = widget->Rect();
  // Gives the signed move along one axis. A span of 80 to 120 within -100 to 100 moves by -20. A
  // span too large for the bounds is aligned at one edge instead: the left one for x, the top one
  // for y.
  auto shift = [](float low, float high, float boundLow, float boundHigh, bool lowFirst) {
    if (high - low > boundHigh - boundLow) return lowFirst ? boundLow - low : boundHigh - high;
    if (low < boundLow) return boundLow - low;
    if (high > boundHigh) return boundHigh - high;
    return 0.0f;
  };
  const Vector2 delta{shift(rect.left, rect.right, bounds.left, bounds.right, true),
                      shift(rect.bottom, rect.top, bounds.bottom, bounds.top, false)};
  if (delta == Vector2::Zero()) return false;
  // The delta is in the root's space: divide by the scale of the target's parent.
  const SceneObject* parent = target.Parent();
  const Vector2 parentScale = parent != nullptr ? PlacementInRoot(*parent).scale : Vector2::One();
  // Under a parent scaled to zero no local move would have an effect, and the division below would
  // not be finite.
  if (parentScale.x == 0.0f || parentScale.y == 0.0f) return false;
  Transform& transform = target.GetTransform();
  Vector3 position = transform.LocalPosition();
  // With a parent scale of 2, a shift of -20 in the root's space is -10 in local units. Only x and
  // y change, so the object keeps its z.
  position.x += delta.x / parentScale.x;
  position.y += delta.y / parentScale.y;
  transform.SetLocalPosition(position);
  return true;
}

}  // namespace engine

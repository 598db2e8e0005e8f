/*
 * Works out a collider's box afresh on each call, from the widget beside it or else from its own
 * fields, and caches nothing.
 */
#include "engine/ui/WidgetCollider.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"

#include <cmath>

namespace engine {

static Registration<WidgetCollider> registration("WidgetCollider");

void WidgetCollider::Reflect(TypeBuilder<WidgetCollider>& type) {
  type.Base<Component>().Field("center", &WidgetCollider::center).Field("size", &WidgetCollider::size);
}

UIRect WidgetCollider::BoundsAt(const UIPlacement& placement) const {
  if (const auto* widget = GetSceneObject().GetComponent<Widget>()) return WidgetRectAt(*widget, placement);
  const Vector2 c = placement.position + Vector2::Scale(placement.scale, center);
  const Vector2 half = Vector2::Scale(placement.scale, size) * 0.5f;
  // A mirrored object has a negative scale, and Touches() needs left <= right: scale -2 with size
  // 10 gives half -10, still 10 units each way.
  return {c.x - std::fabs(half.x), c.y - std::fabs(half.y), c.x + std::fabs(half.x), c.y + std::fabs(half.y)};
}

UIRect WidgetCollider::Bounds() const { return BoundsAt(PlacementInRoot(GetSceneObject())); }

}  // namespace engine

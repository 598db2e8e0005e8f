/*
 * Slides content by moving the panel's own transform and shifting its clip offset by the opposite
 * amount. Drag and wheel input are turned into a delta in root units and go through MoveContent,
 * which applies the move, measures where the content ended up and applies a correcting move.
 * ResetPosition aligns the content directly. Both need a clipping panel on the same object and do
 * nothing without one.
 */
#include "engine/ui/ScrollView.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UIRoot.h"

#include <algorithm>
#include <cmath>

namespace engine {

static Registration<ScrollView> registration("ScrollView");

[[maybe_unused]] static const bool movementNames = RegisterEnumNames<ScrollView::Movement>({
    {"Horizontal", ScrollView::Movement::Horizontal},
    {"Vertical", ScrollView::Movement::Vertical},
    {"Unrestricted", ScrollView::Movement::Unrestricted},
});

void ScrollView::Reflect(TypeBuilder<ScrollView>& type) {
  type.Base<Component>()
      .Field("movement", &ScrollView::movement)
      .Field("scrollWheelFactor", &ScrollView::scrollWheelFactor)
      .Method("OnDrag", &ScrollView::OnDrag)
      .Method("OnScroll", &ScrollView::OnScroll);
}

Panel* ScrollView::GetPanel() const {
  Panel* panel = GetSceneObject().GetComponent<Panel>();
  return panel != nullptr && panel->Clipping() ? panel : nullptr;
}

std::optional<UIRect> ScrollView::ContentBounds() const {
  std::optional<UIRect> bounds;
  const SceneObject& self = GetSceneObject();
  self.ForEachInTree(
      [&](const SceneObject& o) {
        // The view's own panel is left out, since its rectangle is not content. Disabled widgets
        // do not count either.
        if (&o == &self) return;
        const auto* widget = o.GetComponent<Widget>();
        if (widget == nullptr || !widget->Enabled()) return;
        const UIRect r = widget->Rect();
        bounds = bounds ? UIRect{std::min(bounds->left, r.left), std::min(bounds->bottom, r.bottom),
                                 std::max(bounds->right, r.right), std::max(bounds->top, r.top)}
                        : r;
      },
      false);
  return bounds;
}

// The delta is in root units, while the position is in the parent's space and the clip offset in
// the panel's own, so each is divided by its own scale. With a parent scale of 2 and an own scale
// of 4, a delta of 8 adds 4 to the position and takes 2 from the offset.
void ScrollView::Shift(Panel& panel, Vector2 delta) {
  SceneObject& self = GetSceneObject();
  const SceneObject* parent = self.Parent();
  const Vector2 parentScale = parent != nullptr ? PlacementInRoot(*parent).scale : Vector2::One();
  const Vector2 ownScale = PlacementInRoot(self).scale;
  // Leaves before either value is written, so position and clip offset cannot drift apart, and a
  // zero scale never becomes a divisor.
  if (parentScale.x == 0.0f || parentScale.y == 0.0f || ownScale.x == 0.0f || ownScale.y == 0.0f) return;
  Transform& transform = self.GetTransform();
  Vector3 position = transform.LocalPosition();
  position.x += delta.x / parentScale.x;
  position.y += delta.y / parentScale.y;
  transform.SetLocalPosition(position);
  const Vector2 offset = panel.ClipOffset();
  panel.SetClipOffset({offset.x - delta.x / ownScale.x, offset.y - delta.y / ownScale.y});
}

Vector2 ScrollView::Restriction(const Panel& panel) const {
  const std::optional<UIRect> content = ContentBounds();
  if (!content) return {};
  const UIRect area = panel.VisibleRect();
  Vector2 fix;
  if (movement != Movement::Vertical) {
    // Content that fits, or that was pulled past its start, is aligned to the left edge. Otherwise
    // a gap at the far end is closed: with an area from 0 to 100 and content from -250 to 50, the
    // fix is +50.
    if (content->Width() <= area.Width() || content->left > area.left) {
      fix.x = area.left - content->left;
    } else if (content->right < area.right) {
      fix.x = area.right - content->right;
    }
  }
  if (movement != Movement::Horizontal) {
    // The vertical start is the top and y grows upwards, so the comparisons are mirrored: a
    // content top at -20 under an area top at 0 gives a fix of +20.
    if (content->Height() <= area.Height() || content->top < area.top) {
      fix.y = area.top - content->top;
    } else if (content->bottom > area.bottom) {
      fix.y = area.bottom - content->bottom;
    }
  }
  return fix;
}

void ScrollView::MoveContent(Vector2 delta) {
  Panel* panel = GetPanel();
  // A non-finite delta would stay in the stored position and spoil later moves, so it is dropped
  // here.
  if (panel == nullptr || !std::isfinite(delta.x) || !std::isfinite(delta.y)) return;
  if (movement == Movement::Horizontal) delta.y = 0.0f;
  if (movement == Movement::Vertical) delta.x = 0.0f;
  Shift(*panel, delta);
  // Must follow the first shift, because the restriction is computed from the content's new
  // bounds.
  Shift(*panel, Restriction(*panel));
}

void ScrollView::ResetPosition() {
  Panel* panel = GetPanel();
  if (panel == nullptr) return;
  const std::optional<UIRect> content = ContentBounds();
  if (!content) return;
  const UIRect area = panel->VisibleRect();
  Vector2 delta;
  if (movement != Movement::Vertical) delta.x = area.left - content->left;
  if (movement != Movement::Horizontal) delta.y = area.top - content->top;
  Shift(*panel, delta);
}

void ScrollView::OnDrag(Vector2 delta) {
  const UIRoot* root = PlacementInRoot(GetSceneObject()).root;
  // Converts the drag from screen pixels to root units; without a root they count as equal.
  const float unitsPerPixel = root != nullptr ? root->PixelSizeAdjustment() : 1.0f;
  MoveContent(delta * unitsPerPixel);
}

// An unrestricted view scrolls vertically, like a vertical one. At the default factor of 40, two
// notches ask for a move of -80 in y before the restriction.
void ScrollView::OnScroll(float notches) {
  const float distance = notches * scrollWheelFactor;
  // Towards the start: the content moves down (or to the right).
  MoveContent(movement == Movement::Horizontal ? Vector2{distance, 0.0f} : Vector2{0.0f, -distance});
}

}  // namespace engine

#pragma once
/// A scroll view: lets the player drag or wheel the content of a clipping panel (on the same
/// object) along its axes. The panel moves and its clip offset the other way, so the visible
/// area stays where it is while the content (the widgets under the panel) slides; the content
/// is kept from leaving the area: it cannot be pulled past its start or its end, and content
/// smaller than the area stays at the area's top-left corner. Drags and the wheel that start
/// on the content's own colliders reach the scroll view when they are not taken on the way.

#include "engine/core/Component.h"
#include "engine/math/Vector.h"
#include "engine/ui/Widget.h"

#include <optional>

namespace engine {

class Panel;

class ScrollView : public Component {
 public:
  enum class Movement { Horizontal, Vertical, Unrestricted };

  Movement GetMovement() const { return movement; }
  void SetMovement(Movement value) { movement = value; }
  /// Units the content moves per wheel notch.
  float ScrollWheelFactor() const { return scrollWheelFactor; }
  void SetScrollWheelFactor(float value) { scrollWheelFactor = value; }

  /// Moves the content by `delta` units of the root's space (only along the view's axes),
  /// then keeps it within the area.
  void MoveContent(Vector2 delta);
  /// Brings the content back to its start: its top-left corner on the area's.
  void ResetPosition();
  /// The rectangle around the content's widgets in the root's space, or nothing without any.
  std::optional<UIRect> ContentBounds() const;

  static void Reflect(TypeBuilder<ScrollView>& type);

 protected:
  void OnDrag(Vector2 delta);
  void OnScroll(float notches);

  Movement movement = Movement::Vertical;
  float scrollWheelFactor = 40.0f;

 private:
  Panel* GetPanel() const;
  /// Moves the panel and its clip offset; the clip area stays in place.
  void Shift(Panel& panel, Vector2 delta);
  /// The move that keeps the content within the area.
  Vector2 Restriction(const Panel& panel) const;
};

}  // namespace engine

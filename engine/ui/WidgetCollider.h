#pragma once
/// The touch area of a widget: a box that follows the rectangle of the widget on its object
/// (or, on an object without a widget, `size` units around `center`). The input router sends
/// presses, clicks, drags and the wheel to the topmost collider under the pointer (see
/// InputRouter); disabling the collider makes its widget deaf to touches. Its bounds, with
/// Touches(), serve as drop targets.

#include "engine/core/Component.h"
#include "engine/math/Vector.h"
#include "engine/ui/Widget.h"

namespace engine {

class WidgetCollider : public Component {
 public:
  /// The box in its root's space, from the transforms as they are now.
  UIRect Bounds() const;
  /// The box of an object standing at `placement`.
  UIRect BoundsAt(const UIPlacement& placement) const;
  /// True when the two boxes overlap or touch.
  bool Touches(const WidgetCollider& other) const { return Bounds().Touches(other.Bounds()); }

  Vector2 Center() const { return center; }
  Vector2 Size() const { return size; }
  void SetBox(Vector2 newCenter, Vector2 newSize) {
    center = newCenter;
    size = newSize;
  }

  static void Reflect(TypeBuilder<WidgetCollider>& type);

 protected:
  Vector2 center;
  Vector2 size;
};

}  // namespace engine

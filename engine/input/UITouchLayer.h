#pragma once
/// What the input router asks of the widgets before the battlefield: which widget collider
/// takes a touch. engine/ui implements it (UISystem) and installs it when a world first has a
/// UI; the router cannot include engine/ui, which sits above it.

#include "engine/math/Vector.h"

#include <optional>

namespace engine {

class SceneObject;

/// The answer for one screen point.
struct UIHit {
  /// The object whose collider takes the touch, or null.
  SceneObject* object = nullptr;
  /// True when no collider was hit but a modal window covers the point: the touch is taken by
  /// nothing and must not reach the battlefield.
  bool swallowed = false;
};

class UITouchLayer {
 public:
  /// The topmost collider (in drawing order) under `screenPoint` (screen pixels, origin at the
  /// top-left corner, y down).
  virtual UIHit HitTest(Vector2 screenPoint) = 0;
  /// The centre of the visible part of `object`'s collider in screen pixels, or nothing when
  /// it has no collider on the screen.
  virtual std::optional<Vector2> ScreenPointOf(const SceneObject& object) = 0;

 protected:
  ~UITouchLayer() = default;
};

}  // namespace engine

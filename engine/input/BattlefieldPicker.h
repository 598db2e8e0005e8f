#pragma once
/// What the input router asks of the battlefield: which of its objects lies under a screen
/// point. The renderer implements it with the main camera and the battlefield's colliders and
/// installs it with InputRouter::SetBattlefieldPicker; without one, touches that no widget
/// takes reach nothing.

#include "engine/math/Vector.h"

#include <optional>

namespace engine {

class SceneObject;

class BattlefieldPicker {
 public:
  /// The battlefield object that takes a touch at `screenPoint` (screen pixels, origin at the
  /// top-left corner, y down), or null.
  virtual SceneObject* ObjectAt(Vector2 screenPoint) const = 0;
  /// Where `object` is seen on the screen (screen pixels), or nothing when it is not on the
  /// screen. Scripted input taps battlefield objects there.
  virtual std::optional<Vector2> ScreenPointOf(const SceneObject& object) const = 0;

 protected:
  ~BattlefieldPicker() = default;
};

}  // namespace engine

#pragma once
/// What lies under a touch on the battlefield, as the input router asks it: a ray from the
/// main camera through the screen point into the box colliders, and back, where an object is
/// seen on the screen (scripted input taps objects there). Every world with a camera has its
/// picker installed in its input router.

#include "engine/input/BattlefieldPicker.h"
#include "engine/math/Vector.h"

#include <optional>

namespace engine {

class SceneObject;
class World;

/// The object of the nearest box collider under `screenPoint` (pixels from the top-left, y
/// down), or null without a main camera or a hit.
SceneObject* BattlefieldObjectAt(World& world, Vector2 screenPoint);
/// Where the centre of `object`'s box collider (its position when it has none) is seen through
/// the main camera, or nothing when there is no camera or the point lies behind it.
std::optional<Vector2> BattlefieldScreenPointOf(World& world, const SceneObject& object);

/// The battlefield picker of a world: the two functions above.
class CameraBattlefieldPicker final : public BattlefieldPicker {
 public:
  SceneObject* ObjectAt(Vector2 screenPoint) const override;
  std::optional<Vector2> ScreenPointOf(const SceneObject& object) const override;

  /// Installs the world's picker in its input router, once (cameras do when enabled).
  static void Install(World& world);

 private:
  World* world_ = nullptr;
};

}  // namespace engine

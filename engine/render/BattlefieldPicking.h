#pragma once
/// What lies under a touch on the battlefield, as the input router asks it: a ray from the
/// main camera through the screen point into the box colliders, and back, where an object is
/// seen on the screen (scripted input taps objects there).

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

}  // namespace engine

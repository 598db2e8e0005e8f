/*
 * Translates between screen points and scene objects through the main camera. The two free
 * functions do the work, one by casting a ray and the other by projecting a point; the picker
 * class forwards to them with the world it was installed for. Until Install has set that world,
 * both of its queries come back empty.
 */
#include "engine/render/BattlefieldPicking.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/InputRouter.h"
#include "engine/render/Camera.h"
#include "engine/render/Raycast.h"

namespace engine {

SceneObject* BattlefieldObjectAt(World& world, Vector2 screenPoint) {
  const Camera* camera = Camera::Main(world);
  if (camera == nullptr) return nullptr;
  const Ray ray = camera->ScreenPointToRay(screenPoint);
  const std::optional<RaycastHit> hit = Raycast(world, ray, camera->FarClipPlane());
  return hit ? &hit->collider->GetSceneObject() : nullptr;
}

std::optional<Vector2> BattlefieldScreenPointOf(World& world, const SceneObject& object) {
  const Camera* camera = Camera::Main(world);
  if (camera == nullptr) return std::nullopt;
  const BoxCollider* collider = object.GetComponent<BoxCollider>();
  const Transform& transform = object.GetTransform();
  // The collider's centre is in the object's local space, so it goes through the transform before
  // projection.
  const Vector3 centre = collider != nullptr ? transform.TransformPoint(collider->Center()) : transform.Position();
  const std::optional<Vector3> point = camera->WorldToScreenPoint(centre);
  if (!point) return std::nullopt;
  return Vector2{point->x, point->y};
}

SceneObject* CameraBattlefieldPicker::ObjectAt(Vector2 screenPoint) const {
  return world_ != nullptr ? BattlefieldObjectAt(*world_, screenPoint) : nullptr;
}

std::optional<Vector2> CameraBattlefieldPicker::ScreenPointOf(const SceneObject& object) const {
  return world_ != nullptr ? BattlefieldScreenPointOf(*world_, object) : std::nullopt;
}

void CameraBattlefieldPicker::Install(World& world) {
  CameraBattlefieldPicker& picker = world.State<CameraBattlefieldPicker>();
  // A set world_ marks the picker as installed, so further cameras being enabled change nothing.
  if (picker.world_ != nullptr) return;
  picker.world_ = &world;
  InputRouter::Of(world).SetBattlefieldPicker(&picker);
}

}  // namespace engine

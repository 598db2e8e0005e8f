/*
 * Clones the template through the parent's world, then resets the clone's local transform so the
 * template's own placement does not carry over.
 */
#include "engine/ui/AddChild.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine {

SceneObject* AddChild(SceneObject& parent, const SceneObject* templateObject) {
  if (templateObject == nullptr || parent.GetWorld() == nullptr) return nullptr;
  SceneObject* copy = parent.GetWorld()->Instantiate(*templateObject, &parent);
  if (copy == nullptr) return nullptr;
  Transform& t = copy->GetTransform();
  // Creation hooks have already run, before these resets.
  t.SetLocalPosition(Vector3::Zero());
  t.SetLocalRotation(Quaternion::Identity());
  t.SetLocalScale(Vector3::One());
  return copy;
}

}  // namespace engine

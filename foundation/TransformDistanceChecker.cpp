/*
 * Logs, each time the component is enabled, how far its transform is from that of a target object;
 * without a target it logs nothing.
 */
#include "foundation/TransformDistanceChecker.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace velmorra {

namespace {
engine::Registration<TransformDistanceChecker> registration("TransformDistanceChecker");
}

void TransformDistanceChecker::Reflect(engine::TypeBuilder<TransformDistanceChecker>& type) {
  type.Field("targetTransform", &TransformDistanceChecker::targetTransform);
}

// The field refers to the scene object, so its transform is looked up anew on each call, and a
// reference that yields no object gives null.
engine::Transform* TransformDistanceChecker::TargetTransform() const {
  engine::SceneObject* target = targetTransform.Get();
  return target ? &target->GetTransform() : nullptr;
}

void TransformDistanceChecker::OnEnable() {
  const engine::Transform* target = TargetTransform();
  if (target == nullptr) return;
  const float distance = engine::Vector3::Distance(GetTransform().Position(), target->Position());
  engine::Log::Info("{} is {} from {}", Name(), distance, target->GetSceneObject().Name());
}

}  // namespace velmorra

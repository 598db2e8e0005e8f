#pragma once
/// `TransformDistanceChecker`: a diagnostic that logs how far its object is from a target.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace velmorra {

/// Whenever it is enabled with a target set, writes one log line with its object's name, the
/// target's name and the distance between their world positions.
class TransformDistanceChecker : public engine::Component {
 public:
  /// The transform measured against, or null.
  engine::Transform* TargetTransform() const;

  /// Serialized fields.
  static void Reflect(engine::TypeBuilder<TransformDistanceChecker>& type);

 protected:
  void OnEnable() override;

  engine::Ref<engine::SceneObject> targetTransform;
};

}  // namespace velmorra

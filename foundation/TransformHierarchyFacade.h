#pragma once
/// `TransformHierarchyFacade`: makes a scene object follow another one smoothly without being
/// its child, and relays named messages (`ComponentDelegate`) every late frame step.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

#include <string>
#include <utility>
#include <vector>

namespace velmorra {

/// Whether a named message must find a receiver (logged when it finds none) or not.
enum class SendMessageOptions { RequireReceiver, DontRequireReceiver };

/// A message by name for one target component's object, authored in data.
class ComponentDelegate {
 public:
  /// A delegate with no target (as data starts it).
  ComponentDelegate() = default;
  /// A delegate of `message` for `target`'s object.
  ComponentDelegate(engine::Ref<engine::Component> target, std::string message)
      : target(std::move(target)), message(std::move(message)) {}

  /// The component whose object receives the message.
  engine::Component* Target() const { return target.Get(); }
  /// The name of the method to call.
  const std::string& Message() const { return message; }

  /// Delivers the message, without an argument, to every component of the target's object
  /// that has such a method; nothing when the target is gone.
  void SendMessage(SendMessageOptions options) const;

  /// Serialized fields.
  static void Reflect(engine::StructBuilder<ComponentDelegate>& type);

 private:
  engine::Ref<engine::Component> target;
  std::string message;
};

/// Follows `ParentTransformFacade` in every late frame step, easing towards the pose relative
/// to it that was captured when it was set (or at creation), then relays its `Targets`.
class TransformHierarchyFacade : public engine::Component {
 public:
  /// The followed transform, or null (nothing is followed; messages are still relayed).
  engine::Transform* ParentTransformFacade() const;
  /// Starts following `parent` (null: stops), keeping the pose relative to it that this
  /// object has now.
  void SetParentTransformFacade(engine::Transform* parent);

  /// True when the followed position is not applied.
  bool IgnoreParentPosition() const { return ignoreParentPosition; }
  /// True when the followed rotation is not applied.
  bool IgnoreParentRotation() const { return ignoreParentRotation; }
  /// The share of the current pose kept per frame at 0.033 s per frame (clamped to 0.1–0.9).
  float InterpolationFactor() const { return interpolationFactor; }
  /// The messages sent, in order, every late frame step.
  const std::vector<ComponentDelegate>& Targets() const { return targets; }

  /// Serialized fields.
  static void Reflect(engine::TypeBuilder<TransformHierarchyFacade>& type);

 protected:
  void OnCreate() override;
  void OnLateUpdate() override;

  engine::Ref<engine::SceneObject> parentTransformFacade;
  bool ignoreParentPosition = false;
  bool ignoreParentRotation = false;
  float interpolationFactor = 0.5f;
  std::vector<ComponentDelegate> targets;

 private:
  void CaptureRelativePose();
  void Follow(const engine::Transform& parent);

  // The pose captured relative to the followed transform; following never changes it.
  engine::Vector3 relativePosition = engine::Vector3::Zero();
  engine::Quaternion relativeRotation = engine::Quaternion::Identity();
};

}  // namespace velmorra

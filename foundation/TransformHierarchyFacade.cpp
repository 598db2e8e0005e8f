/*
 * Eases an object's world pose towards a pose held relative to another object, without parenting
 * the two. The offset is captured at creation and again whenever a new followed object is set.
 * Each late frame step turns that offset into a world target and blends the current pose towards
 * it. Messages are relayed after the move, so receivers that read the pose see this frame's
 * result.
 */
#include "foundation/TransformHierarchyFacade.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"

#include <cmath>

namespace velmorra {

namespace {
engine::Registration<TransformHierarchyFacade> registration("TransformHierarchyFacade");

// The frame time at which the interpolation factor is the share of the pose kept per frame.
constexpr float kReferenceFrameTime = 0.033f;
constexpr float kMinimumKept = 0.1f;
constexpr float kMaximumKept = 0.9f;
}  // namespace

// --- ComponentDelegate ------------------------------------------------------------------------

void ComponentDelegate::Reflect(engine::StructBuilder<ComponentDelegate>& type) {
  type.Field("target", &ComponentDelegate::target).Field("message", &ComponentDelegate::message);
}

void ComponentDelegate::SendMessage(SendMessageOptions options) const {
  engine::Component* receiver = target.Get();
  // A missing target stays silent even with `RequireReceiver`; only an existing object on which
  // nothing took the message is logged.
  if (receiver == nullptr) return;
  const int delivered = receiver->GetSceneObject().SendMessage(message);
  if (delivered == 0 && options == SendMessageOptions::RequireReceiver) {
    engine::Log::Error("'{}' has no receiver for the message '{}'", receiver->GetSceneObject().Path(), message);
  }
}

// --- TransformHierarchyFacade -----------------------------------------------------------------

void TransformHierarchyFacade::Reflect(engine::TypeBuilder<TransformHierarchyFacade>& type) {
  // The captured offset is not serialized; `OnCreate` derives it again from the poses the two
  // objects have then.
  type.Field("parentTransformFacade", &TransformHierarchyFacade::parentTransformFacade)
      .Field("ignoreParentPosition", &TransformHierarchyFacade::ignoreParentPosition)
      .Field("ignoreParentRotation", &TransformHierarchyFacade::ignoreParentRotation)
      .Field("interpolationFactor", &TransformHierarchyFacade::interpolationFactor)
      .Field("targets", &TransformHierarchyFacade::targets);
}

engine::Transform* TransformHierarchyFacade::ParentTransformFacade() const {
  engine::SceneObject* parent = parentTransformFacade.Get();
  return parent ? &parent->GetTransform() : nullptr;
}

void TransformHierarchyFacade::SetParentTransformFacade(engine::Transform* parent) {
  parentTransformFacade = parent ? &parent->GetSceneObject() : nullptr;
  // Must follow the assignment, because the capture reads the new parent. With null it returns
  // early and the old offset stays, unused until the next parent replaces it.
  CaptureRelativePose();
}

void TransformHierarchyFacade::OnCreate() { CaptureRelativePose(); }

void TransformHierarchyFacade::CaptureRelativePose() {
  const engine::Transform* parent = ParentTransformFacade();
  if (parent == nullptr) return;
  const engine::Transform& self = GetTransform();
  relativePosition = parent->InverseTransformPoint(self.Position());
  // `Follow` multiplies this by the parent's current rotation on the right, so the inverse cancels
  // while the parent has not turned and the captured rotation comes back. Quaternion products do
  // not commute: change the order in both places or in neither.
  relativeRotation = self.Rotation() * engine::Quaternion::Inverse(parent->Rotation());
}

void TransformHierarchyFacade::OnLateUpdate() {
  if (const engine::Transform* parent = ParentTransformFacade()) Follow(*parent);
  for (const ComponentDelegate& delegate : targets) delegate.SendMessage(SendMessageOptions::DontRequireReceiver);
}

void TransformHierarchyFacade::Follow(const engine::Transform& parent) {
  // The share of the current pose that is kept; the factor is tuned for 0.033 s frames, so a
  // shorter frame keeps more of it and a longer one less. A stopped clock (time scale 0)
  // keeps the most, as the shortest frame would.
  const float delta = GetWorld().Time().deltaTime;
  float kept = kMaximumKept;
  if (delta > 0.0f) {
    // With a factor of 0.5, a 0.033 s frame keeps 0.5 and a 0.066 s frame 0.25; a 0.0165 s frame
    // gives 1.0, which is clamped to 0.9 so that the object still moves.
    const float scaled = interpolationFactor * kReferenceFrameTime / delta;
    // A NaN factor leaves the 0.9 set above, so it does not spread into the pose.
    if (!std::isnan(scaled)) kept = engine::Mathf::Clamp(scaled, kMinimumKept, kMaximumKept);
  }
  engine::Transform& self = GetTransform();
  if (!ignoreParentPosition) {
    const engine::Vector3 target = parent.TransformPoint(relativePosition);
    // The blend runs from the target back to the current position, since `kept` is the share of
    // the latter: target 10, current 2 and kept 0.25 give 8.
    self.SetPosition(engine::Vector3::LerpUnclamped(target, self.Position(), kept));
  }
  if (!ignoreParentRotation) {
    const engine::Quaternion target = relativeRotation * parent.Rotation();
    self.SetRotation(engine::Quaternion::Slerp(target, self.Rotation(), kept));
  }
}

}  // namespace velmorra

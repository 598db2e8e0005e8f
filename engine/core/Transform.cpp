/*
 * Derives world-space values from local ones by recursing through the parents. Nothing is cached,
 * so a query costs one step per ancestor and reflects their present values. Points are scaled,
 * rotated, then moved at each level; the inverse undoes this in the opposite order, from the
 * outermost ancestor down.
 */
#include "engine/core/Transform.h"

#include "engine/core/SceneObject.h"

namespace engine {
namespace {
// An axis scaled to zero has no inverse; it yields 0 instead of infinity or NaN.
float SafeDivide(float a, float b) { return b == 0.0f ? 0.0f : a / b; }
Vector3 DivideScale(const Vector3& v, const Vector3& s) {
  return {SafeDivide(v.x, s.x), SafeDivide(v.y, s.y), SafeDivide(v.z, s.z)};
}
}  // namespace

const Transform* Transform::ParentTransform() const {
  SceneObject* parent = owner_.Parent();
  return parent ? &parent->GetTransform() : nullptr;
}

// With position (5,0,0), scale 2 and no rotation, local (1,0,0) becomes (7,0,0) in the parent.
Vector3 Transform::TransformPoint(const Vector3& local) const {
  Vector3 inParent = localPosition_ + localRotation_ * Vector3::Scale(localScale_, local);
  const Transform* parent = ParentTransform();
  return parent ? parent->TransformPoint(inParent) : inParent;
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
  const Transform* parent = ParentTransform();
  Vector3 inParent = parent ? parent->InverseTransformPoint(world) : world;
  return DivideScale(Quaternion::Inverse(localRotation_) * (inParent - localPosition_), localScale_);
}

Vector3 Transform::TransformDirection(const Vector3& local) const { return Rotation() * local; }
Vector3 Transform::InverseTransformDirection(const Vector3& world) const { return Quaternion::Inverse(Rotation()) * world; }

Vector3 Transform::Position() const {
  const Transform* parent = ParentTransform();
  // The local position is already in the parent's space, so this object's own rotation and scale
  // play no part.
  return parent ? parent->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const Vector3& world) {
  const Transform* parent = ParentTransform();
  localPosition_ = parent ? parent->InverseTransformPoint(world) : world;
}

Quaternion Transform::Rotation() const {
  const Transform* parent = ParentTransform();
  return parent ? parent->Rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const Quaternion& world) {
  const Transform* parent = ParentTransform();
  // Solves parent * local = world; the inverse must stand on the left because quaternion products
  // do not commute.
  localRotation_ = parent ? Quaternion::Inverse(parent->Rotation()) * world : world;
}

Vector3 Transform::LossyScale() const {
  const Transform* parent = ParentTransform();
  return parent ? Vector3::Scale(parent->LossyScale(), localScale_) : localScale_;
}

void Transform::LookAt(const Vector3& target, const Vector3& up) {
  Vector3 direction = target - Position();
  // A target at this very position gives no direction, so the rotation stays as it is.
  if (direction.SqrMagnitude() == 0.0f) return;
  SetRotation(Quaternion::LookRotation(direction, up));
}

}  // namespace engine

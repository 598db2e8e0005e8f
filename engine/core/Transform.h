#pragma once
/// Position, rotation and scale of a scene object, local to its parent, with world views.

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {

class SceneObject;

class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(owner) {}

  SceneObject& GetSceneObject() const { return owner_; }

  const Vector3& LocalPosition() const { return localPosition_; }
  void SetLocalPosition(const Vector3& p) { localPosition_ = p; }
  const Quaternion& LocalRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& q) { localRotation_ = q; }
  const Vector3& LocalScale() const { return localScale_; }
  void SetLocalScale(const Vector3& s) { localScale_ = s; }

  /// World position; setting it keeps the parent and changes the local position.
  Vector3 Position() const;
  void SetPosition(const Vector3& world);
  /// World rotation.
  Quaternion Rotation() const;
  void SetRotation(const Quaternion& world);
  /// Product of the scales up the hierarchy (exact without rotated non-uniform scales).
  Vector3 LossyScale() const;

  /// A point from local to world space, and back.
  Vector3 TransformPoint(const Vector3& local) const;
  Vector3 InverseTransformPoint(const Vector3& world) const;
  /// A direction from local to world space (rotation only), and back.
  Vector3 TransformDirection(const Vector3& local) const;
  Vector3 InverseTransformDirection(const Vector3& world) const;

  /// Turns the object so that its forward axis points at the target.
  void LookAt(const Vector3& target, const Vector3& up = Vector3::Up());
  Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
  Vector3 Up() const { return Rotation() * Vector3::Up(); }
  Vector3 Right() const { return Rotation() * Vector3::Right(); }

 private:
  const Transform* ParentTransform() const;

  SceneObject& owner_;
  Vector3 localPosition_ = Vector3::Zero();
  Quaternion localRotation_ = Quaternion::Identity();
  Vector3 localScale_ = Vector3::One();
};

}  // namespace engine

#pragma once
/// Rays and the battlefield's tap targets: box colliders in their objects' space, and the
/// nearest one a ray hits. Input asks it which battlefield object lies under a touch, with a
/// ray from the main camera.

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

#include <optional>

namespace engine {

class BoxCollider;

struct Ray {
  Vector3 origin;
  /// Unit length.
  Vector3 direction = Vector3::Forward();

  Vector3 At(float distance) const { return origin + direction * distance; }
};

struct RaycastHit {
  BoxCollider* collider = nullptr;
  float distance = 0.0f;
  Vector3 point;
};

/// A box in its object's space (centre and size, turned and scaled with the object) that taps
/// on the battlefield can hit.
class BoxCollider : public Component {
 public:
  const Vector3& Center() const { return center; }
  void SetCenter(const Vector3& value) { center = value; }
  const Vector3& Size() const { return size; }
  void SetSize(const Vector3& value) { size = value; }

  /// The distance along the ray to where it enters the box, or null when it misses (a ray
  /// starting inside hits at distance 0).
  std::optional<float> Intersect(const Ray& ray) const;

  static void Reflect(TypeBuilder<BoxCollider>& type);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Vector3 center;
  Vector3 size = Vector3::One();
  int registryIndex_ = -1;
};

/// The nearest active box collider the ray hits within `maxDistance`, or null. On equal
/// distances the collider enabled first wins, so taps are reproducible.
std::optional<RaycastHit> Raycast(World& world, const Ray& ray, float maxDistance = 1.0e6f);

}  // namespace engine

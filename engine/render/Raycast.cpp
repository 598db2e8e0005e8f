/*
 * Tests a ray against oriented boxes by moving the ray into each box's space and clipping it
 * against three pairs of parallel faces. Enabled colliders sit in the world's RenderRegistry, and
 * Raycast walks that list, keeping the closest hit within range. Intersect returns a distance in
 * world units, which lets Raycast compare boxes of different scales directly.
 */
#include "engine/render/Raycast.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/RenderRegistry.h"

#include <algorithm>
#include <cmath>

namespace engine {

static Registration<BoxCollider> boxColliderRegistration("BoxCollider");

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& type) { type.Field("center", &BoxCollider::center).Field("size", &BoxCollider::size); }

std::optional<float> BoxCollider::Intersect(const Ray& ray) const {
  // Into the box's own space, where it is axis-aligned; distances stay those of the world
  // because the direction is carried over unnormalised.
  const Transform& t = GetTransform();
  const Vector3 origin = t.InverseTransformPoint(ray.origin) - center;
  // Transforming two points and subtracting keeps the object's scale: at scale 2 a unit direction
  // becomes 0.5 long, so the ray parameter still counts world units.
  const Vector3 direction = t.InverseTransformPoint(ray.origin + ray.direction) - center - origin;
  const Vector3 half = Vector3::Scale(size, {0.5f, 0.5f, 0.5f});
  // Starting at 0 gives the inside hit and rejects boxes behind the origin, whose exit is
  // negative.
  float enter = 0.0f;
  float exit = INFINITY;
  const float o[3] = {origin.x, origin.y, origin.z};
  const float d[3] = {direction.x, direction.y, direction.z};
  // A negative size acts like a positive one.
  const float h[3] = {std::abs(half.x), std::abs(half.y), std::abs(half.z)};
  for (int axis = 0; axis < 3; ++axis) {
    if (!std::isfinite(o[axis]) || !std::isfinite(d[axis])) return std::nullopt;  // a flattened object
    // Parallel to this pair of faces, the ray hits only if it already lies between them; dividing
    // could give NaN.
    if (std::abs(d[axis]) < 1.0e-12f) {
      if (o[axis] < -h[axis] || o[axis] > h[axis]) return std::nullopt;
      continue;
    }
    float near = (-h[axis] - o[axis]) / d[axis];
    float far = (h[axis] - o[axis]) / d[axis];
    // A negative direction meets the far face first. For half size 1, origin -5 and direction 1,
    // the values are 4 and 6.
    if (near > far) std::swap(near, far);
    enter = std::max(enter, near);
    exit = std::min(exit, far);
    if (enter > exit) return std::nullopt;
  }
  return enter;
}

void BoxCollider::OnEnable() { RenderRegistry::Of(GetWorld()).colliders.Add(*this, registryIndex_); }

void BoxCollider::OnDisable() { RenderRegistry::Of(GetWorld()).colliders.Remove(registryIndex_); }

std::optional<RaycastHit> Raycast(World& world, const Ray& ray, float maxDistance) {
  std::optional<RaycastHit> best;
  for (const auto& ref : RenderRegistry::Of(world).colliders.Items()) {
    BoxCollider* collider = ref.Get();
    if (collider == nullptr) continue;
    const std::optional<float> distance = collider->Intersect(ray);
    if (!distance || *distance > maxDistance) continue;
    if (!best || *distance < best->distance) best = RaycastHit{collider, *distance, ray.At(*distance)};
  }
  return best;
}

}  // namespace engine

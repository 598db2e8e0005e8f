/*
 * Turns a world's renderers and particles into flat-coloured screen polygons and paints them from
 * far to near. Prepare gathers them in camera space: mesh faces are culled, shaded, clipped and
 * projected, particles become squares, and the whole list is then sorted by depth. Polygons refer
 * to their corners by index into one shared point array, so sorting moves the records and leaves
 * the points alone. Draw reads what Prepare left and changes none of it, so Prepare has to run
 * first and Draw can follow once per band.
 */
#include "engine/render/ScenePass.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/Painter2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Light falls from above, a little from the left and from behind the viewer.
const Vector3 kLightDirection = Vector3{0.35f, -1.0f, 0.45f}.Normalized();
// Ambient and diffuse add up to 1, so brightness runs from 0.45 for a face turned from the light
// to 1 for one squarely facing it, and shading never lifts a colour above its material's.
constexpr float kAmbient = 0.45f;
constexpr float kDiffuse = 0.55f;

/// An object's local-to-world map as three axes and an origin (exact for any chain of
/// positions, rotations and scales).
struct Affine {
  Vector3 x = Vector3::Right(), y = Vector3::Up(), z = Vector3::Forward(), origin;

  Vector3 Point(const Vector3& p) const { return x * p.x + y * p.y + z * p.z + origin; }
  Vector3 Direction(const Vector3& d) const { return x * d.x + y * d.y + z * d.z; }
  // Composes a child's transform under this map: each local axis is scaled, then rotated, then
  // carried through the parent's axes. Swapping scale and rotation would skew unevenly scaled
  // objects. With an identity parent, no rotation and scale (2, 1, 1), x becomes (2, 0, 0).
  Affine Then(const Transform& local) const {
    const Quaternion& r = local.LocalRotation();
    const Vector3& s = local.LocalScale();
    return {Direction(r * Vector3{s.x, 0, 0}), Direction(r * Vector3{0, s.y, 0}), Direction(r * Vector3{0, 0, s.z}),
            Point(local.LocalPosition())};
  }
};

// Walks up from the object collecting ancestors, then applies them from the outermost down,
// because Then expects the parent's map to be complete. The array bounds the walk to the object
// and its nearest 63 ancestors.
Affine WorldMap(const SceneObject& object) {
  const SceneObject* chain[64];
  int depth = 0;
  for (const SceneObject* o = &object; o != nullptr && depth < 64; o = o->Parent()) chain[depth++] = o;
  Affine map;
  while (depth > 0) map = map.Then(chain[--depth]->GetTransform());
  return map;
}

Color Shade(Color color, float light) { return {color.r * light, color.g * light, color.b * light, color.a}; }

}  // namespace

void ScenePass::Render(World& world, const Camera& camera, Painter2D& painter) {
  Prepare(world, camera);
  Draw(painter);
}

void ScenePass::Prepare(World& world, const Camera& camera) {
  background_ = camera.BackgroundColor();
  polygons_.clear();
  points_.clear();
  AddRenderers(world, camera);
  AddParticles(world, camera);
  // Larger depth comes first so nearer polygons paint over it. Stability matters: particles are
  // added after renderers, so at equal depth a particle lands on top of a face.
  std::stable_sort(polygons_.begin(), polygons_.end(), [](const Polygon& a, const Polygon& b) { return a.depth > b.depth; });
  for (Polygon& p : polygons_) {
    // Reading the first point needs no check, since clipping keeps at least three points and a
    // particle has four.
    p.top = p.bottom = points_[static_cast<std::size_t>(p.first)].y;
    for (int i = 1; i < p.count; ++i) {
      const float y = points_[static_cast<std::size_t>(p.first + i)].y;
      p.top = std::min(p.top, y);
      p.bottom = std::max(p.bottom, y);
    }
  }
}

void ScenePass::Draw(Painter2D& painter) const {
  painter.Clear(Rgba8::From(background_));
  // A polygon's pixel rows have their centres inside [top, bottom]; one row of slack on each
  // side keeps the test loose (the painter decides which rows are covered).
  const float first = static_cast<float>(painter.FirstRow()) - 1.0f, last = static_cast<float>(painter.LastRow()) + 1.0f;
  for (const Polygon& p : polygons_) {
    if (p.bottom < first || p.top > last) continue;  // a NaN extent is drawn (and refused there)
    painter.FillPolygon(std::span<const Vector2>(points_.data() + p.first, static_cast<std::size_t>(p.count)), p.color);
  }
}

void ScenePass::AddRenderers(World& world, const Camera& camera) {
  const Transform& eye = camera.GetTransform();
  const Quaternion toCamera = Quaternion::Inverse(eye.Rotation());
  const Vector3 eyePosition = eye.Position();
  // The light is rotated into camera space once, so the normals computed there can be compared
  // with it directly. It is a direction, so the eye's position plays no part.
  const Vector3 light = toCamera * kLightDirection;
  const Canvas2D& screen = Canvas2D::Of(world);
  const float f = camera.FocalLength();
  const float cx = static_cast<float>(screen.Width()) * 0.5f, cy = static_cast<float>(screen.Height()) * 0.5f;
  const float near = camera.NearClipPlane(), far = camera.FarClipPlane();

  for (const auto& ref : RenderRegistry::Of(world).renderers.Items()) {
    const Renderer* renderer = ref.Get();
    if (renderer == nullptr || renderer->GetMesh() == nullptr) continue;
    const Mesh& mesh = *renderer->GetMesh();
    const Affine map = WorldMap(renderer->GetSceneObject());
    const Vector3 centre = toCamera * (map.origin - eyePosition);
    const Color color = renderer->GetColor();
    for (const Mesh::Face& face : mesh.Faces()) {
      corners_.clear();
      Vector3 mid;
      bool anyNear = false;
      for (int i = 0; i < face.count; ++i) {
        const Vector3 c = toCamera * (map.Point(mesh.Corners()[static_cast<std::size_t>(face.first + i)]) - eyePosition);
        // True once one corner lies within the far plane. A face is dropped when all its corners
        // are beyond it; one that straddles it is drawn whole, as there is no far clipping.
        anyNear = anyNear || c.z <= far;
        mid += c;
        corners_.push_back(c);
      }
      if (!anyNear) continue;
      mid = mid / static_cast<float>(face.count);
      // The face's normal from its corners as they are now; turned away from the mesh's centre,
      // which lies inside every primitive.
      Vector3 n;
      // Summing the cross products round the closed loop gives the face's normal wherever the
      // origin lies, and still works when some neighbouring corners are in line.
      for (std::size_t i = 0; i < corners_.size(); ++i) {
        n += Vector3::Cross(corners_[i], corners_[(i + 1) % corners_.size()]);
      }
      n = n.Normalized();
      if (!mesh.DoubleSided() && Vector3::Dot(n, mid - centre) < 0.0f) n = -n;
      // The camera sits at the origin here, so mid is also the line of sight to the face, and a
      // negative dot product means the normal points back at the viewer.
      const float facing = Vector3::Dot(n, mid);  // < 0: the face looks at the camera
      if (!mesh.DoubleSided() && facing >= 0.0f) continue;
      // The light vector points the way light travels, hence the minus. A double-sided face has no
      // outer side to its normal, so it is lit equally from either side.
      float lit = -Vector3::Dot(n, light);
      if (mesh.DoubleSided()) lit = std::abs(lit);
      const float brightness = kAmbient + kDiffuse * std::max(lit, 0.0f);

      // Clip against the near plane (Sutherland-Hodgman on z >= near).
      clipped_.clear();
      for (std::size_t i = 0; i < corners_.size(); ++i) {
        const Vector3 a = corners_[i], b = corners_[(i + 1) % corners_.size()];
        const bool aIn = a.z >= near, bIn = b.z >= near;
        if (aIn) clipped_.push_back(a);
        // An edge that crosses the plane gains a point exactly on it; one end is in and the other
        // out, so the divisor is not zero. With near 0.3, a.z 0.1 and b.z 0.5, the factor is 0.2 /
        // 0.4 = 0.5. A triangle with one corner behind the plane becomes four points.
        if (aIn != bIn) clipped_.push_back(Vector3::LerpUnclamped(a, b, (near - a.z) / (b.z - a.z)));
      }
      if (clipped_.size() < 3) continue;
      Polygon polygon{static_cast<int>(points_.size()), static_cast<int>(clipped_.size()), mid.z, Shade(color, brightness)};
      // Clipping has to come before this division by z, which would blow up at zero and mirror
      // points behind the eye. Screen y grows downwards, so y is subtracted: with f 600 and centre
      // (640, 360), the point (1, 1, 10) lands at (700, 300).
      for (const Vector3& c : clipped_) points_.push_back({cx + c.x / c.z * f, cy - c.y / c.z * f});
      polygons_.push_back(polygon);
    }
  }
}

void ScenePass::AddParticles(World& world, const Camera& camera) {
  const float f = camera.FocalLength();
  for (const auto& ref : RenderRegistry::Of(world).particleSystems.Items()) {
    const ParticleSystem* system = ref.Get();
    if (system == nullptr) continue;
    const Vector3 origin = system->GetTransform().Position();
    for (const ParticleSystem::Particle& p : system->Particles()) {
      const std::optional<Vector3> at = camera.WorldToScreenPoint(origin + p.offset);
      if (!at || at->z < camera.NearClipPlane() || at->z > camera.FarClipPlane()) continue;
      // Half the square's side in pixels shrinks with distance: size 1, f 600 and z 10 give 30.
      // The test below is written so that NaN is skipped along with zero and negative sizes.
      const float half = system->Size() * f / at->z * 0.5f;
      if (!(half > 0.0f)) continue;
      Polygon polygon{static_cast<int>(points_.size()), 4, at->z, system->ColorAt(p.age)};
      points_.insert(points_.end(), {{at->x - half, at->y - half}, {at->x + half, at->y - half}, {at->x + half, at->y + half}, {at->x - half, at->y + half}});
      polygons_.push_back(polygon);
    }
  }
}

}  // namespace engine

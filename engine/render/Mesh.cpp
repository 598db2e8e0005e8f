/*
 * Builds a fixed set of unit-sized shapes on first use and hands out pointers to them by name.
 * Each builder lists corners face by face; AddFace appends them to one shared corner array,
 * records the range they occupy and works out the normal. Lookups and the data codec both go
 * through the same table, so equal names give the same pointer and meshes can be compared by
 * address.
 */
#include "engine/render/Mesh.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <map>
#include <numbers>

namespace engine {

namespace {

// The corners sit at ±0.5, so an object's scale equals the size of its box.
Mesh MakeBox() {
  Mesh m("box", false);
  const float h = 0.5f;
  m.AddFace({{-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}});  // front (-z)
  m.AddFace({{h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}});      // back (+z)
  m.AddFace({{-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}});  // left
  m.AddFace({{h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}});      // right
  m.AddFace({{-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}});      // top
  m.AddFace({{-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}});  // bottom
  return m;
}

// Sixteen flat sides approximate the round wall, with angle 0 at +z. The caps collect one corner
// per side in the same loop, so their edges meet the wall exactly.
Mesh MakeCylinder() {
  Mesh m("cylinder", false);
  const int sides = 16;
  const float r = 0.5f, h = 0.5f;
  std::vector<Vector3> top, bottom;
  for (int i = 0; i < sides; ++i) {
    const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / sides;
    const float b = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i + 1) / sides;
    const Vector3 p{r * std::sin(a), 0, r * std::cos(a)}, q{r * std::sin(b), 0, r * std::cos(b)};
    m.AddFace({{q.x, -h, q.z}, {q.x, h, q.z}, {p.x, h, p.z}, {p.x, -h, p.z}});
    top.push_back({p.x, h, p.z});
    // Inserting at the front reverses the order, so the bottom cap winds opposite to the top one.
    bottom.insert(bottom.begin(), {p.x, -h, p.z});
  }
  m.AddFace(top);
  m.AddFace(bottom);
  return m;
}

// Rings run from the top pole (ring 0) to the bottom one, giving 16 triangles at each pole and 6 ×
// 16 four-cornered faces between them.
Mesh MakeSphere() {
  Mesh m("sphere", false);
  const int rings = 8, segments = 16;
  const float r = 0.5f, pi = std::numbers::pi_v<float>;
  auto point = [&](int ring, int segment) {
    const float theta = pi * static_cast<float>(ring) / rings;  // from the top
    const float phi = 2.0f * pi * static_cast<float>(segment) / segments;
    return Vector3{r * std::sin(theta) * std::sin(phi), r * std::cos(theta), r * std::sin(theta) * std::cos(phi)};
  };
  for (int ring = 0; ring < rings; ++ring) {
    for (int s = 0; s < segments; ++s) {
      const Vector3 a = point(ring, s), b = point(ring, s + 1), c = point(ring + 1, s + 1), d = point(ring + 1, s);
      // At the top pole a and b are the same point, and in the last ring c and d meet at the
      // bottom pole, so one of the two is dropped and the face becomes a triangle.
      if (ring == 0) {
        m.AddFace({a, c, d});
      } else if (ring == rings - 1) {
        m.AddFace({a, b, d});
      } else {
        m.AddFace({a, b, c, d});
      }
    }
  }
  return m;
}

// The face passes through the origin, so AddFace cannot tell outward from inward and keeps the
// normal that the corner order gives. Reversing the corners here or in MakePlane would flip that
// normal.
Mesh MakeQuad() {
  Mesh m("quad", true);
  m.AddFace({{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}});  // faces -z
  return m;
}

Mesh MakePlane() {
  Mesh m("plane", true);
  m.AddFace({{-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}});  // faces up
  return m;
}

const std::map<std::string, Mesh, std::less<>>& Primitives() {
  // Built once and never changed: shared read-only geometry, not state.
  static const std::map<std::string, Mesh, std::less<>> primitives = [] {
    std::map<std::string, Mesh, std::less<>> all;
    // The loop copies each mesh, since the elements of an initializer list are const. The name is
    // copied out first because the mesh is moved from in the same call.
    for (Mesh mesh : {MakeBox(), MakeCylinder(), MakeSphere(), MakeQuad(), MakePlane()}) {
      std::string name = mesh.Name();
      all.emplace(std::move(name), std::move(mesh));
    }
    return all;
  }();
  return primitives;
}

}  // namespace

void Mesh::AddFace(std::initializer_list<Vector3> corners) { AddFace(std::vector<Vector3>(corners)); }

// Corners must be given in order around the outline, as the faces keep only a start and a count
// into the shared array.
void Mesh::AddFace(const std::vector<Vector3>& corners) {
  Face face;
  face.first = static_cast<int>(corners_.size());
  face.count = static_cast<int>(corners.size());
  // Newell's method gives the normal of any planar polygon; every primitive is convex around
  // its origin, so the outward normal is the one that points away from the origin.
  Vector3 n, centre;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const Vector3& a = corners[i];
    // The remainder wraps the last corner back to the first, closing the outline.
    const Vector3& b = corners[(i + 1) % corners.size()];
    n.x += (a.y - b.y) * (a.z + b.z);
    n.y += (a.z - b.z) * (a.x + b.x);
    n.z += (a.x - b.x) * (a.y + b.y);
    centre += a;
  }
  face.normal = n.Normalized();
  // `centre` is the sum of the corners, not their mean; only the sign of the product matters. The
  // box's front face sums to (0, 0, -2), so a normal of +z would be turned to -z. A sum of zero
  // leaves the normal as it is.
  if (Vector3::Dot(face.normal, centre) < 0.0f) face.normal = -face.normal;
  corners_.insert(corners_.end(), corners.begin(), corners.end());
  faces_.push_back(face);
}

// The pointer refers into the static table, so callers must not delete it.
const Mesh* Mesh::Find(std::string_view name) {
  const auto& all = Primitives();
  auto it = all.find(name);
  return it != all.end() ? &it->second : nullptr;
}

// Names come in the map's alphabetical order: "box, cylinder, plane, quad, sphere".
std::string Mesh::Names() {
  std::string names;
  for (const auto& [name, mesh] : Primitives()) names += (names.empty() ? "" : ", ") + name;
  return names;
}

// Null in the data is a valid value meaning no mesh. An unknown name fails and leaves `out` null,
// whereas a value of the wrong type fails with `out` unchanged.
bool FieldCodec<const Mesh*>::Read(const Mesh*& out, const Json& j, LoadContext& ctx) {
  if (j.is_null()) {
    out = nullptr;
    return true;
  }
  if (!j.is_string()) {
    ctx.Error("expected the name of a mesh (" + Mesh::Names() + ")");
    return false;
  }
  out = Mesh::Find(j.get<std::string>());
  if (out == nullptr) {
    ctx.Error("unknown mesh \"" + j.get<std::string>() + "\" (known: " + Mesh::Names() + ")");
    return false;
  }
  return true;
}

}  // namespace engine

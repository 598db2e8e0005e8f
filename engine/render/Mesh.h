#pragma once
/// Primitive meshes by name: the battlefield is built from boxes, cylinders, spheres, quads
/// and planes, so no model files are needed. Every primitive fits the unit box centred on its
/// object's origin; the object's scale gives it its size. In data a mesh is its name.

#include "engine/core/FieldCodecs.h"
#include "engine/math/Vector.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Flat polygons in an object's local space.
class Mesh {
 public:
  struct Face {
    int first = 0;  // into Corners()
    int count = 0;
    Vector3 normal;
  };

  /// The primitive of that name ("box", "cylinder", "sphere", "quad", "plane"), or null.
  static const Mesh* Find(std::string_view name);
  /// Every primitive name, for error messages.
  static std::string Names();

  const std::string& Name() const { return name_; }
  const std::vector<Vector3>& Corners() const { return corners_; }
  const std::vector<Face>& Faces() const { return faces_; }
  /// Seen from both sides (quads and planes); other meshes hide their back faces.
  bool DoubleSided() const { return doubleSided_; }

  Mesh(std::string name, bool doubleSided) : name_(std::move(name)), doubleSided_(doubleSided) {}
  void AddFace(std::initializer_list<Vector3> corners);
  void AddFace(const std::vector<Vector3>& corners);

 private:
  std::string name_;
  bool doubleSided_;
  std::vector<Vector3> corners_;
  std::vector<Face> faces_;
};

/// A mesh field: written in data as the primitive's name, or null for none.
template <>
struct FieldCodec<const Mesh*> : PlainCodec<const Mesh*> {
  static bool Read(const Mesh*& out, const Json& j, LoadContext& ctx);
};

}  // namespace engine

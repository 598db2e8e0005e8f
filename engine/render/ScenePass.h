#pragma once
/// The battlefield pass: every active renderer's faces and every particle, seen through a
/// camera, flat-shaded by one fixed light, and painted back to front (the painter's sort:
/// the battlefield is a handful of boxes and figures, so no depth buffer is needed). Faces of
/// equal depth keep the order their renderers were enabled in, so frames are reproducible.

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

#include <cstdint>
#include <vector>

namespace engine {

class World;
class Camera;
class Painter2D;

class ScenePass {
 public:
  /// Fills the painter's picture with the camera's background, then draws the battlefield.
  void Render(World& world, const Camera& camera, Painter2D& painter);
  /// Render in two steps, for a frame drawn band by band: Prepare projects and sorts the
  /// faces once; Draw paints them into the painter's rows, as often as there are bands.
  void Prepare(World& world, const Camera& camera);
  void Draw(Painter2D& painter) const;
  /// Polygons painted by the last Render (for tests and benchmarks).
  int PolygonsDrawn() const { return static_cast<int>(polygons_.size()); }

 private:
  struct Polygon {
    int first = 0;  // into points_
    int count = 0;
    float depth = 0.0f;
    Color color;
    float top = 0.0f;  // its extent on the screen, to skip bands it does not reach
    float bottom = 0.0f;
  };
  void AddRenderers(World& world, const Camera& camera);
  void AddParticles(World& world, const Camera& camera);

  std::vector<Polygon> polygons_;
  std::vector<Vector2> points_;
  std::vector<Vector3> corners_;  // one face in camera space, reused
  std::vector<Vector3> clipped_;
  Color background_;
};

}  // namespace engine

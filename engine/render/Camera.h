#pragma once
/// A perspective camera: it looks along its object's forward axis with a vertical field of
/// view, and the screen gives it its aspect. Screen points are in pixels from the top-left
/// corner, y down, like the UI's draw list.

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/Raycast.h"

#include <optional>

namespace engine {

class Camera : public Component {
 public:
  /// The camera the battlefield is drawn with and tapped through: the first active camera
  /// marked `main`, else the first active camera; null when there is none.
  static Camera* Main(World& world);

  /// Vertical field of view in degrees.
  float FieldOfView() const { return fieldOfView; }
  /// Takes a field of view strictly between 0 and 180 degrees; anything else is refused with
  /// a log line and the old value stays.
  void SetFieldOfView(float degrees);
  float NearClipPlane() const { return nearClipPlane; }
  float FarClipPlane() const { return farClipPlane; }
  Color BackgroundColor() const { return backgroundColor; }
  void SetBackgroundColor(Color color) { backgroundColor = color; }
  bool IsMain() const { return main; }

  /// The point in screen pixels (x, y) and its distance in front of the camera (z); null when
  /// it lies behind the camera or on its plane.
  std::optional<Vector3> WorldToScreenPoint(const Vector3& world) const;
  /// The ray from the camera through a screen point.
  Ray ScreenPointToRay(Vector2 screen) const;
  /// Pixels per unit of height at a distance of one in front of the camera.
  float FocalLength() const;

  static void Reflect(TypeBuilder<Camera>& type);
  /// Puts a field of view or clip planes read from data back in range, with a log line.
  void OnAfterRestore();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:

  float fieldOfView = 60.0f;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
  bool main = false;
  int registryIndex_ = -1;
};

}  // namespace engine

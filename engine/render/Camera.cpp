/*
 * Converts between world space and screen pixels for a perspective camera. Both directions share
 * FocalLength, which ties the vertical field of view to the canvas height, so they undo each
 * other. Enabled cameras sit in the world's render registry, where Main looks them up.
 */
#include "engine/render/Camera.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/BattlefieldPicking.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/RenderRegistry.h"

#include <cmath>
#include <numbers>

namespace engine {

static Registration<Camera> cameraRegistration("Camera");

namespace {
bool ValidFieldOfView(float degrees) { return std::isfinite(degrees) && degrees > 0.0f && degrees < 180.0f; }
}  // namespace

void Camera::Reflect(TypeBuilder<Camera>& type) {
  type.Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("main", &Camera::main);
}

void Camera::OnAfterRestore() {
  if (!ValidFieldOfView(fieldOfView)) {
    Log::Warning("camera: field of view {} is outside (0, 180) degrees; using 60", fieldOfView);
    fieldOfView = 60.0f;
  }
  // The comparisons are negated so that NaN fails them as well. Both planes are replaced together,
  // since one default beside an odd partner could break near < far.
  if (!(nearClipPlane > 0.0f) || !std::isfinite(nearClipPlane) || !(farClipPlane > nearClipPlane) || !std::isfinite(farClipPlane)) {
    Log::Warning("camera: clip planes {} to {} are not 0 < near < far; using 0.3 to 1000", nearClipPlane, farClipPlane);
    nearClipPlane = 0.3f;
    farClipPlane = 1000.0f;
  }
}

Camera* Camera::Main(World& world) {
  Camera* first = nullptr;
  for (const auto& ref : RenderRegistry::Of(world).cameras.Items()) {
    Camera* camera = ref.Get();
    if (camera == nullptr) continue;
    if (camera->main) return camera;
    if (first == nullptr) first = camera;
  }
  return first;
}

void Camera::SetFieldOfView(float degrees) {
  if (!ValidFieldOfView(degrees)) {
    Log::Warning("camera '{}': refused a field of view of {} degrees", Name(), degrees);
    return;
  }
  fieldOfView = degrees;
}

float Camera::FocalLength() const {
  const Canvas2D& screen = Canvas2D::Of(GetWorld());
  // Half the height over the tangent of half the angle: 1080 pixels at 60 degrees give 540 /
  // 0.577, about 935.
  return static_cast<float>(screen.Height()) * 0.5f / std::tan(fieldOfView * 0.5f * std::numbers::pi_v<float> / 180.0f);
}

std::optional<Vector3> Camera::WorldToScreenPoint(const Vector3& world) const {
  const Transform& t = GetTransform();
  // Only position and rotation are undone; the object's scale does not affect the view.
  const Vector3 local = Quaternion::Inverse(t.Rotation()) * (world - t.Position());
  // This keeps the divisions by depth below away from zero. The near clip plane is not consulted,
  // so nearer points still project.
  if (!(local.z > 1.0e-6f)) return std::nullopt;
  const Canvas2D& screen = Canvas2D::Of(GetWorld());
  const float f = FocalLength();
  // Screen y runs down while camera y runs up, hence the minus. With a 1920 x 1080 screen and a
  // focal length of 935, local (1, 0, 10) lands at x = 960 + 93.5, y = 540.
  return Vector3{static_cast<float>(screen.Width()) * 0.5f + local.x / local.z * f,
                 static_cast<float>(screen.Height()) * 0.5f - local.y / local.z * f, local.z};
}

Ray Camera::ScreenPointToRay(Vector2 point) const {
  const Transform& t = GetTransform();
  const Canvas2D& screen = Canvas2D::Of(GetWorld());
  const float f = FocalLength();
  // The reverse of WorldToScreenPoint at depth 1: the screen centre gives (0, 0, 1), straight
  // ahead.
  const Vector3 local{(point.x - static_cast<float>(screen.Width()) * 0.5f) / f, (static_cast<float>(screen.Height()) * 0.5f - point.y) / f, 1.0f};
  return {t.Position(), (t.Rotation() * local).Normalized()};
}

void Camera::OnEnable() {
  RenderRegistry::Of(GetWorld()).cameras.Add(*this, registryIndex_);
  // A world with a camera has a battlefield to touch.
  CameraBattlefieldPicker::Install(GetWorld());
}

void Camera::OnDisable() { RenderRegistry::Of(GetWorld()).cameras.Remove(registryIndex_); }

}  // namespace engine

#include "engine/math/Quaternion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/math/Mathf.h"

namespace engine {
namespace {
constexpr double kDegToRad = std::numbers::pi / 180.0;
constexpr double kRadToDeg = 180.0 / std::numbers::pi;
// Within this of 1, |dot| means "the same rotation": about 0.16 degrees, well above the noise
// of float arithmetic on unit quaternions.
constexpr float kSameRotationDot = 1.0f - 1e-6f;

Quaternion FromBasis(Vector3 right, Vector3 up, Vector3 forward) {
  // The columns of the rotation matrix are the rotated Right, Up and Forward axes.
  const double m00 = right.x, m10 = right.y, m20 = right.z;
  const double m01 = up.x, m11 = up.y, m21 = up.z;
  const double m02 = forward.x, m12 = forward.y, m22 = forward.z;
  const double trace = m00 + m11 + m22;
  double x, y, z, w;
  // Divide by the largest of the four candidates so the square root never works near zero.
  if (trace > 0.0) {
    const double s = std::sqrt(trace + 1.0) * 2.0;
    w = 0.25 * s;
    x = (m21 - m12) / s;
    y = (m02 - m20) / s;
    z = (m10 - m01) / s;
  } else if (m00 > m11 && m00 > m22) {
    const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
    w = (m21 - m12) / s;
    x = 0.25 * s;
    y = (m01 + m10) / s;
    z = (m02 + m20) / s;
  } else if (m11 > m22) {
    const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
    w = (m02 - m20) / s;
    x = (m01 + m10) / s;
    y = 0.25 * s;
    z = (m12 + m21) / s;
  } else {
    const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
    w = (m10 - m01) / s;
    x = (m02 + m20) / s;
    y = (m12 + m21) / s;
    z = 0.25 * s;
  }
  return Quaternion{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), static_cast<float>(w)}
      .Normalized();
}

// Shortest turn from one unit direction onto another.
Quaternion FromToRotation(Vector3 from, Vector3 to) {
  const float dot = Vector3::Dot(from, to);
  if (dot < -kSameRotationDot) {
    // Opposite directions: any axis perpendicular to `from` will do; prefer Up so a
    // backwards look turns about the vertical.
    Vector3 axis = Vector3::Cross(Vector3::Up(), from);
    if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::Right(), from);
    return Quaternion::AngleAxis(180.0f, axis);
  }
  const Vector3 axis = Vector3::Cross(from, to);
  return Quaternion{axis.x, axis.y, axis.z, 1.0f + dot}.Normalized();
}

double WrapDegrees(double degrees) {
  double wrapped = std::fmod(degrees, 360.0);
  if (wrapped < 0.0) wrapped += 360.0;
  // fmod of a tiny negative value lands exactly on 360 after the correction above.
  if (wrapped >= 360.0) wrapped -= 360.0;
  return wrapped;
}
}  // namespace

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
  const double hx = xDegrees * kDegToRad * 0.5, hy = yDegrees * kDegToRad * 0.5, hz = zDegrees * kDegToRad * 0.5;
  const double sx = std::sin(hx), cx = std::cos(hx);
  const double sy = std::sin(hy), cy = std::cos(hy);
  const double sz = std::sin(hz), cz = std::cos(hz);
  // Y * X * Z, expanded: Z acts first on a vector, then X, then Y.
  return Quaternion{
      static_cast<float>(cy * sx * cz + sy * cx * sz),
      static_cast<float>(sy * cx * cz - cy * sx * sz),
      static_cast<float>(cy * cx * sz - sy * sx * cz),
      static_cast<float>(cy * cx * cz + sy * sx * sz),
  };
}

Vector3 Quaternion::EulerAngles() const {
  const double qx = x, qy = y, qz = z, qw = w;
  // The matrix entries that the Y * X * Z order exposes directly.
  const double m02 = 2.0 * (qx * qz + qy * qw);
  const double m12 = 2.0 * (qy * qz - qx * qw);
  const double m22 = 1.0 - 2.0 * (qx * qx + qy * qy);
  const double m10 = 2.0 * (qx * qy + qz * qw);
  const double m11 = 1.0 - 2.0 * (qx * qx + qz * qz);
  const double sinPitch = std::clamp(-m12, -1.0, 1.0);
  double pitch = std::asin(sinPitch), yaw, roll;
  if (std::fabs(sinPitch) < 0.9999995) {
    yaw = std::atan2(m02, m22);
    roll = std::atan2(m10, m11);
  } else {
    // Looking straight up or down, yaw and roll turn about the same axis; give it all to yaw.
    const double m00 = 1.0 - 2.0 * (qy * qy + qz * qz);
    const double m20 = 2.0 * (qx * qz - qy * qw);
    yaw = std::atan2(-m20, m00);
    roll = 0.0;
  }
  return {static_cast<float>(WrapDegrees(pitch * kRadToDeg)), static_cast<float>(WrapDegrees(yaw * kRadToDeg)),
          static_cast<float>(WrapDegrees(roll * kRadToDeg))};
}

Quaternion Quaternion::AngleAxis(float angleDegrees, Vector3 axis) {
  const Vector3 unit = axis.Normalized();
  if (unit == Vector3::Zero()) return Identity();
  const double half = angleDegrees * kDegToRad * 0.5;
  const float s = static_cast<float>(std::sin(half));
  return {unit.x * s, unit.y * s, unit.z * s, static_cast<float>(std::cos(half))};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  const Vector3 f = forward.Normalized();
  if (f == Vector3::Zero()) return Identity();
  const Vector3 right = Vector3::Cross(up, f).Normalized();
  if (right == Vector3::Zero()) return FromToRotation(Vector3::Forward(), f);
  return FromBasis(right, Vector3::Cross(f, right), f);
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  float dot = Dot(a, b);
  // q and -q are the same rotation; flipping b makes the path the short way round.
  if (dot < 0.0f) {
    b = {-b.x, -b.y, -b.z, -b.w};
    dot = -dot;
  }
  float wa, wb;
  if (dot > 0.9995f) {
    // Nearly equal: sin(theta) is too small to divide by, and a straight blend is as good.
    wa = 1.0f - t;
    wb = t;
  } else {
    const float theta = std::acos(dot);
    const float sinTheta = std::sin(theta);
    wa = std::sin((1.0f - t) * theta) / sinTheta;
    wb = std::sin(t * theta) / sinTheta;
  }
  return Quaternion{wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w}.Normalized();
}

Quaternion Quaternion::Inverse(Quaternion q) {
  const float norm = Dot(q, q);
  if (norm <= 0.0f || !std::isfinite(norm)) return Identity();
  return {-q.x / norm, -q.y / norm, -q.z / norm, q.w / norm};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  const float dot = std::min(std::fabs(Dot(a, b)), 1.0f);
  if (dot > kSameRotationDot) return 0.0f;
  return static_cast<float>(2.0 * std::acos(dot) * kRadToDeg);
}

Quaternion Quaternion::Normalized() const {
  const float length = std::sqrt(Dot(*this, *this));
  if (!(length > 1e-6f) || !std::isfinite(length)) return Identity();
  return {x / length, y / length, z / length, w / length};
}

Quaternion operator*(Quaternion a, Quaternion b) {
  return {
      a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
      a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
      a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
      a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
  };
}

Vector3 operator*(Quaternion q, Vector3 v) {
  // q v q^-1 without building the conjugate: v + w t + u x t with u the vector part, t = 2 u x v.
  const Vector3 u{q.x, q.y, q.z};
  const Vector3 t = 2.0f * Vector3::Cross(u, v);
  return v + q.w * t + Vector3::Cross(u, t);
}

bool operator==(Quaternion a, Quaternion b) { return std::fabs(Quaternion::Dot(a, b)) > kSameRotationDot; }

}  // namespace engine

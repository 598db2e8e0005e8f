#pragma once
/// Rotations as unit quaternions, in the left-handed Y-up world of Vector.h: a positive angle
/// about an axis turns clockwise when looking along that axis (Forward about Up goes to Right).

#include "engine/math/Vector.h"

namespace engine {

/// A rotation. Every operation except Normalized() expects a unit quaternion.
struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  /// No rotation.
  static constexpr Quaternion Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

  /// Rotation by the given angles in degrees: about Z first, then X, then Y (roll, pitch, yaw).
  static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
  /// Euler(v.x, v.y, v.z).
  static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
  /// Rotation of angleDegrees about axis (normalised here); Identity() for a zero axis.
  static Quaternion AngleAxis(float angleDegrees, Vector3 axis);
  /// Rotation whose forward axis points along `forward` and whose up axis is as close to `up`
  /// as that allows. Identity() for a zero forward; the shortest turn from Forward when `up`
  /// is parallel to `forward`.
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
  /// Spherical interpolation along the shorter arc; t is clamped to [0, 1].
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  /// The opposite rotation.
  static Quaternion Inverse(Quaternion q);
  /// Four-component dot product.
  static constexpr float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  /// Angle in degrees of the rotation that turns a into b (0 to 180).
  static float Angle(Quaternion a, Quaternion b);

  /// The angles that Euler() would turn back into this rotation, each in [0, 360).
  Vector3 EulerAngles() const;
  /// The same rotation scaled to unit length; Identity() for a (near) zero quaternion.
  Quaternion Normalized() const;

  /// Rotation b followed by rotation a (a * b applied to v is a * (b * v)).
  friend Quaternion operator*(Quaternion a, Quaternion b);
  /// v rotated by q.
  friend Vector3 operator*(Quaternion q, Vector3 v);
  /// True when both describe the same rotation to within about 0.2 degrees (q and -q included).
  friend bool operator==(Quaternion a, Quaternion b);
};

}  // namespace engine

#pragma once
/// Two- and three-component float vectors for positions, directions and scales.
/// The world is left-handed with Y up: +X is right, +Y is up, +Z is forward.

#include <cmath>

namespace engine {

/// A 2-D vector (screen and UI coordinates, sizes, pivots).
struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  /// (0, 0).
  static constexpr Vector2 Zero() { return {0.0f, 0.0f}; }
  /// (1, 1).
  static constexpr Vector2 One() { return {1.0f, 1.0f}; }
  /// (0, 1).
  static constexpr Vector2 Up() { return {0.0f, 1.0f}; }
  /// (0, -1).
  static constexpr Vector2 Down() { return {0.0f, -1.0f}; }
  /// (-1, 0).
  static constexpr Vector2 Left() { return {-1.0f, 0.0f}; }
  /// (1, 0).
  static constexpr Vector2 Right() { return {1.0f, 0.0f}; }

  /// Length of the vector.
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
  /// Squared length: cheaper than Magnitude() for comparisons.
  constexpr float SqrMagnitude() const { return x * x + y * y; }
  /// The vector scaled to length 1, or Zero() when it is too short to have a direction.
  Vector2 Normalized() const;

  /// Dot product.
  static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  /// Distance between two points.
  static float Distance(Vector2 a, Vector2 b);
  /// Component-wise product.
  static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  /// Point between a (t = 0) and b (t = 1); t is clamped to [0, 1].
  static Vector2 Lerp(Vector2 a, Vector2 b, float t);
  /// Point on the line through a and b; t is not clamped, so it can overshoot.
  static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  /// Moves current towards target by at most maxDistanceDelta, never past the target.
  static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta);

  /// Component-wise sum, difference and negation; a scalar scales every component.
  friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vector2 operator-(Vector2 v) { return {-v.x, -v.y}; }
  friend constexpr Vector2 operator*(Vector2 v, float s) { return {v.x * s, v.y * s}; }
  friend constexpr Vector2 operator*(float s, Vector2 v) { return {v.x * s, v.y * s}; }
  friend constexpr Vector2 operator/(Vector2 v, float s) { return {v.x / s, v.y / s}; }
  /// In-place forms of the operators above.
  constexpr Vector2& operator+=(Vector2 o) { return *this = *this + o; }
  constexpr Vector2& operator-=(Vector2 o) { return *this = *this - o; }
  constexpr Vector2& operator*=(float s) { return *this = *this * s; }
  constexpr Vector2& operator/=(float s) { return *this = *this / s; }
  /// Exact comparison: positions are set exactly where the game needs to compare them.
  friend constexpr bool operator==(Vector2, Vector2) = default;
};

/// A 3-D vector (world positions, directions, scales).
struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  /// (0, 0, 0).
  static constexpr Vector3 Zero() { return {0.0f, 0.0f, 0.0f}; }
  /// (1, 1, 1).
  static constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }
  /// (0, 1, 0).
  static constexpr Vector3 Up() { return {0.0f, 1.0f, 0.0f}; }
  /// (0, -1, 0).
  static constexpr Vector3 Down() { return {0.0f, -1.0f, 0.0f}; }
  /// (-1, 0, 0).
  static constexpr Vector3 Left() { return {-1.0f, 0.0f, 0.0f}; }
  /// (1, 0, 0).
  static constexpr Vector3 Right() { return {1.0f, 0.0f, 0.0f}; }
  /// (0, 0, 1): the direction a camera or an unrotated object looks.
  static constexpr Vector3 Forward() { return {0.0f, 0.0f, 1.0f}; }
  /// (0, 0, -1).
  static constexpr Vector3 Back() { return {0.0f, 0.0f, -1.0f}; }

  /// Length of the vector.
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
  /// Squared length: cheaper than Magnitude() for comparisons.
  constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
  /// The vector scaled to length 1, or Zero() when it is too short to have a direction.
  Vector3 Normalized() const;

  /// Dot product.
  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  /// Cross product; in this left-handed world Cross(Right, Up) is Forward.
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  /// Distance between two points.
  static float Distance(Vector3 a, Vector3 b);
  /// Component-wise product.
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  /// Point between a (t = 0) and b (t = 1); t is clamped to [0, 1].
  static Vector3 Lerp(Vector3 a, Vector3 b, float t);
  /// Point on the line through a and b; t is not clamped, so it can overshoot.
  static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  /// Moves current towards target by at most maxDistanceDelta, never past the target.
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);

  /// Component-wise sum, difference and negation; a scalar scales every component.
  friend constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend constexpr Vector3 operator-(Vector3 v) { return {-v.x, -v.y, -v.z}; }
  friend constexpr Vector3 operator*(Vector3 v, float s) { return {v.x * s, v.y * s, v.z * s}; }
  friend constexpr Vector3 operator*(float s, Vector3 v) { return {v.x * s, v.y * s, v.z * s}; }
  friend constexpr Vector3 operator/(Vector3 v, float s) { return {v.x / s, v.y / s, v.z / s}; }
  /// In-place forms of the operators above.
  constexpr Vector3& operator+=(Vector3 o) { return *this = *this + o; }
  constexpr Vector3& operator-=(Vector3 o) { return *this = *this - o; }
  constexpr Vector3& operator*=(float s) { return *this = *this * s; }
  constexpr Vector3& operator/=(float s) { return *this = *this / s; }
  /// Exact comparison: positions are set exactly where the game needs to compare them.
  friend constexpr bool operator==(Vector3, Vector3) = default;
};

}  // namespace engine

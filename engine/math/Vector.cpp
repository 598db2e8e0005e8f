/*
 * Normalises, measures, blends and steps 2D and 3D vectors, with the same logic in both sizes.
 */
#include "engine/math/Vector.h"

#include "engine/math/Mathf.h"

namespace engine {
namespace {
// Shorter vectors have no meaningful direction; normalising them would amplify noise.
constexpr float kNormalizeEpsilon = 1e-5f;
}  // namespace

Vector2 Vector2::Normalized() const {
  const float length = Magnitude();
  // A NaN length fails this comparison too, so the result is Zero() rather than NaN components.
  return length > kNormalizeEpsilon ? *this / length : Zero();
}

float Vector2::Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }

// A t of 1.5 reaches LerpUnclamped as 1, while a NaN t passes through the clamp unchanged.
Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
  const Vector2 toTarget = target - current;
  const float distance = toTarget.Magnitude();
  // The zero test matters when maxDistanceDelta is negative: the first test then fails even at the
  // target, and the division below would be 0 / 0.
  if (distance <= maxDistanceDelta || distance == 0.0f) return target;
  return current + toTarget / distance * maxDistanceDelta;
}

Vector3 Vector3::Normalized() const {
  const float length = Magnitude();
  return length > kNormalizeEpsilon ? *this / length : Zero();
}

float Vector3::Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
  const Vector3 toTarget = target - current;
  const float distance = toTarget.Magnitude();
  // Exactly the target on arrival, so "has it arrived?" can be an equality test.
  if (distance <= maxDistanceDelta || distance == 0.0f) return target;
  // With a distance of 10 and a delta of 3, the step covers three tenths of the way; a negative
  // delta moves away from the target.
  return current + toTarget / distance * maxDistanceDelta;
}

}  // namespace engine

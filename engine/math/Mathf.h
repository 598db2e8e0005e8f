#pragma once
/// Scalar helpers: interpolation, clamping, easing curves and checked float-to-int conversions.

#include <optional>

namespace engine {

namespace Mathf {

/// v limited to [min, max]. A NaN v stays NaN: callers that feed it to an integer go through
/// the checked conversions below, which refuse it.
constexpr float Clamp(float v, float min, float max) { return v < min ? min : (v > max ? max : v); }
/// v limited to [min, max].
constexpr int Clamp(int v, int min, int max) { return v < min ? min : (v > max ? max : v); }
/// v limited to [0, 1].
constexpr float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }

/// a at t = 0, b at t = 1; t is clamped to [0, 1].
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
/// As Lerp, but t may leave [0, 1] and the result overshoots.
constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
/// Where v lies between a and b, as a fraction clamped to [0, 1]; 0 when a equals b.
constexpr float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }

/// True when a and b differ by at most a millionth of the larger magnitude (or of 1 near zero),
/// which absorbs the rounding of a few float operations.
bool Approximately(float a, float b);
/// current moved towards target by at most maxDelta, never past the target.
float MoveTowards(float current, float target, float maxDelta);

/// floor(v) as an int; nothing for NaN, infinities and values outside int's range.
std::optional<int> FloorToInt(float v);
/// ceil(v) as an int; nothing for NaN, infinities and values outside int's range.
std::optional<int> CeilToInt(float v);
/// v rounded to the nearest int, halves to the even neighbour (2.5 → 2, 3.5 → 4) so that
/// rounding many values has no upward drift; nothing for NaN, infinities and out-of-range values.
std::optional<int> RoundToInt(float v);
/// FloorToInt(v), or `fallback` where that gives nothing.
inline int FloorToIntOr(float v, int fallback) { return FloorToInt(v).value_or(fallback); }

}  // namespace Mathf

/// The easing curves of tweens and movements.
enum class Ease { Linear, EaseIn, EaseOut, EaseInOut };

/// The eased fraction for t: quadratic in, out or in-out. t is clamped to [0, 1] (NaN reads
/// as 0), so every curve gives exactly 0 at the start and 1 at the end.
float Evaluate(Ease ease, float t);

}  // namespace engine

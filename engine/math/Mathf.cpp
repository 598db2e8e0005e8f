#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Both bounds are exact in float and double; everything in [-2^31, 2^31) fits an int.
constexpr double kIntLow = -2147483648.0;
constexpr double kIntHigh = 2147483648.0;

std::optional<int> ToIntIfInRange(double whole) {
  // NaN fails both comparisons, infinities fail one of them.
  if (!(whole >= kIntLow && whole < kIntHigh)) return std::nullopt;
  return static_cast<int>(whole);
}
}  // namespace

bool Mathf::Approximately(float a, float b) {
  const float scale = std::max({std::fabs(a), std::fabs(b), 1.0f});
  return std::fabs(b - a) <= 1e-6f * scale;
}

float Mathf::MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

std::optional<int> Mathf::FloorToInt(float v) { return ToIntIfInRange(std::floor(static_cast<double>(v))); }

std::optional<int> Mathf::CeilToInt(float v) { return ToIntIfInRange(std::ceil(static_cast<double>(v))); }

std::optional<int> Mathf::RoundToInt(float v) {
  // Spelled out rather than std::nearbyint, whose result depends on the process's rounding mode.
  const double value = v;
  const double below = std::floor(value);
  const double fraction = value - below;  // exact: a float minus its floor is representable
  double whole = below;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0.0)) whole = below + 1.0;
  return ToIntIfInRange(whole);
}

float Evaluate(Ease ease, float t) {
  t = std::isnan(t) ? 0.0f : Mathf::Clamp01(t);
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::EaseIn: return t * t;
    case Ease::EaseOut: return t * (2.0f - t);
    case Ease::EaseInOut: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
  }
  // A value cast from bad data: move linearly rather than not at all.
  return t;
}

}  // namespace engine

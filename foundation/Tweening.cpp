/*
 * Evaluates easing curves by picking a plain function from a table by enumerator value and calling
 * it, once for a number or once per axis for a vector. There is no state, so the result depends on
 * the arguments alone.
 */
#include "foundation/Tweening.h"

#include "engine/core/Reflection.h"

#include <array>
#include <cstddef>

namespace velmorra::Tweening {

namespace {

[[maybe_unused]] const bool functionNames = engine::RegisterEnumNames<Function>(
    {{"Linear", Function::Linear}, {"EaseIn", Function::EaseIn}, {"EaseInOut", Function::EaseInOut},
     {"EaseOut", Function::EaseOut}});

float Linear(float a, float b, float t) { return a + (b - a) * t; }

float EaseIn(float a, float b, float t) { return a + (b - a) * t * t; }

float EaseOut(float a, float b, float t) { return a + (a - b) * t * (t - 2.0f); }

float EaseInOut(float a, float b, float t) {
  const float u = 2.0f * t;
  if (u < 1.0f) return a + 0.5f * (b - a) * u * u;
  const float w = u - 1.0f;
  // The second half mirrors the first and meets it halfway at w = 0. At t = 0.75, w is 0.5 and the
  // result lies 0.875 of the way from a to b.
  return a + 0.5f * (a - b) * (w * (w - 2.0f) - 1.0f);
}

using Curve = float (*)(float, float, float);

// Indexed by the enumerator's value.
constexpr std::array<Curve, 4> kCurves = {Linear, EaseIn, EaseInOut, EaseOut};

Curve CurveOf(Function function) {
  // A negative value becomes a huge index here, so the single upper bound check below also catches
  // it.
  const auto index = static_cast<std::size_t>(function);
  return index < kCurves.size() ? kCurves[index] : Linear;
}

}  // namespace

float GetValue(Function function, float a, float b, float t) { return CurveOf(function)(a, b, t); }

engine::Vector3 GetValue(Function function, engine::Vector3 a, engine::Vector3 b, float t) {
  const Curve curve = CurveOf(function);
  return {curve(a.x, b.x, t), curve(a.y, b.y, t), curve(a.z, b.z, t)};
}

}  // namespace velmorra::Tweening

/*
 * Advances a world's scaled and real time once per frame; a delta that is zero, negative or not
 * finite is replaced first, so BeginFrame never moves real time backwards.
 */
#include "engine/core/Clock.h"

#include "engine/io/Log.h"

#include <cmath>

namespace engine {
namespace {
bool IsPositive(float seconds) { return seconds > 0.0f && std::isfinite(seconds); }
}  // namespace

Clock::Clock(float fixedDelta) : fixedDelta_(fixedDelta) {
  if (!IsPositive(fixedDelta_)) {
    Log::Warning("world: fixed delta {} is not a positive number; using 1/60 s", fixedDelta_);
    fixedDelta_ = kDefaultDelta;
  }
}

void Clock::BeginFrame(float realDelta) {
  if (!IsPositive(realDelta)) realDelta = fixedDelta_;
  frameCount += 1;
  unscaledDeltaTime = realDelta;
  // With a real delta of 0.02 and a scale of 0.5, scaled time gains 0.01 and real time 0.02.
  deltaTime = realDelta * timeScale;
  time += deltaTime;
  unscaledTime += realDelta;
}

void Clock::SetTimeScale(float scale) {
  if (!std::isfinite(scale) || scale < 0.0f) {
    Log::Warning("world: time scale {} ignored", scale);
    return;
  }
  timeScale = scale;
}

}  // namespace engine

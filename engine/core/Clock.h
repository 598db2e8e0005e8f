#pragma once
/// The clock of a world: scaled and real time, the delta of the current frame, the frame
/// count and the time scale. Headless worlds step a fixed real delta, a window passes the real
/// time of each frame; the real delta is always a positive number. Game code reads it through
/// `World::Time()`.

#include <cstdint>

namespace engine {

struct Clock {
  float deltaTime = 0;          // scaled
  float unscaledDeltaTime = 0;  // real
  double time = 0;              // scaled seconds since the world started
  double unscaledTime = 0;
  std::uint64_t frameCount = 0; // frames begun so far; 0 before the first
  float timeScale = 1;

  /// A clock whose headless frames last `fixedDelta` real seconds (not a positive number:
  /// 1/60 s, with a warning).
  explicit Clock(float fixedDelta = kDefaultDelta);

  /// Real seconds per headless frame.
  float FixedDelta() const { return fixedDelta_; }
  /// Begins a frame of `realDelta` real seconds; anything but a positive number stands for
  /// the fixed delta.
  void BeginFrame(float realDelta);
  /// Scales the time of every later frame. A negative or non-finite scale is refused with a
  /// warning; 0 stops scaled time.
  void SetTimeScale(float scale);

 private:
  static constexpr float kDefaultDelta = 1.0f / 60.0f;
  float fixedDelta_;
};

}  // namespace engine

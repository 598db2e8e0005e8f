#pragma once
/// The deterministic random stream: xoshiro128** seeded through splitmix64. Every draw is
/// spelled out in integer and IEEE arithmetic, so one seed gives one sequence on every
/// machine and standard library (a replayed match or a test sees the same numbers).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace engine {

/// One seedable random stream; each world owns one. Copying it forks the stream.
class Random {
 public:
  /// A stream in the state Seed(seed) gives.
  explicit Random(uint64_t seed) { Seed(seed); }

  /// Restarts the stream: the draws after Seed(s) are the same whenever s is the same.
  void Seed(uint64_t seed);

  /// 32 uniformly random bits.
  uint32_t NextUInt();
  /// A uniform float in [0, 1], both ends included.
  float Value();
  /// A uniform int with minInclusive <= r < maxExclusive, without modulo bias;
  /// minInclusive itself (drawing nothing) when maxExclusive <= minInclusive.
  int Range(int minInclusive, int maxExclusive);
  /// A uniform float between the bounds, both included (either order). minInclusive, without
  /// a draw, when a bound is NaN or infinite.
  float Range(float minInclusive, float maxInclusive);
  /// An index drawn with probability proportional to its weight. Negative, zero, NaN and
  /// infinite weights are never chosen; nothing (and no draw) when no weight is usable.
  std::optional<size_t> WeightedChoice(std::span<const float> weights);

 private:
  uint32_t state_[4] = {};
};

}  // namespace engine

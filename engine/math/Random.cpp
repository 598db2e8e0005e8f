#include "engine/math/Random.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
uint64_t SplitMix64(uint64_t& state) {
  uint64_t z = (state += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

constexpr uint32_t RotateLeft(uint32_t v, int bits) { return (v << bits) | (v >> (32 - bits)); }

bool IsUsableWeight(float w) { return std::isfinite(w) && w > 0.0f; }
}  // namespace

void Random::Seed(uint64_t seed) {
  // splitmix64 spreads any seed, 0 and small counters included, over the whole state.
  uint64_t mix = seed;
  const uint64_t low = SplitMix64(mix);
  const uint64_t high = SplitMix64(mix);
  state_[0] = static_cast<uint32_t>(low);
  state_[1] = static_cast<uint32_t>(low >> 32);
  state_[2] = static_cast<uint32_t>(high);
  state_[3] = static_cast<uint32_t>(high >> 32);
  // xoshiro's only bad state; splitmix64 never produces it, but the guard costs nothing.
  if ((state_[0] | state_[1] | state_[2] | state_[3]) == 0) state_[0] = 1;
}

uint32_t Random::NextUInt() {
  const uint32_t result = RotateLeft(state_[1] * 5u, 7) * 9u;
  const uint32_t t = state_[1] << 9;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = RotateLeft(state_[3], 11);
  return result;
}

float Random::Value() {
  // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 makes 1 reachable.
  return static_cast<float>(static_cast<double>(NextUInt() >> 8) / 16777215.0);
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const auto span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Lemire's multiply-and-reject: the high word of r * span is uniform once the few low
  // words that would favour some results are redrawn.
  uint64_t product = static_cast<uint64_t>(NextUInt()) * span;
  if (static_cast<uint32_t>(product) < span) {
    const uint32_t threshold = (0u - span) % span;
    while (static_cast<uint32_t>(product) < threshold) product = static_cast<uint64_t>(NextUInt()) * span;
  }
  return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(product >> 32));
}

float Random::Range(float minInclusive, float maxInclusive) {
  if (!std::isfinite(minInclusive) || !std::isfinite(maxInclusive)) return minInclusive;
  const double t = Value();
  // Blended rather than min + (max - min) * t, which overflows for bounds near the float limits.
  const double value = minInclusive * (1.0 - t) + maxInclusive * t;
  const double low = std::min(minInclusive, maxInclusive), high = std::max(minInclusive, maxInclusive);
  return static_cast<float>(std::clamp(value, low, high));
}

std::optional<size_t> Random::WeightedChoice(std::span<const float> weights) {
  // Summed in double: many weights near the float limit would overflow a float total.
  double total = 0.0;
  std::optional<size_t> lastUsable;
  for (size_t i = 0; i < weights.size(); ++i) {
    if (!IsUsableWeight(weights[i])) continue;
    total += weights[i];
    lastUsable = i;
  }
  if (!lastUsable) return std::nullopt;
  const double pick = static_cast<double>(NextUInt()) / 4294967296.0 * total;  // in [0, total)
  double sum = 0.0;
  for (size_t i = 0; i < weights.size(); ++i) {
    if (!IsUsableWeight(weights[i])) continue;
    sum += weights[i];
    if (pick < sum) return i;
  }
  // Only reachable through rounding at the very top of the range.
  return lastUsable;
}

}  // namespace engine

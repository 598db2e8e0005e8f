/*
 * Measures text by counting code points and finds the measurer a world uses, falling back to one
 * built-in instance shared by all worlds.
 */
#include "engine/render/TextMeasurer.h"

#include "engine/core/World.h"

namespace engine {

namespace {

/// Counts code points: every byte that does not continue a UTF-8 sequence starts one.
std::size_t CodePoints(std::string_view utf8) {
  std::size_t count = 0;
  for (unsigned char c : utf8) {
    // "é" is the bytes C3 A9: C3 counts and A9, a continuation byte, does not, so "Zoé" at size 20
    // measures 3 × 20 × 0.6 = 36.
    if ((c & 0xC0u) != 0x80u) ++count;
  }
  return count;
}

struct MeasurerState {
  std::shared_ptr<const TextMeasurer> measurer;
};

}  // namespace

float FixedAdvanceTextMeasurer::LineWidth(std::string_view utf8, int fontSize) const {
  return static_cast<float>(CodePoints(utf8)) * static_cast<float>(fontSize) * 0.6f;
}

float FixedAdvanceTextMeasurer::LineHeight(int fontSize) const { return static_cast<float>(fontSize) * 1.25f; }

const TextMeasurer& TextMeasurerOf(World& world) {
  static const FixedAdvanceTextMeasurer builtIn;
  const auto& state = world.State<MeasurerState>();
  return state.measurer ? *state.measurer : builtIn;
}

// Passing null brings back the built-in measurer.
void SetTextMeasurer(World& world, std::shared_ptr<const TextMeasurer> measurer) {
  world.State<MeasurerState>().measurer = std::move(measurer);
}

}  // namespace engine

#pragma once
/// How wide a text is: the widget kit wraps labels with it. A backend with real fonts installs
/// its own measurer in the world; until then every world measures with the built-in
/// fixed-advance font that the headless backend also draws with.

#include <memory>
#include <string_view>

namespace engine {

class World;

/// Measures UTF-8 text at a font size, in screen pixels.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  /// The advance of one line of text (no line feeds in it).
  virtual float LineWidth(std::string_view utf8, int fontSize) const = 0;
  /// The distance between two baselines.
  virtual float LineHeight(int fontSize) const = 0;
};

/// The built-in font: every code point advances `fontSize` × 0.6 pixels, lines are
/// `fontSize` × 1.25 pixels apart.
class FixedAdvanceTextMeasurer final : public TextMeasurer {
 public:
  float LineWidth(std::string_view utf8, int fontSize) const override;
  float LineHeight(int fontSize) const override;
};

/// The measurer of a world (the built-in one until a backend installs another).
const TextMeasurer& TextMeasurerOf(World& world);
/// Installs a measurer for a world (backends call it when they open their fonts).
void SetTextMeasurer(World& world, std::shared_ptr<const TextMeasurer> measurer);

}  // namespace engine

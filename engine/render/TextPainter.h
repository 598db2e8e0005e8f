#pragma once
/// Draws the text commands of the UI pass. Each backend brings its own: the headless one
/// draws the built-in blocky font (the same advance as FixedAdvanceTextMeasurer), the window
/// draws a real font.

#include "engine/render/Canvas2D.h"
#include "engine/render/Painter2D.h"

#include <map>
#include <string_view>
#include <vector>

namespace engine {

class TextPainter {
 public:
  virtual ~TextPainter() = default;
  /// Draws `command.text` (lines end at '\n') inside `command.rect`, from its top, each line
  /// placed by `command.alignment`; the painter's clip is already set.
  virtual void DrawText(Painter2D& painter, const DrawCommand2D& command) = 0;
};

/// The built-in font: 5 × 7 blocks per glyph on a 6 × 10 cell of `fontSize` / 10 pixel blocks,
/// so every code point advances fontSize × 0.6 and lines are fontSize × 1.25 apart, exactly as
/// FixedAdvanceTextMeasurer measures. Printable ASCII has its own glyphs, accented Latin
/// letters borrow their base letter, anything else is a hollow box.
class BuiltinTextPainter final : public TextPainter {
 public:
  void DrawText(Painter2D& painter, const DrawCommand2D& command) override;

  /// The 7 rows (5 bits each, high bit left) of a code point's glyph.
  static const std::uint8_t* GlyphRows(char32_t codePoint);

 private:
  struct GlyphMask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> alpha;
  };
  // Masks rendered once per font size and glyph.
  const GlyphMask& Mask(char32_t codePoint, int fontSize);
  std::map<std::pair<int, const std::uint8_t*>, GlyphMask> masks_;
};

/// Splits UTF-8 into code points; a broken sequence yields U+FFFD per bad byte.
std::vector<char32_t> DecodeUtf8(std::string_view utf8);

}  // namespace engine

#pragma once
/// Draws the text commands of the UI pass. Each backend brings its own: the headless one
/// draws the built-in blocky font (the same advance as FixedAdvanceTextMeasurer), the window
/// draws a real font.

#include "engine/render/Canvas2D.h"
#include "engine/render/Painter2D.h"

#include <array>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class TextPainter {
 public:
  virtual ~TextPainter() = default;
  /// Draws `command.text` (lines end at '\n') inside `command.rect`, from its top, each line
  /// placed by `command.alignment`; the painter's clip is already set.
  virtual void DrawText(Painter2D& painter, const DrawCommand2D& command) = 0;
  /// The picture rows [first, last) that DrawText may touch for `command` (a little more is
  /// fine), so that a frame drawn band by band leaves the text out of bands it cannot reach.
  /// Nothing when the painter cannot tell: the text is then drawn once through a measuring
  /// painter (Painter2D::BeginMeasuring), which notes its rows and draws nothing.
  virtual std::optional<std::pair<int, int>> InkRows(const DrawCommand2D& command) const;
};

/// The built-in font: 5 × 7 blocks per glyph on a 6 × 10 cell of `fontSize` / 10 pixel blocks,
/// so every code point advances fontSize × 0.6 and lines are fontSize × 1.25 apart, exactly as
/// FixedAdvanceTextMeasurer measures. Printable ASCII has its own glyphs, accented Latin
/// letters borrow their base letter, anything else is a hollow box.
class BuiltinTextPainter final : public TextPainter {
 public:
  void DrawText(Painter2D& painter, const DrawCommand2D& command) override;
  std::optional<std::pair<int, int>> InkRows(const DrawCommand2D& command) const override;

  /// The 7 rows (5 bits each, high bit left) of a code point's glyph.
  static const std::uint8_t* GlyphRows(char32_t codePoint);

 private:
  // The inked part of a glyph's cell: `width` × `height` coverage bytes whose top-left pixel
  // is (left, top) from the cell's.
  struct GlyphMask {
    bool made = false;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> alpha;
  };
  // Masks rendered once per font size and glyph: the 95 printable ASCII glyphs, then the box.
  using FontMasks = std::array<GlyphMask, 96>;
  static int GlyphIndex(char32_t codePoint);
  const GlyphMask& Mask(FontMasks& font, char32_t codePoint, int fontSize);
  std::map<int, FontMasks> masks_;
  std::vector<char32_t> codePoints_;  // one line, reused
};

/// Splits UTF-8 into code points; a broken sequence yields U+FFFD per bad byte.
std::vector<char32_t> DecodeUtf8(std::string_view utf8);
/// The same into `out`, which is cleared first.
void DecodeUtf8(std::string_view utf8, std::vector<char32_t>& out);

}  // namespace engine

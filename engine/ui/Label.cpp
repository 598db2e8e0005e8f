/*
 * Breaks text into lines by measured width and keeps the result for drawing. PrepareLayout
 * converts the widget's size and font size from UI units to screen pixels, asks WrapText for the
 * lines, trims or measures them, and stores the joined string with its font size. Draw only copies
 * that stored result into a command, so a changed text, size or overflow shows after the next
 * PrepareLayout. Depending on the overflow mode, PrepareLayout also writes the widget's own width
 * and height back in UI units.
 */
#include "engine/ui/Label.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Reflection.h"
#include "engine/math/Mathf.h"
#include "engine/render/TextMeasurer.h"

#include <algorithm>
#include <cmath>

namespace engine {

static Registration<Label> registration("Label");

// These two constants exist for their initialisers, which register the names before main; nothing
// reads the values, hence maybe_unused.
[[maybe_unused]] static const bool overflowNames = RegisterEnumNames<Label::Overflow>({
    {"ClampContent", Label::Overflow::ClampContent},
    {"ResizeHeight", Label::Overflow::ResizeHeight},
    {"ResizeFreely", Label::Overflow::ResizeFreely},
});
[[maybe_unused]] static const bool alignmentNames = RegisterEnumNames<TextAlignment>({
    {"Left", TextAlignment::Left}, {"Center", TextAlignment::Center}, {"Right", TextAlignment::Right}});

namespace {

/// Measured widths carry float rounding (six pixels a character comes out as 6.0000002): a
/// line that fits to within a thousandth of a pixel fits.
constexpr float kSlack = 0.001f;

bool Fits(const TextMeasurer& measurer, std::string_view line, int fontSize, float maxWidth) {
  return measurer.LineWidth(line, fontSize) <= maxWidth + kSlack;
}

/// The byte length of the UTF-8 sequence that starts with `lead` (1 for stray bytes).
std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

/// Appends `word` to `lines`, breaking it between code points where it is wider than a line.
void BreakWord(std::string_view word, float maxWidth, const TextMeasurer& measurer, int fontSize,
               std::vector<std::string>& lines, std::string& line) {
  std::size_t i = 0;
  while (i < word.size()) {
    // Capped at the bytes left, so a sequence cut short at the end of the word is taken as it is.
    std::size_t n = std::min(SequenceLength(static_cast<unsigned char>(word[i])), word.size() - i);
    std::string candidate = line + std::string(word.substr(i, n));
    // The test for an empty line guarantees progress: a code point wider than the whole line still
    // gets a line of its own. Without it the loop would push empty lines forever.
    if (!line.empty() && !Fits(measurer, candidate, fontSize, maxWidth)) {
      lines.push_back(std::move(line));
      line.clear();
      // `i` has not moved, so the same code point is tried again on the now empty line.
      continue;
    }
    // The last piece stays in `line` rather than in `lines`, so the next word can follow it on the
    // same line.
    line = std::move(candidate);
    i += n;
  }
}

}  // namespace

std::vector<std::string> WrapText(std::string_view text, float maxWidth, const TextMeasurer& measurer, int fontSize) {
  std::vector<std::string> lines;
  if (text.empty()) return lines;
  // An infinite or NaN width counts as no limit, like zero.
  const bool wraps = maxWidth > 0.0f && std::isfinite(maxWidth);
  std::size_t start = 0;
  // The comparison includes the end of the text, so a final line feed yields a last empty line:
  // "a\n" gives "a" and "".
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string paragraph;
    for (char c : text.substr(start, end - start)) {
      if (c != '\r') paragraph += c;
    }
    if (!wraps || Fits(measurer, paragraph, fontSize, maxWidth)) {
      lines.push_back(std::move(paragraph));
    } else {
      std::string line;
      std::size_t wordStart = 0;
      while (wordStart <= paragraph.size()) {
        std::size_t wordEnd = paragraph.find(' ', wordStart);
        if (wordEnd == std::string::npos) wordEnd = paragraph.size();
        const std::string_view word(paragraph.data() + wordStart, wordEnd - wordStart);
        // Words are measured together with the line so far, not summed, so the measurer sees the
        // string that would be drawn.
        const std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
        if (Fits(measurer, candidate, fontSize, maxWidth)) {
          line = candidate;
        } else {
          if (!line.empty()) {
            lines.push_back(std::move(line));
            // A moved-from string has no specified content, so it is emptied before it is used
            // again.
            line.clear();
          }
          if (Fits(measurer, word, fontSize, maxWidth)) {
            line = std::string(word);
          } else {
            BreakWord(word, maxWidth, measurer, fontSize, lines, line);
          }
        }
        wordStart = wordEnd + 1;
      }
      lines.push_back(std::move(line));
    }
    start = end + 1;
  }
  return lines;
}

void Label::Reflect(TypeBuilder<Label>& type) {
  type.Base<Widget>()
      .Field("text", &Label::text)
      .Field("fontSize", &Label::fontSize)
      .Field("alignment", &Label::alignment)
      .Field("overflow", &Label::overflow);
}

// Reflect binds the field itself, so a value written through it does not pass SetFontSize; the
// same minimum of 1 is applied here.
void Label::OnAfterRestore() {
  Widget::OnAfterRestore();
  fontSize = std::max(fontSize, 1);
}

void Label::SetFontSize(int value) { fontSize = std::max(value, 1); }

void Label::PrepareLayout(float unitsPerPixel, Vector2 scale, const TextMeasurer& measurer) {
  // Written as a negation so that NaN is refused too; the previous layout then stays in place.
  if (!(unitsPerPixel > 0.0f)) return;
  // A mirrored widget has a negative scale, but its text is measured at a positive size.
  const float sx = std::fabs(scale.x);
  const float sy = std::fabs(scale.y);
  Key key;
  // With a font size of 20, a vertical scale of 1 and 0.5 units per pixel, this is 20 * 1 / 0.5 =
  // 40 pixels. The minimum of 1 also keeps it apart from the -1 of a fresh cache, so the first
  // call always lays out.
  key.fontPixels = std::max(RoundedSize(static_cast<float>(fontSize) * sy / unitsPerPixel), 1);
  // Sizes that this method itself computes are left at 0 in the key; otherwise writing them below
  // would invalidate the cache.
  key.widthPixels = overflow == Overflow::ResizeFreely ? 0 : RoundedSize(static_cast<float>(width) * sx / unitsPerPixel);
  key.heightPixels = overflow == Overflow::ClampContent ? RoundedSize(static_cast<float>(height) * sy / unitsPerPixel) : 0;
  key.overflow = overflow;
  key.measurer = &measurer;
  // Compared before the text is copied: most labels do not change from frame to frame.
  const bool same = key.fontPixels == cached_.fontPixels && key.widthPixels == cached_.widthPixels &&
                    key.heightPixels == cached_.heightPixels && key.overflow == cached_.overflow &&
                    key.measurer == cached_.measurer && text == cached_.text;
  if (!same) {
    key.text = text;
    // WrapText takes 0 as "do not wrap", so a label whose width rounds to 0 pixels passes 1
    // instead and still wraps.
    std::vector<std::string> lines =
        WrapText(text, overflow == Overflow::ResizeFreely ? 0.0f : static_cast<float>(std::max(key.widthPixels, 1)),
                 measurer, key.fontPixels);
    const float lineHeight = measurer.LineHeight(key.fontPixels);
    if (overflow == Overflow::ClampContent && lineHeight > 0.0f) {
      // A height of 50 pixels with lines of 24 gives floor(2.08) = 2 lines. The slack keeps a
      // height of exactly two lines from rounding down to one.
      const auto fitting = static_cast<std::size_t>(std::max(std::floor(static_cast<float>(key.heightPixels) / lineHeight + kSlack), 1.0f));
      if (lines.size() > fitting) lines.resize(fitting);
    }
    printed_.clear();
    widestLine_ = 0.0f;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i > 0) printed_ += '\n';
      printed_ += lines[i];
      widestLine_ = std::max(widestLine_, measurer.LineWidth(lines[i], key.fontPixels));
    }
    lineCount_ = static_cast<int>(lines.size());
    fontPixels_ = key.fontPixels;
    cached_ = std::move(key);
  }
  // From here on the code also runs when the cache matched, so the size is set again from the
  // stored lines at the current scale.
  const float lineHeight = measurer.LineHeight(fontPixels_);
  if ((overflow == Overflow::ResizeHeight || overflow == Overflow::ResizeFreely) && sy > 0.0f) {
    // Pixels go back to units: 2 lines of 24 pixels at 0.5 units per pixel and scale 1 give 24.
    // The slack is taken off before rounding up, so 24.0001 does not become 25.
    height = std::max(Mathf::CeilToInt(static_cast<float>(lineCount_) * lineHeight * unitsPerPixel / sy - kSlack).value_or(0), 0);
    // A height change of a clamped label would change its cache key; these two do not use it.
  }
  if (overflow == Overflow::ResizeFreely && sx > 0.0f) {
    width = std::max(Mathf::CeilToInt(widestLine_ * unitsPerPixel / sx - kSlack).value_or(0), 0);
  }
}

void Label::Draw(const DrawContext& context) const {
  if (printed_.empty()) return;
  DrawCommand2D command = context.base;
  command.kind = DrawCommand2D::Kind::Text;
  command.text = printed_;
  command.fontSize = fontPixels_;
  command.alignment = alignment;
  context.canvas.Add(std::move(command));
}

}  // namespace engine

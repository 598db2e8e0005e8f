#pragma once
/// A label: a widget that draws text. Line feeds break lines; lines wider than the widget wrap
/// between words (a word wider than a whole line breaks between its characters). The text is
/// drawn exactly as it is: there is no markup, so a player's name or message can never change
/// colours or layout. The font size is in UI units and follows the root's scale to the screen.
///
/// Overflow: ClampContent wraps to the widget and drops the lines that do not fit its height
/// (one line at least); ResizeHeight wraps to the width and makes the height fit every line;
/// ResizeFreely does not wrap and makes the widget as wide and as high as its text. The
/// wrapped lines are kept until the text, the size or the scale changes.

#include "engine/render/Canvas2D.h"
#include "engine/ui/Widget.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class TextMeasurer;

/// Breaks text into lines no wider than `maxWidth` (screen pixels at `fontSize`): at line
/// feeds, then between words, and inside a word wider than a line. `maxWidth` 0 or less:
/// only the line feeds break. Carriage returns are dropped; UTF-8 sequences are never split.
std::vector<std::string> WrapText(std::string_view text, float maxWidth, const TextMeasurer& measurer, int fontSize);

class Label : public Widget {
 public:
  enum class Overflow { ClampContent, ResizeHeight, ResizeFreely };

  const std::string& Text() const { return text; }
  void SetText(std::string value) { text = std::move(value); }
  /// In UI units (at least 1).
  int FontSize() const { return fontSize; }
  void SetFontSize(int value);
  TextAlignment Alignment() const { return alignment; }
  void SetAlignment(TextAlignment value) { alignment = value; }
  Overflow GetOverflow() const { return overflow; }
  void SetOverflow(Overflow value) { overflow = value; }

  /// The lines drawn at the last layout, joined by line feeds.
  const std::string& PrintedText() const { return printed_; }
  /// How many lines that is.
  int PrintedLineCount() const { return lineCount_; }

  static void Reflect(TypeBuilder<Label>& type);
  void OnAfterRestore();

 protected:
  void PrepareLayout(float unitsPerPixel, Vector2 scale, const TextMeasurer& measurer) override;
  void Draw(const DrawContext& context) const override;

  std::string text;
  int fontSize = 20;
  TextAlignment alignment = TextAlignment::Left;
  Overflow overflow = Overflow::ClampContent;

 private:
  struct Key {
    std::string text;
    int fontPixels = -1;
    int widthPixels = -1;
    int heightPixels = -1;
    Overflow overflow = Overflow::ClampContent;
    const TextMeasurer* measurer = nullptr;
  };
  Key cached_;
  std::string printed_;
  int lineCount_ = 0;
  float widestLine_ = 0.0f;
  int fontPixels_ = 1;
};

}  // namespace engine

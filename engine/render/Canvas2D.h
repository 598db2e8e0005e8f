#pragma once
/// The UI pass's draw list: what the widget kit asks a backend to draw over the 3-D scene,
/// in screen pixels (origin at the top-left corner, x right, y down), in drawing order: a later
/// command covers an earlier one. The widget kit refills it every frame; a backend rasterises
/// it (into a window, or into an image when headless).

#include "engine/math/Color.h"

#include <string>
#include <vector>

namespace engine {

/// An axis-aligned rectangle in screen pixels.
struct PixelRect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  /// True when the point lies inside (left and top edges included).
  bool Contains(float px, float py) const { return px >= x && py >= y && px < x + width && py < y + height; }
  /// The overlap of two rectangles; empty (zero size) when they do not overlap.
  static PixelRect Intersection(const PixelRect& a, const PixelRect& b);

  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

/// How much of a sprite is drawn, for cooldown and progress fills.
enum class SpriteFill {
  /// The whole sprite.
  None,
  /// From the left edge, `fillAmount` of the width.
  Horizontal,
  /// From the bottom edge, `fillAmount` of the height.
  Vertical,
  /// Clockwise from twelve o'clock, `fillAmount` of a full turn.
  Radial360,
};

/// Horizontal placement of text lines inside their rectangle.
enum class TextAlignment { Left, Center, Right };

/// One thing to draw. Only the members of its kind are read.
struct DrawCommand2D {
  enum class Kind {
    /// A sprite of an atlas (`atlas`, `sprite`), tinted by `color`, filled by `fill`.
    Sprite,
    /// A plain rectangle of `color`.
    Rect,
    /// A named texture (`texture`), tinted by `color`.
    Texture,
    /// Lines of text (`text`, already wrapped; lines end at '\n'), in `color`.
    Text,
  };

  Kind kind = Kind::Rect;
  /// Where, in screen pixels.
  PixelRect rect;
  /// Nothing outside `clip` is drawn when `clipped` is true (clipping panels).
  bool clipped = false;
  PixelRect clip;
  /// Tint; its alpha already holds the alpha multiplied down the widget tree.
  Color color = Color::White();

  std::string atlas;
  std::string sprite;
  SpriteFill fill = SpriteFill::None;
  float fillAmount = 1.0f;

  std::string texture;

  std::string text;
  int fontSize = 16;
  TextAlignment alignment = TextAlignment::Left;
};

/// The list one frame of UI draws.
class Canvas2D {
 public:
  void Clear() { commands_.clear(); }
  void Add(DrawCommand2D command) { commands_.push_back(std::move(command)); }
  /// The commands in drawing order.
  const std::vector<DrawCommand2D>& Commands() const { return commands_; }

 private:
  std::vector<DrawCommand2D> commands_;
};

}  // namespace engine

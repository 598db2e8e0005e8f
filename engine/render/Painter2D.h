#pragma once
/// Fills shapes into an Image: rectangles, polygons and the sprite shapes of the atlases,
/// sampled at pixel centres (no anti-aliasing, so every backend and test sees the same pixels),
/// blended over what is there, and clipped to a rectangle.

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/Image.h"

#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Painter2D {
 public:
  explicit Painter2D(Image& target);

  Image& Target() { return target_; }
  /// Nothing is drawn outside `clip` (intersected with the picture).
  void SetClip(const PixelRect& clip);
  /// Drawing may cover the whole picture again.
  void ResetClip();
  const PixelRect& Clip() const { return clip_; }
  /// Only the picture rows [first, last) are drawn, whatever the clip: a frame drawn band by
  /// band keeps the rows it works on in the processor's cache. Each row is drawn exactly as
  /// it would be without bands. Every row at first.
  void SetRows(int first, int last);
  int FirstRow() const { return firstRow_; }
  int LastRow() const { return lastRow_; }

  /// Sets every pixel of the rows (the clip does not apply).
  void Clear(Rgba8 pixel);

  /// From BeginMeasuring to EndMeasuring nothing is drawn: the painter notes which rows the
  /// draws would touch, exactly for masks and as all its rows for anything else, and
  /// EndMeasuring returns them as [first, last) (empty when none).
  void BeginMeasuring();
  std::pair<int, int> EndMeasuring();

  void FillRect(const PixelRect& rect, Color color);
  /// A closed polygon, filled by the even-odd rule.
  void FillPolygon(std::span<const Vector2> points, Color color);
  /// A named sprite shape ("rect", "roundedRect", "circle", "triangle", "diamond"; anything
  /// else is a rectangle) filling `rect`, with a cooldown or progress fill.
  void FillShape(std::string_view shape, const PixelRect& rect, Color color, SpriteFill fill = SpriteFill::None,
                 float fillAmount = 1.0f);
  /// An image scaled to `rect` (nearest pixel), each pixel multiplied by `tint`.
  void DrawImage(const Image& image, const PixelRect& rect, Color tint);
  /// An alpha mask (one coverage byte per pixel) of `width` × `height` at an integer position.
  void FillMask(const std::uint8_t* mask, int width, int height, int x, int y, Color color);
  /// The same in a colour of 8-bit channels (text painters convert a line's colour once).
  void FillMaskRgba8(const std::uint8_t* mask, int width, int height, int x, int y, Rgba8 color);

 private:
  // The integer span [x0, x1) of pixel columns whose centres lie in [left, right), clipped.
  bool ColumnSpan(float left, float right, int& x0, int& x1) const;
  bool RowSpan(float top, float bottom, int& y0, int& y1) const;

  Image& target_;
  // The clip's pixel columns (within the picture) and rows [first, last), kept with it.
  void ClipChanged();
  void Measured(int first, int last);

  PixelRect clip_;
  int clipColumns_[2] = {0, 0};
  int clipRows_[2] = {0, 0};
  int firstRow_ = 0;
  int lastRow_ = 0;
  bool measuring_ = false;
  int measuredFirst_ = 0;
  int measuredLast_ = 0;
  std::vector<float> crossings_;  // reused between rows
};

}  // namespace engine

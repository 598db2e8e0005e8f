/*
 * Draws flat shapes, pictures and coverage masks into an image, limited by a clip rectangle and by
 * a range of rows. Shapes are reduced to spans of whole pixels, chosen by whether a pixel's centre
 * lies inside, and the spans are blended over what is there. Because the row range only cuts spans
 * and does not shift the sampling, repeating the same draws for successive bands gives the same
 * picture as one pass. While measuring, draws touch no pixels and only widen a recorded row range.
 * The integer clip bounds used by masks are derived from the float clip, so a change to one must
 * refresh the other.
 */
#include "engine/render/Painter2D.h"

#include "engine/render/PixelBlend.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The clockwise turn (0..1) from twelve o'clock of a point around a centre (y grows down).
float TurnOf(Vector2 centre, float x, float y) {
  // Swapping the usual arguments puts zero at the top. A point straight right gives π/2, a turn of
  // 0.25; one straight left gives -π/2, which the next line wraps to 3π/2, a turn of 0.75.
  float angle = std::atan2(x - centre.x, centre.y - y);  // 0 at twelve, positive clockwise
  if (angle < 0.0f) angle += 2.0f * kPi;
  return angle / (2.0f * kPi);
}

}  // namespace

// The row range starts out reaching the bottom of the picture, so a painter used without bands
// needs no call to SetRows.
Painter2D::Painter2D(Image& target) : target_(target), lastRow_(target.Height()) { ResetClip(); }

// The end is clamped against the new start, so a reversed range becomes empty. With 100 rows, (90,
// 120) becomes [90, 100). The clip is left alone.
void Painter2D::SetRows(int first, int last) {
  firstRow_ = std::clamp(first, 0, target_.Height());
  lastRow_ = std::clamp(last, firstRow_, target_.Height());
}

// The range starts inside out, from the picture's height down to 0, so the first recorded rows
// replace both ends.
void Painter2D::BeginMeasuring() {
  measuring_ = true;
  measuredFirst_ = target_.Height();
  measuredLast_ = 0;
}

// If nothing was recorded, the inside-out range becomes an empty one at the picture's height.
std::pair<int, int> Painter2D::EndMeasuring() {
  measuring_ = false;
  return {measuredFirst_, std::max(measuredLast_, measuredFirst_)};
}

void Painter2D::Measured(int first, int last) {
  measuredFirst_ = std::min(measuredFirst_, first);
  measuredLast_ = std::max(measuredLast_, last);
}

// Overwrites the current rows instead of blending, and ignores the clip.
void Painter2D::Clear(Rgba8 pixel) {
  if (measuring_) return Measured(firstRow_, lastRow_);
  const auto width = static_cast<std::size_t>(target_.Width());
  target_.FillPixels(static_cast<std::size_t>(firstRow_) * width, static_cast<std::size_t>(lastRow_) * width, pixel);
}

// Replaces the current clip instead of narrowing it; a caller that wants a nested clip must
// intersect with the old one itself, as FillShape does.
void Painter2D::SetClip(const PixelRect& clip) {
  clip_ = PixelRect::Intersection(clip, {0.0f, 0.0f, static_cast<float>(target_.Width()), static_cast<float>(target_.Height())});
  ClipChanged();
}

// Must run after every change of clip_. It applies the same centre rule as ColumnSpan: a clip from
// 10.5 with width 4 gives columns [10, 14). Rows are not bounded by the picture here, because
// FillMaskRgba8 also limits them to the current row range.
void Painter2D::ClipChanged() {
  clipColumns_[0] = std::max(static_cast<int>(std::ceil(clip_.x - 0.5f)), 0);
  clipColumns_[1] = std::min(static_cast<int>(std::ceil(clip_.x + clip_.width - 0.5f)), target_.Width());
  clipRows_[0] = static_cast<int>(std::ceil(clip_.y - 0.5f));
  clipRows_[1] = static_cast<int>(std::ceil(clip_.y + clip_.height - 0.5f));
}

void Painter2D::ResetClip() {
  clip_ = {0.0f, 0.0f, static_cast<float>(target_.Width()), static_cast<float>(target_.Height())};
  ClipChanged();
}

bool Painter2D::ColumnSpan(float left, float right, int& x0, int& x1) const {
  // Limiting to the clip comes before the casts, since converting a float beyond the range of int
  // is undefined.
  left = std::max(left, clip_.x);
  right = std::min(right, clip_.x + clip_.width);
  // Written as a negation so that NaN edges are rejected too.
  if (!(right > left)) return false;
  // Pixel i has its centre at i + 0.5: it is covered when left <= i + 0.5 < right.
  x0 = static_cast<int>(std::ceil(left - 0.5f));
  // The end uses the same rounding as the start, so two shapes sharing an edge neither overlap nor
  // leave a gap. A sliver from 3.6 to 4.4 contains no centre: both ends round to 4 and the span is
  // empty.
  x1 = static_cast<int>(std::ceil(right - 0.5f));
  x0 = std::max(x0, 0);
  x1 = std::min(x1, target_.Width());
  return x1 > x0;
}

// The counterpart of ColumnSpan for rows, except that the limits are those set by SetRows and not
// the whole picture.
bool Painter2D::RowSpan(float top, float bottom, int& y0, int& y1) const {
  top = std::max(top, clip_.y);
  bottom = std::min(bottom, clip_.y + clip_.height);
  if (!(bottom > top)) return false;
  y0 = std::max(static_cast<int>(std::ceil(top - 0.5f)), firstRow_);
  y1 = std::min(static_cast<int>(std::ceil(bottom - 0.5f)), lastRow_);
  return y1 > y0;
}

void Painter2D::FillRect(const PixelRect& rect, Color color) {
  // Recording the whole current row range overstates what the rectangle covers, but cannot miss a
  // row.
  if (measuring_) return Measured(firstRow_, lastRow_);  // only masks are measured row by row
  int x0, x1, y0, y1;
  if (!ColumnSpan(rect.x, rect.x + rect.width, x0, x1) || !RowSpan(rect.y, rect.y + rect.height, y0, y1)) return;
  const auto stride = static_cast<std::size_t>(target_.Width());
  pixelblend::Span(target_.Pixels().data() + static_cast<std::size_t>(y0) * stride + static_cast<std::size_t>(x0), stride,
                   static_cast<std::size_t>(x1 - x0), static_cast<std::size_t>(y1 - y0), Rgba8::From(color));
}

// Scan-line fill with the even-odd rule: in each row the edges' crossings are sorted and the gaps
// between pairs are filled. Points may wind either way, and areas a self-crossing outline covers
// twice stay empty.
void Painter2D::FillPolygon(std::span<const Vector2> points, Color color) {
  if (measuring_) return Measured(firstRow_, lastRow_);  // only masks are measured row by row
  if (points.size() < 3) return;
  float top = points[0].y, bottom = points[0].y;
  for (const Vector2& p : points) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  int y0, y1;
  if (!RowSpan(top, bottom, y0, y1)) return;
  const Rgba8 c = Rgba8::From(color);
  for (int y = y0; y < y1; ++y) {
    const float yc = static_cast<float>(y) + 0.5f;
    // The list is a member, so its storage is reused from row to row.
    crossings_.clear();
    // j trails i by one and starts at the last point, which supplies the closing edge.
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
      const Vector2 a = points[j], b = points[i];
      // Half-open in y so that a vertex on the scan line is counted once.
      if ((a.y <= yc && b.y > yc) || (b.y <= yc && a.y > yc)) {
        // The test above implies that the two heights differ, so the division is never by zero.
        // For a scan line at 4.5 and edges from y 2 to 4.5 and from 4.5 to 8, only the second
        // counts.
        crossings_.push_back(a.x + (yc - a.y) * (b.x - a.x) / (b.y - a.y));
      }
    }
    std::sort(crossings_.begin(), crossings_.end());
    for (std::size_t k = 0; k + 1 < crossings_.size(); k += 2) {
      int x0, x1;
      if (ColumnSpan(crossings_[k], crossings_[k + 1], x0, x1)) target_.BlendSpan(x0, y, x1 - x0, c);
    }
  }
}

// A shape name not listed below is drawn as a plain rectangle. `fillAmount` is ignored for
// SpriteFill::None; for other fills, NaN counts as 0 and draws nothing.
void Painter2D::FillShape(std::string_view shape, const PixelRect& rect, Color color, SpriteFill fill, float fillAmount) {
  if (measuring_) return Measured(firstRow_, lastRow_);  // only masks are measured row by row
  if (!(rect.width > 0.0f) || !(rect.height > 0.0f) || !std::isfinite(rect.x) || !std::isfinite(rect.y)) return;
  if (!std::isfinite(fillAmount)) fillAmount = 0.0f;
  fillAmount = std::clamp(fillAmount, 0.0f, 1.0f);
  if (fill != SpriteFill::None && fillAmount <= 0.0f) return;

  // Linear fills draw the shape through a narrower clip.
  const PixelRect savedClip = clip_;
  if (fill == SpriteFill::Horizontal) {
    SetClip(PixelRect::Intersection(clip_, {rect.x, rect.y, rect.width * fillAmount, rect.height}));
  } else if (fill == SpriteFill::Vertical) {
    const float h = rect.height * fillAmount;
    // Vertical fills grow from the bottom: a height of 40 at 0.25 leaves a clip 10 high starting
    // 30 below the top.
    SetClip(PixelRect::Intersection(clip_, {rect.x, rect.y + rect.height - h, rect.width, h}));
  }
  // A full turn is drawn like an unfilled shape, which spares the angle test for each pixel.
  const bool radial = fill == SpriteFill::Radial360 && fillAmount < 1.0f;

  // Every shape is convex and symmetric about its vertical middle line, so each pixel row is
  // one span around the middle, its half width found from the row's height in the shape.
  enum class Kind { Rect, Circle, Rounded, Triangle, Diamond } kind = Kind::Rect;
  if (shape == "circle") kind = Kind::Circle;
  if (shape == "roundedRect") kind = Kind::Rounded;
  if (shape == "triangle") kind = Kind::Triangle;
  if (shape == "diamond") kind = Kind::Diamond;
  const float cx = rect.x + rect.width * 0.5f, cy = rect.y + rect.height * 0.5f;
  const float halfW = rect.width * 0.5f, halfH = rect.height * 0.5f;
  const float radius = std::min(rect.width, rect.height) * 0.2f;
  const Rgba8 c = Rgba8::From(color);
  const pixelblend::Path path = pixelblend::Best();
  // Rows as wide as the rectangle (all of a rect's, most of a rounded rect's) share one span.
  int wideX0 = 0, wideX1 = 0;
  // Computed after the clip was narrowed, so the shared span already respects a linear fill.
  const bool wide = ColumnSpan(cx - halfW, cx + halfW, wideX0, wideX1);
  const auto stride = static_cast<std::size_t>(target_.Width());
  Rgba8* const pixels = target_.Pixels().data();
  // Consecutive rows as wide as the rectangle are blended as one block, when the fill is not
  // radial: `wideRows` of them end before the current row.
  int wideRows = 0;
  // Blends the pending rows [end - wideRows, end) and resets the count, so calling it with none
  // pending does nothing.
  const auto blendWideRows = [&](int end) {
    if (wideRows == 0) return;
    pixelblend::Span(pixels + static_cast<std::size_t>(end - wideRows) * stride + static_cast<std::size_t>(wideX0), stride,
                     static_cast<std::size_t>(wideX1 - wideX0), static_cast<std::size_t>(wideRows), c, path);
    wideRows = 0;
  };
  int y0, y1;
  if (RowSpan(rect.y, rect.y + rect.height, y0, y1)) {
    for (int y = y0; y < y1; ++y) {
      const float yc = static_cast<float>(y) + 0.5f;
      float half = halfW;
      bool asWide = false;
      switch (kind) {
        case Kind::Rect: asWide = true; break;
        case Kind::Circle: {
          const float d = (yc - cy) / halfH;
          // The row's height is scaled to -1..1, which makes an ellipse in a rectangle that is not
          // square. At d = 0.5 the half width is about 0.87 of the full one. The max keeps
          // rounding from putting a negative number under the root.
          half = halfW * std::sqrt(std::max(0.0f, 1.0f - d * d));
          break;
        }
        case Kind::Rounded: {
          const float fromEdge = std::min(yc - rect.y, rect.y + rect.height - yc);
          // Only rows within the corner radius are narrowed. With radius 10 and a row 4 from the
          // edge, d is 6, the root is 8, and the half width shrinks by 2.
          if (fromEdge < radius) {
            const float d = radius - fromEdge;
            half = halfW - radius + std::sqrt(std::max(0.0f, radius * radius - d * d));
          } else {
            asWide = true;
          }
          break;
        }
        // The point is at the top and the full width at the bottom.
        case Kind::Triangle: half = halfW * (yc - rect.y) / rect.height; break;
        case Kind::Diamond: half = halfW * (1.0f - std::abs(yc - cy) / halfH); break;
      }
      if (asWide && wide && !radial) {
        ++wideRows;
        continue;
      }
      // A narrower row ends the block, so the pending rows are blended before it.
      blendWideRows(y);
      int x0 = wideX0, x1 = wideX1;
      // Rows of full width reuse the shared span; the others need their own, and a row without
      // pixels is skipped.
      if (asWide ? !wide : (!(half > 0.0f) || !ColumnSpan(cx - half, cx + half, x0, x1))) continue;
      Rgba8* row = pixels + static_cast<std::size_t>(y) * stride;
      if (!radial) {
        pixelblend::Span(row + x0, static_cast<std::size_t>(x1 - x0), c, path);
        continue;
      }
      // The pixels of the row inside the turn, blended run by run.
      int run = x0;
      // The loop runs one step past the span so that a run reaching its end is blended too. For a
      // span [10, 16) with pixels 12 to 14 inside the turn, the step at 15 blends three pixels
      // from 12 and restarts the run at 16.
      for (int x = x0; x <= x1; ++x) {
        if (x < x1 && TurnOf({cx, cy}, static_cast<float>(x) + 0.5f, yc) < fillAmount) continue;
        if (x > run) pixelblend::Span(row + run, static_cast<std::size_t>(x - run), c, path);
        run = x + 1;
      }
    }
    // Without this, wide rows at the bottom of the shape or of the band would be counted but not
    // drawn.
    blendWideRows(y1);
  }
  // Puts back the caller's clip after a linear fill; an early return added between the narrowing
  // and this line would leave it narrowed.
  clip_ = savedClip;
  ClipChanged();
}

// Stretches the image over the rectangle, taking the nearest source pixel without smoothing. A
// non-empty span implies a positive width and height, so the divisions below have non-zero
// divisors.
void Painter2D::DrawImage(const Image& image, const PixelRect& rect, Color tint) {
  if (measuring_) return Measured(firstRow_, lastRow_);  // only masks are measured row by row
  if (image.Empty()) return;
  int x0, x1, y0, y1;
  if (!ColumnSpan(rect.x, rect.x + rect.width, x0, x1) || !RowSpan(rect.y, rect.y + rect.height, y0, y1)) return;
  for (int y = y0; y < y1; ++y) {
    const int sy = std::clamp(static_cast<int>((static_cast<float>(y) + 0.5f - rect.y) / rect.height * static_cast<float>(image.Height())), 0, image.Height() - 1);
    for (int x = x0; x < x1; ++x) {
      // Samples at the pixel's centre: with 4 source columns over 8 pixels, pixel 3 maps to 3.5 /
      // 8 × 4 = 1.75 and takes column 1. The clamp catches rounding at the edges.
      const int sx = std::clamp(static_cast<int>((static_cast<float>(x) + 0.5f - rect.x) / rect.width * static_cast<float>(image.Width())), 0, image.Width() - 1);
      const Rgba8 s = image.At(sx, sy);
      target_.Blend(x, y, {s.r / 255.0f * tint.r, s.g / 255.0f * tint.g, s.b / 255.0f * tint.b, s.a / 255.0f * tint.a});
    }
  }
}

void Painter2D::FillMask(const std::uint8_t* mask, int width, int height, int x, int y, Color color) {
  FillMaskRgba8(mask, width, height, x, y, Rgba8::From(color));
}

// The mask holds one byte per pixel, `width` bytes per row, and may hang over any edge of the
// picture.
void Painter2D::FillMaskRgba8(const std::uint8_t* mask, int width, int height, int x, int y, Rgba8 c) {
  // An invisible colour also records nothing while measuring.
  if (c.a == 0) return;
  const int cx0 = std::max(x, clipColumns_[0]);
  const int cx1 = std::min(x + width, clipColumns_[1]);
  const int cy0 = std::max({y, clipRows_[0], firstRow_});
  const int cy1 = std::min({y + height, clipRows_[1], lastRow_});
  if (cx1 <= cx0 || cy1 <= cy0) return;
  // Comes after the clipping, so masks report just the rows they can reach, unlike the other
  // draws.
  if (measuring_) return Measured(cy0, cy1);
  const auto stride = static_cast<std::size_t>(target_.Width());
  // The mask pointer skips what was clipped off at the top and left: with x = -3 and a clip
  // starting at column 0, each row starts at its fourth byte.
  pixelblend::Coverage(target_.Pixels().data() + static_cast<std::size_t>(cy0) * stride + static_cast<std::size_t>(cx0), stride,
                       mask + static_cast<std::size_t>(cy0 - y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(cx0 - x),
                       static_cast<std::size_t>(width), static_cast<std::size_t>(cx1 - cx0), static_cast<std::size_t>(cy1 - cy0),
                       static_cast<std::size_t>(target_.Width() - cx0), c);
}

}  // namespace engine

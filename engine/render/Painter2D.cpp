#include "engine/render/Painter2D.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The clockwise turn (0..1) from twelve o'clock of a point around a centre (y grows down).
float TurnOf(Vector2 centre, float x, float y) {
  float angle = std::atan2(x - centre.x, centre.y - y);  // 0 at twelve, positive clockwise
  if (angle < 0.0f) angle += 2.0f * kPi;
  return angle / (2.0f * kPi);
}

}  // namespace

Painter2D::Painter2D(Image& target) : target_(target) { ResetClip(); }

void Painter2D::SetClip(const PixelRect& clip) {
  clip_ = PixelRect::Intersection(clip, {0.0f, 0.0f, static_cast<float>(target_.Width()), static_cast<float>(target_.Height())});
}

void Painter2D::ResetClip() { clip_ = {0.0f, 0.0f, static_cast<float>(target_.Width()), static_cast<float>(target_.Height())}; }

bool Painter2D::ColumnSpan(float left, float right, int& x0, int& x1) const {
  left = std::max(left, clip_.x);
  right = std::min(right, clip_.x + clip_.width);
  if (!(right > left)) return false;
  // Pixel i has its centre at i + 0.5: it is covered when left <= i + 0.5 < right.
  x0 = static_cast<int>(std::ceil(left - 0.5f));
  x1 = static_cast<int>(std::ceil(right - 0.5f));
  x0 = std::max(x0, 0);
  x1 = std::min(x1, target_.Width());
  return x1 > x0;
}

bool Painter2D::RowSpan(float top, float bottom, int& y0, int& y1) const {
  top = std::max(top, clip_.y);
  bottom = std::min(bottom, clip_.y + clip_.height);
  if (!(bottom > top)) return false;
  y0 = std::max(static_cast<int>(std::ceil(top - 0.5f)), 0);
  y1 = std::min(static_cast<int>(std::ceil(bottom - 0.5f)), target_.Height());
  return y1 > y0;
}

void Painter2D::FillRect(const PixelRect& rect, Color color) {
  int x0, x1, y0, y1;
  if (!ColumnSpan(rect.x, rect.x + rect.width, x0, x1) || !RowSpan(rect.y, rect.y + rect.height, y0, y1)) return;
  const Rgba8 c = Rgba8::From(color);
  for (int y = y0; y < y1; ++y) target_.BlendSpan(x0, y, x1 - x0, c);
}

void Painter2D::FillPolygon(std::span<const Vector2> points, Color color) {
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
    crossings_.clear();
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
      const Vector2 a = points[j], b = points[i];
      // Half-open in y so that a vertex on the scan line is counted once.
      if ((a.y <= yc && b.y > yc) || (b.y <= yc && a.y > yc)) {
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

void Painter2D::FillShape(std::string_view shape, const PixelRect& rect, Color color, SpriteFill fill, float fillAmount) {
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
    SetClip(PixelRect::Intersection(clip_, {rect.x, rect.y + rect.height - h, rect.width, h}));
  }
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
  int y0, y1;
  if (RowSpan(rect.y, rect.y + rect.height, y0, y1)) {
    for (int y = y0; y < y1; ++y) {
      const float yc = static_cast<float>(y) + 0.5f;
      float half = halfW;
      switch (kind) {
        case Kind::Rect: break;
        case Kind::Circle: {
          const float d = (yc - cy) / halfH;
          half = halfW * std::sqrt(std::max(0.0f, 1.0f - d * d));
          break;
        }
        case Kind::Rounded: {
          const float fromEdge = std::min(yc - rect.y, rect.y + rect.height - yc);
          if (fromEdge < radius) {
            const float d = radius - fromEdge;
            half = halfW - radius + std::sqrt(std::max(0.0f, radius * radius - d * d));
          }
          break;
        }
        case Kind::Triangle: half = halfW * (yc - rect.y) / rect.height; break;
        case Kind::Diamond: half = halfW * (1.0f - std::abs(yc - cy) / halfH); break;
      }
      int x0, x1;
      if (!(half > 0.0f) || !ColumnSpan(cx - half, cx + half, x0, x1)) continue;
      if (!radial) {
        target_.BlendSpan(x0, y, x1 - x0, c);
        continue;
      }
      for (int x = x0; x < x1; ++x) {
        if (TurnOf({cx, cy}, static_cast<float>(x) + 0.5f, yc) < fillAmount) target_.BlendSpan(x, y, 1, c);
      }
    }
  }
  clip_ = savedClip;
}

void Painter2D::DrawImage(const Image& image, const PixelRect& rect, Color tint) {
  if (image.Empty()) return;
  int x0, x1, y0, y1;
  if (!ColumnSpan(rect.x, rect.x + rect.width, x0, x1) || !RowSpan(rect.y, rect.y + rect.height, y0, y1)) return;
  for (int y = y0; y < y1; ++y) {
    const int sy = std::clamp(static_cast<int>((static_cast<float>(y) + 0.5f - rect.y) / rect.height * static_cast<float>(image.Height())), 0, image.Height() - 1);
    for (int x = x0; x < x1; ++x) {
      const int sx = std::clamp(static_cast<int>((static_cast<float>(x) + 0.5f - rect.x) / rect.width * static_cast<float>(image.Width())), 0, image.Width() - 1);
      const Rgba8 s = image.At(sx, sy);
      target_.Blend(x, y, {s.r / 255.0f * tint.r, s.g / 255.0f * tint.g, s.b / 255.0f * tint.b, s.a / 255.0f * tint.a});
    }
  }
}

void Painter2D::FillMask(const std::uint8_t* mask, int width, int height, int x, int y, Color color) {
  const Rgba8 c = Rgba8::From(color);
  if (c.a == 0) return;
  const int cx0 = std::max({x, static_cast<int>(std::ceil(clip_.x - 0.5f)), 0});
  const int cx1 = std::min({x + width, static_cast<int>(std::ceil(clip_.x + clip_.width - 0.5f)), target_.Width()});
  const int cy0 = std::max({y, static_cast<int>(std::ceil(clip_.y - 0.5f)), 0});
  const int cy1 = std::min({y + height, static_cast<int>(std::ceil(clip_.y + clip_.height - 0.5f)), target_.Height()});
  for (int py = cy0; py < cy1; ++py) {
    const std::uint8_t* row = mask + static_cast<std::size_t>(py - y) * static_cast<std::size_t>(width);
    int px = cx0;
    while (px < cx1) {
      const std::uint8_t coverage = row[px - x];
      if (coverage == 0) {
        ++px;
      } else if (coverage == 255) {
        const int start = px;
        while (px < cx1 && row[px - x] == 255) ++px;
        target_.BlendSpan(start, py, px - start, c);
      } else {
        Rgba8 partial = c;
        partial.a = static_cast<std::uint8_t>((c.a * coverage + 127u) / 255u);
        target_.BlendSpan(px, py, 1, partial);
        ++px;
      }
    }
  }
}

}  // namespace engine

/*
 * Clips pixel rectangles against each other, and gives each world a canvas whose size stays at
 * least 1 by 1.
 */
#include "engine/render/Canvas2D.h"

#include "engine/core/World.h"

#include <algorithm>

namespace engine {

PixelRect PixelRect::Intersection(const PixelRect& a, const PixelRect& b) {
  const float left = std::max(a.x, b.x);
  const float top = std::max(a.y, b.y);
  const float right = std::min(a.x + a.width, b.x + b.width);
  const float bottom = std::min(a.y + a.height, b.y + b.height);
  // Rectangles that only touch count as apart: 0 to 10 against 10 to 20 gives zero size.
  if (right <= left || bottom <= top) return {left, top, 0.0f, 0.0f};
  return {left, top, right - left, bottom - top};
}

Canvas2D& Canvas2D::Of(World& world) { return world.State<Canvas2D>(); }

void Canvas2D::SetSize(int width, int height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
}

}  // namespace engine

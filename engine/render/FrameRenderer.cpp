#include "engine/render/FrameRenderer.h"

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/Painter2D.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Textures.h"

#include <algorithm>

namespace engine {

FrameRenderer::FrameRenderer(std::unique_ptr<TextPainter> text)
    : text_(text ? std::move(text) : std::make_unique<BuiltinTextPainter>()) {}

void FrameRenderer::Render(World& world, Image& target) {
  const Canvas2D& screen = Canvas2D::Of(world);
  const int width = std::clamp(screen.Width(), 1, 16384);
  const int height = std::clamp(screen.Height(), 1, 16384);
  if (target.Width() != width || target.Height() != height) target.Resize(width, height);
  Painter2D painter(target);
  const Camera* camera = Camera::Main(world);
  if (camera != nullptr) scene_.Prepare(world, *camera);
  const SpriteAtlases& atlases = SpriteAtlases::Of(world);
  Textures& textures = Textures::Of(world);
  ui_.Prepare(screen, painter, atlases, *text_);
  // Band by band: the battlefield and the interface over it finish a few rows of the picture
  // while those stay in the processor's cache, instead of sweeping the whole picture once per
  // layer of translucent widgets. Every pixel sees the same draws in the same order.
  const int band = BandRows(width);
  for (int first = 0; first < height; first += band) {
    painter.SetRows(first, std::min(first + band, height));
    if (camera != nullptr) {
      scene_.Draw(painter);
    } else {
      painter.Clear({0, 0, 0, 255});
    }
    ui_.DrawRows(screen, painter, textures, *text_);
  }
}

int FrameRenderer::BandRows(int width) { return std::max(8, kBandBytes / (std::max(width, 1) * 4)); }

}  // namespace engine

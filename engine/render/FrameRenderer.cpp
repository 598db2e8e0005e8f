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
  if (const Camera* camera = Camera::Main(world)) {
    scene_.Render(world, *camera, painter);
  } else {
    target.Fill({0, 0, 0, 255});
  }
  ui_.Draw(Canvas2D::Of(world), painter, SpriteAtlases::Of(world), Textures::Of(world), *text_);
}

}  // namespace engine

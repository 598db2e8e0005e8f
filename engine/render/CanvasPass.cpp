#include "engine/render/CanvasPass.h"

#include "engine/core/Log.h"
#include "engine/render/Painter2D.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/TextPainter.h"
#include "engine/render/Textures.h"

#include <algorithm>

namespace engine {

namespace {

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// A glyph contrasts with its shape: dark on light colours, white on dark ones.
Color GlyphColor(Color shape) {
  const float luminance = 0.299f * shape.r + 0.587f * shape.g + 0.114f * shape.b;
  return luminance > 0.6f ? Color{0.1f, 0.1f, 0.1f, shape.a} : Color{1.0f, 1.0f, 1.0f, shape.a};
}

}  // namespace

void CanvasPass::ReportMissing(const std::string& what) {
  if (reported_.insert(what).second) Log::Warning("ui: {} is not known; it is not drawn", what);
}

void CanvasPass::Draw(const Canvas2D& canvas, Painter2D& painter, const SpriteAtlases& atlases, Textures& textures, TextPainter& text) {
  for (const DrawCommand2D& command : canvas.Commands()) {
    if (command.clipped) {
      painter.SetClip(command.clip);
    } else {
      painter.ResetClip();
    }
    switch (command.kind) {
      case DrawCommand2D::Kind::Rect:
        painter.FillRect(command.rect, command.color);
        break;
      case DrawCommand2D::Kind::Sprite:
        DrawSprite(command, painter, atlases, text);
        break;
      case DrawCommand2D::Kind::Texture:
        if (command.texture.empty()) break;
        if (const Image* image = textures.Find(command.texture)) {
          painter.DrawImage(*image, command.rect, command.color);
        } else {
          ReportMissing("texture '" + command.texture + "'");
        }
        break;
      case DrawCommand2D::Kind::Text:
        if (!command.text.empty()) text.DrawText(painter, command);
        break;
    }
  }
  painter.ResetClip();
}

void CanvasPass::DrawSprite(const DrawCommand2D& command, Painter2D& painter, const SpriteAtlases& atlases, TextPainter& text) {
  if (command.sprite.empty()) return;
  const SpriteInfo* sprite = atlases.FindSprite(command.atlas, command.sprite);
  if (sprite == nullptr) {
    ReportMissing("sprite '" + command.sprite + "' of atlas '" + command.atlas + "'");
    return;
  }
  const Color color = Multiply(sprite->color, command.color);
  painter.FillShape(sprite->shape, command.rect, color, command.fill, command.fillAmount);
  if (sprite->glyph.empty()) return;
  DrawCommand2D glyph;
  glyph.kind = DrawCommand2D::Kind::Text;
  glyph.text = sprite->glyph;
  glyph.color = GlyphColor(color);
  glyph.fontSize = std::max(1, static_cast<int>(std::min(command.rect.width, command.rect.height) * 0.6f));
  glyph.alignment = TextAlignment::Center;
  // Centred vertically: one line is a font size high.
  glyph.rect = {command.rect.x, command.rect.y + (command.rect.height - static_cast<float>(glyph.fontSize)) * 0.5f, command.rect.width,
                static_cast<float>(glyph.fontSize)};
  text.DrawText(painter, glyph);
}

}  // namespace engine

#pragma once
/// The UI pass: rasterises the UI's draw list (Canvas2D) over the battlefield, command by
/// command in list order, each clipped by its panel. Sprites are drawn as their atlas shapes
/// with their glyphs; text by the backend's TextPainter.

#include "engine/render/Canvas2D.h"

#include <set>
#include <string>

namespace engine {

class Painter2D;
class SpriteAtlases;
class TextPainter;
class Textures;

class CanvasPass {
 public:
  void Draw(const Canvas2D& canvas, Painter2D& painter, const SpriteAtlases& atlases, Textures& textures, TextPainter& text);

 private:
  void DrawSprite(const DrawCommand2D& command, Painter2D& painter, const SpriteAtlases& atlases, TextPainter& text);
  // Unknown sprites and textures are logged once each, not every frame.
  void ReportMissing(const std::string& what);

  std::set<std::string, std::less<>> reported_;
};

}  // namespace engine

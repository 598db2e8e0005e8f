#pragma once
/// The UI pass: rasterises the UI's draw list (Canvas2D) over the battlefield, command by
/// command in list order, each clipped by its panel. Sprites are drawn as their atlas shapes
/// with their glyphs; text by the backend's TextPainter.

#include "engine/render/Canvas2D.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Painter2D;
class SpriteAtlases;
class TextPainter;
class Textures;
struct SpriteInfo;

class CanvasPass {
 public:
  /// Draws the whole list into the painter's rows.
  void Draw(const Canvas2D& canvas, Painter2D& painter, const SpriteAtlases& atlases, Textures& textures, TextPainter& text);

  /// Draw in two steps, for a frame drawn band by band: Prepare finds each command's sprite
  /// and the picture rows it can reach, once (text whose painter cannot tell its rows is
  /// measured through the painter, which draws nothing then); DrawRows then draws, into the
  /// painter's rows, the commands of that same list that reach them, as often as there are
  /// bands.
  void Prepare(const Canvas2D& canvas, Painter2D& painter, const SpriteAtlases& atlases, TextPainter& text);
  void DrawRows(const Canvas2D& canvas, Painter2D& painter, Textures& textures, TextPainter& text);

 private:
  // What Prepare found for one command: its sprite (null when unknown or not a sprite) and
  // the rows [first, last) it can draw on.
  struct Entry {
    const SpriteInfo* sprite = nullptr;
    int first = 0;
    int last = 0;
  };
  void DrawSprite(const DrawCommand2D& command, const SpriteInfo& sprite, Painter2D& painter, TextPainter& text);
  // The rows a text command inks: as its painter tells, or measured.
  std::pair<int, int> TextRows(const DrawCommand2D& command, Painter2D& painter, TextPainter& text);
  // Unknown sprites and textures are logged once each, not every frame.
  void ReportMissing(const std::string& what);

  std::vector<Entry> entries_;
  std::set<std::string, std::less<>> reported_;
};

}  // namespace engine

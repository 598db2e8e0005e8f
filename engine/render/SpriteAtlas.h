#pragma once
/// Sprites by atlas and name. An atlas is described in data (data/atlases/<Atlas>.json): each
/// sprite is a named shape with a colour and a size, optionally a glyph drawn on it, so a game
/// needs no art files. The widget kit reads sprite sizes from here; backends draw the shapes.

#include "engine/math/Color.h"

#include <map>
#include <string>
#include <string_view>

namespace engine {

class World;

/// One sprite of an atlas.
struct SpriteInfo {
  std::string name;
  /// The shape drawn: "rect", "roundedRect", "circle", "triangle", "diamond" (backends draw an
  /// unknown shape as a rectangle).
  std::string shape = "rect";
  Color color = Color::White();
  /// The sprite's own size in pixels (what "make pixel perfect" gives a widget).
  int width = 0;
  int height = 0;
  /// A glyph drawn centred on the shape, or empty.
  std::string glyph;
};

/// The sprites of one atlas, by name.
class SpriteAtlas {
 public:
  explicit SpriteAtlas(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }
  /// The sprite of that name, or null.
  const SpriteInfo* Find(std::string_view sprite) const;
  /// Adds or replaces a sprite.
  void Add(SpriteInfo sprite);
  const std::map<std::string, SpriteInfo, std::less<>>& Sprites() const { return sprites_; }

 private:
  std::string name_;
  std::map<std::string, SpriteInfo, std::less<>> sprites_;
};

/// The atlases of one world, by name.
class SpriteAtlases {
 public:
  /// The atlas of that name, or null.
  const SpriteAtlas* Find(std::string_view atlas) const;
  /// The sprite of an atlas, or null when either is unknown.
  const SpriteInfo* FindSprite(std::string_view atlas, std::string_view sprite) const;
  /// Adds or replaces an atlas.
  void Add(SpriteAtlas atlas);

  /// The atlases of `world` (empty until they are loaded or added).
  static SpriteAtlases& Of(World& world);

 private:
  std::map<std::string, SpriteAtlas, std::less<>> atlases_;
};

}  // namespace engine

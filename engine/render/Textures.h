#pragma once
/// Pictures by name for texture widgets (a player's photo, say). Code adds them; a backend
/// may also offer a loader that finds a missing one in the data folder.

#include "engine/render/Image.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class World;

class Textures {
 public:
  /// The picture of that name, or null (the loader is asked once per name).
  const Image* Find(std::string_view name);
  /// Adds or replaces a picture.
  void Add(std::string name, Image image);
  /// Called with a name that is not known yet; returns the picture, or an empty one.
  void SetLoader(std::function<Image(std::string_view)> loader) { loader_ = std::move(loader); }

  /// The textures of `world`.
  static Textures& Of(World& world);

 private:
  std::map<std::string, Image, std::less<>> images_;
  std::function<Image(std::string_view)> loader_;
};

}  // namespace engine

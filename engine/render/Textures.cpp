/*
 * Looks pictures up by name and falls back on the loader, storing even an empty answer so that a
 * miss is not asked for again until Add replaces it.
 */
#include "engine/render/Textures.h"

#include "engine/core/World.h"

namespace engine {

const Image* Textures::Find(std::string_view name) {
  auto it = images_.find(name);
  if (it == images_.end()) {
    if (!loader_ || name.empty()) return nullptr;
    it = images_.emplace(std::string(name), loader_(name)).first;  // an empty one remembers the miss
  }
  return it->second.Empty() ? nullptr : &it->second;
}

void Textures::Add(std::string name, Image image) { images_.insert_or_assign(std::move(name), std::move(image)); }

Textures& Textures::Of(World& world) { return world.State<Textures>(); }

}  // namespace engine

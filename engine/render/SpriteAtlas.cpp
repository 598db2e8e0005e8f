#include "engine/render/SpriteAtlas.h"

#include "engine/core/World.h"

namespace engine {

const SpriteInfo* SpriteAtlas::Find(std::string_view sprite) const {
  auto it = sprites_.find(sprite);
  return it != sprites_.end() ? &it->second : nullptr;
}

void SpriteAtlas::Add(SpriteInfo sprite) {
  std::string key = sprite.name;
  sprites_.insert_or_assign(std::move(key), std::move(sprite));
}

const SpriteAtlas* SpriteAtlases::Find(std::string_view atlas) const {
  auto it = atlases_.find(atlas);
  return it != atlases_.end() ? &it->second : nullptr;
}

const SpriteInfo* SpriteAtlases::FindSprite(std::string_view atlas, std::string_view sprite) const {
  const SpriteAtlas* found = Find(atlas);
  return found != nullptr ? found->Find(sprite) : nullptr;
}

void SpriteAtlases::Add(SpriteAtlas atlas) {
  std::string key = atlas.Name();
  atlases_.insert_or_assign(std::move(key), std::move(atlas));
}

SpriteAtlases& SpriteAtlases::Of(World& world) { return world.State<SpriteAtlases>(); }

}  // namespace engine

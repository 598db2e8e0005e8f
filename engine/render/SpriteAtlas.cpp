/*
 * Reads sprite atlases from JSON and answers lookups by atlas and sprite name. The first request
 * for a world's atlases loads its data folder: each JSON file is parsed, each sprite checked field
 * by field, and the atlas stored under the file's name. Problems are logged instead of thrown, and
 * a file with a single bad sprite adds no atlas. Lookups return pointers into the maps, and null
 * for an unknown name.
 */
#include "engine/render/SpriteAtlas.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace engine {

const SpriteInfo* SpriteAtlas::Find(std::string_view sprite) const {
  auto it = sprites_.find(sprite);
  return it != sprites_.end() ? &it->second : nullptr;
}

void SpriteAtlas::Add(SpriteInfo sprite) {
  // The key is copied out first because the sprite is moved in the same call that needs its name.
  std::string key = sprite.name;
  sprites_.insert_or_assign(std::move(key), std::move(sprite));
}

const SpriteAtlas* SpriteAtlases::Find(std::string_view atlas) const {
  auto it = atlases_.find(atlas);
  return it != atlases_.end() ? &it->second : nullptr;
}

// A null atlas is caught here, so callers can test one result without knowing which of the two
// names was unknown.
const SpriteInfo* SpriteAtlases::FindSprite(std::string_view atlas, std::string_view sprite) const {
  const SpriteAtlas* found = Find(atlas);
  return found != nullptr ? found->Find(sprite) : nullptr;
}

void SpriteAtlases::Add(SpriteAtlas atlas) {
  std::string key = atlas.Name();
  atlases_.insert_or_assign(std::move(key), std::move(atlas));
}

namespace {

// The error message in ReadSprite spells out this list again, so a new shape has to be added in
// both places.
const char* const kShapes[] = {"rect", "roundedRect", "circle", "triangle", "diamond"};

// The flag sits beside the atlases in the world's state, so each world loads its own set once.
struct AtlasState {
  SpriteAtlases atlases;
  bool loaded = false;
};

// Reads one sprite; false (with every problem logged) when a field is wrong.
bool ReadSprite(SpriteInfo& sprite, const nlohmann::json& j, const std::string& where) {
  if (!j.is_object()) {
    Log::Error("data: {}: expected an object", where);
    return false;
  }
  // A bad field clears this and the loop goes on, so one run reports all of a sprite's mistakes.
  // Fields that are absent keep SpriteInfo's defaults: a white rect of size 0 by 0.
  bool ok = true;
  for (const auto& [field, value] : j.items()) {
    const std::string at = where + ": field '" + field + "'";
    if (field == "shape") {
      const bool known = value.is_string() && std::any_of(std::begin(kShapes), std::end(kShapes), [&shape = value](const char* s) { return shape == s; });
      if (!known) {
        Log::Error("data: {}: expected one of rect, roundedRect, circle, triangle, diamond", at);
        ok = false;
        continue;
      }
      sprite.shape = value.get<std::string>();
    } else if (field == "color") {
      std::optional<Color> color = value.is_string() ? Color::FromHex(value.get<std::string>()) : std::nullopt;
      if (!color) {
        Log::Error("data: {}: expected a colour \"#rrggbb\" or \"#rrggbbaa\"", at);
        ok = false;
        continue;
      }
      sprite.color = *color;
    } else if (field == "width" || field == "height") {
      // The integer test refuses 12.0 and "12" alike. The range is checked as long long before the
      // value is narrowed to int; 0 and 16384 both pass.
      if (!value.is_number_integer() || value.get<long long>() < 0 || value.get<long long>() > 16384) {
        Log::Error("data: {}: expected a whole number of pixels from 0 to 16384", at);
        ok = false;
        continue;
      }
      (field == "width" ? sprite.width : sprite.height) = value.get<int>();
    } else if (field == "glyph") {
      if (!value.is_string()) {
        Log::Error("data: {}: expected a text", at);
        ok = false;
        continue;
      }
      sprite.glyph = value.get<std::string>();
    } else {
      // Unknown fields count as errors, so a misspelt "colour" refuses the atlas instead of
      // quietly leaving the sprite white.
      Log::Error("data: {}: unknown field", at);
      ok = false;
    }
  }
  return ok;
}

}  // namespace

std::optional<SpriteAtlas> SpriteAtlases::Parse(std::string_view text, const std::string& atlasName, const std::string& fileLabel) {
  // The last argument turns exceptions off; bad input comes back as a discarded value, which the
  // next test catches.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    Log::Error("data: {}: not readable JSON", fileLabel);
    return std::nullopt;
  }
  if (!j.is_object() || !j.contains("sprites") || !j["sprites"].is_object()) {
    Log::Error("data: {}: expected {{\"sprites\": {{name: sprite}}}}", fileLabel);
    return std::nullopt;
  }
  SpriteAtlas atlas(atlasName);
  bool ok = true;
  for (const auto& [name, value] : j["sprites"].items()) {
    SpriteInfo sprite;
    sprite.name = name;
    if (ReadSprite(sprite, value, fileLabel + ": sprite '" + name + "'")) {
      atlas.Add(std::move(sprite));
    } else {
      ok = false;
    }
  }
  // Refusal waits until all sprites have been read, so the log lists the problems of the whole
  // file and no half-filled atlas gets out.
  if (!ok) return std::nullopt;
  return atlas;
}

int SpriteAtlases::LoadFolder(const std::filesystem::path& dataFolder) {
  const std::filesystem::path folder = dataFolder / "atlases";
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) return 0;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  }
  // Directory order is unspecified; sorting makes loading and its log messages come in the same
  // order everywhere.
  std::sort(files.begin(), files.end());
  int read = 0;
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    // A file that cannot be opened yields empty text, which Parse reports as unreadable JSON, so
    // it needs no check of its own.
    text << in.rdbuf();
    const std::string name = file.stem().string();
    if (auto atlas = Parse(text.str(), name, "atlases/" + file.filename().string())) {
      Add(std::move(*atlas));
      ++read;
    }
  }
  return read;
}

SpriteAtlases& SpriteAtlases::Of(World& world) {
  AtlasState& state = world.State<AtlasState>();
  if (!state.loaded) {
    // Set before loading and whatever the outcome, so a missing folder or a bad file is not tried
    // again on later calls. Atlases added through the returned reference come after the load and
    // replace loaded ones of the same name.
    state.loaded = true;
    if (!world.DataFolder().empty()) state.atlases.LoadFolder(world.DataFolder());
  }
  return state.atlases;
}

}  // namespace engine

/*
 * Turns resource paths into files below the "resources" folder and keeps each parsed template for
 * as long as this object lives. LoadTemplate consults three maps in turn: finished templates, ones
 * still being read, and failed paths. DataLoader receives this object too, so a template that
 * places another can come back here while the first is unfinished. Plain text is read anew on each
 * request.
 */
#include "engine/core/Resources.h"

#include "engine/core/DataLoader.h"
#include "engine/io/DataFile.h"
#include "engine/io/Log.h"

#include <algorithm>

namespace engine {

Resources::Resources(World& world, std::filesystem::path dataFolder)
    : world_(world), folder_(std::move(dataFolder) / "resources") {}

Resources::~Resources() = default;

// The loop runs while start <= size so that a trailing slash is caught: for "a/b/" start reaches
// 4, the size, and the last part is empty. Dots are refused only as a whole part, so "..a" passes.
bool Resources::IsSafePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return path.find('\0') == std::string_view::npos;
}

bool Resources::HasTemplate(std::string_view path) const {
  if (!IsSafePath(path)) return false;
  std::error_code error;
  return std::filesystem::is_regular_file(folder_ / (std::string(path) + ".json"), error);
}

const SceneObject* Resources::LoadTemplate(std::string_view path) {
  if (auto it = templates_.find(path); it != templates_.end()) return it->second.get();
  if (auto it = loading_.find(path); it != loading_.end()) {
    // Null until the root has been read: the template is being placed inside itself, and
    // reading it again would never end.
    if (it->second == nullptr) Log::Error("resources: the template '{}' places itself", path);
    return it->second;
  }
  // A failed path stays failed for the life of this object, so its error is logged once and a file
  // added later is not noticed.
  if (failed_.count(path)) return nullptr;
  std::string key(path);
  if (!IsSafePath(path)) {
    Log::Error("resources: '{}' is not a valid resource path", path);
    failed_[key] = true;
    return nullptr;
  }
  auto text = ReadFileBytes(folder_ / (key + ".json"));
  if (!text) {
    Log::Error("resources: no template at '{}'", path);
    failed_[key] = true;
    return nullptr;
  }
  loading_[key] = nullptr;
  DataLoader loader(world_, *this);
  // The callback publishes the root while its contents are still loading, so nested requests for
  // the same path get that pointer instead of null.
  SceneObjectPtr root = loader.LoadTemplate(*text, "resources/" + key + ".json",
                                            [this, &key](SceneObject* object) { loading_[key] = object; });
  // Erased on success and failure alike, since the raw pointer must not outlive a failed load.
  loading_.erase(key);
  if (!root) {
    failed_[key] = true;
    return nullptr;
  }
  // The walk must include inactive objects: the fresh root is neither active nor marked yet, so it
  // would otherwise be skipped.
  root->ForEachInTree([](const SceneObject& o) { const_cast<SceneObject&>(o).isTemplate_ = true; });
  return templates_.emplace(key, std::move(root)).first->second.get();
}

std::optional<std::string> Resources::LoadText(std::string_view path) const {
  if (!IsSafePath(path)) {
    Log::Error("resources: '{}' is not a valid resource path", path);
    return std::nullopt;
  }
  std::string base(path);
  for (const char* extension : {"", ".txt", ".json", ".csv"}) {
    if (auto text = ReadFileBytes(folder_ / (base + extension))) return text;
  }
  return std::nullopt;
}

std::vector<std::string> Resources::TemplatePaths() const {
  std::vector<std::string> paths;
  std::error_code error;
  if (!std::filesystem::is_directory(folder_, error)) return paths;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_, error)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    std::string relative = std::filesystem::relative(entry.path(), folder_).generic_string();
    // Drops the 5 characters of ".json": "ui/menu.json" becomes "ui/menu", the form LoadTemplate
    // takes.
    paths.push_back(relative.substr(0, relative.size() - 5));
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

}  // namespace engine

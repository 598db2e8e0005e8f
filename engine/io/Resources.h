#pragma once
/// Object templates and text assets by resource path, from data/resources/.
/// Templates are inert trees, loaded once; the same path always yields the same template.

#include "engine/core/SceneObject.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class World;

class Resources {
 public:
  Resources(World& world, std::filesystem::path dataFolder);
  ~Resources();

  /// The template at a resource path ("Prefabs/Main Door"), or null with a log line
  /// when it is missing or broken. A failed path is not retried.
  const SceneObject* LoadTemplate(std::string_view path);
  /// The template's root component of type T, or null.
  template <typename T>
  const T* LoadTemplateComponent(std::string_view path) {
    const SceneObject* root = LoadTemplate(path);
    return root ? root->GetComponent<T>() : nullptr;
  }
  /// True when a template file exists at the path (without loading it).
  bool HasTemplate(std::string_view path) const;
  /// A text asset: data/resources/<path> as given, or with .txt, .json or .csv added.
  std::optional<std::string> LoadText(std::string_view path) const;
  /// Every template path under data/resources (for the content checker).
  std::vector<std::string> TemplatePaths() const;

  /// A resource path is a relative path of plain names: no "..", no absolute paths.
  static bool IsSafePath(std::string_view path);

 private:
  World& world_;
  std::filesystem::path folder_;
  std::map<std::string, SceneObjectPtr, std::less<>> templates_;
  std::map<std::string, SceneObject*, std::less<>> loading_;  // templates being read (null until the root is read)
  std::map<std::string, bool, std::less<>> failed_;
};

}  // namespace engine

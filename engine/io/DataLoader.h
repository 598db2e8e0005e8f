#pragma once
/// Reads scene and template files (JSON) into object trees through the reflection registry.
///
/// An object is {"name", "active", "transform", "components": [{"type", fields...}],
/// "children": [...]}. A field that references another object of the same file is
/// {"ref": "path/of/object"} (with "component": "Type" for a component reference); paths start
/// at the file's top: in a template the root itself is "" and its children are named from
/// there, in a scene the first name is a root object. {"template": "Resource/Path"} refers to
/// another template. An object may instead place a template: {"template": "Path", "name",
/// "active", "transform", "components": [overrides or additions], "children": [additions],
/// "overrides": [{"path": "Child/Path", "type": "Type", fields...}]}.
/// A broken file is one clear error per problem naming file, object path and field; the file
/// then yields nothing. Nothing is half-loaded and nothing crashes.

#include "engine/core/SceneObject.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;
class Resources;

class DataLoader {
 public:
  DataLoader(World& world, Resources& resources) : world_(world), resources_(resources) {}

  /// The inert root objects of a scene document, or nothing (errors logged).
  std::optional<std::vector<SceneObjectPtr>> LoadScene(std::string_view text, const std::string& fileLabel);
  /// The inert root object of a template document, or null (errors logged). `registerAs`,
  /// when given, is called with the root before references are resolved, so that a template
  /// that refers to itself resolves to the same object.
  SceneObjectPtr LoadTemplate(std::string_view text, const std::string& fileLabel,
                              const std::function<void(SceneObject*)>& registerAs = {});
  /// The errors of the last load, each naming file, object path and field.
  const std::vector<std::string>& LastErrors() const { return lastErrors_; }

 private:
  struct FileState;
  SceneObjectPtr ReadObject(const Json& j, SceneObject* parent, FileState& state, const std::string& path);
  void ReadComponents(const Json& list, SceneObject& object, FileState& state, const std::string& path, bool overriding);
  void ApplyFields(Component& component, const Json& j, FileState& state, const std::string& path);
  bool Finish(FileState& state, const std::vector<SceneObject*>& roots);

  World& world_;
  Resources& resources_;
  std::vector<std::string> lastErrors_;
};

}  // namespace engine

#pragma once
/// Reads scene and template files (JSON) into object trees through the type registry and the
/// field codecs (engine/core/FieldCodecs.h).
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
/// then yields nothing. Nothing is half-loaded and nothing crashes: a file that is not a
/// strict JSON document (engine/io/DataFile.h) or nests objects deeper than
/// kMaxObjectDepth is refused as a whole.

#include "engine/core/SceneObject.h"
#include "engine/fwd.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class DataLoader {
 public:
  /// How deep objects may nest in one file (a root is at depth 1). Deeper trees are refused:
  /// every level is a step of recursion here and in the scene graph.
  static constexpr int kMaxObjectDepth = 100;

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
  SceneObjectPtr ReadObject(const Json& j, FileState& state, int depth);
  void ReadChildren(const Json& list, SceneObject& object, FileState& state, int depth);
  void ReadOverrides(const Json& list, SceneObject& object, FileState& state);
  void ReadComponents(const Json& list, SceneObject& object, FileState& state, bool overriding);
  // `overriding`: a component of the type already on the object takes the fields;
  // `isOverrideEntry`: the entry's "path" names the object, it is no field.
  void ReadComponent(const Json& entry, SceneObject& object, FileState& state, bool overriding, bool isOverrideEntry);
  void ApplyFields(Component& component, const Json& j, FileState& state, bool isOverrideEntry);
  bool Finish(FileState& state, const std::vector<SceneObject*>& roots);

  World& world_;
  Resources& resources_;
  std::vector<std::string> lastErrors_;
};

}  // namespace engine

#pragma once
/// Copies of object trees: instantiation of templates (or of any object) and the inert copies
/// the data loader places. A copy takes the serialized fields of the original and nothing
/// else (every other member keeps its constructor value); references that point inside the
/// copied tree are remapped to the copies, references outside keep their target. Templates
/// themselves are loaded by path through Resources.

#include "engine/core/SceneObject.h"
#include "engine/fwd.h"

#include <unordered_map>
#include <vector>

namespace engine {

/// Maps the objects and components of a tree to their copies while copying it.
class CopyContext {
 public:
  void MapObject(const SceneObject* original, SceneObject* copy) { objects_[original] = copy; }
  void MapComponent(const Component* original, Component* copy) { components_[original] = copy; }
  /// The copy of an object inside the copied tree, or the original when it lies outside.
  SceneObject* Remap(SceneObject* original) const;
  Component* Remap(Component* original) const;

 private:
  std::unordered_map<const SceneObject*, SceneObject*> objects_;
  std::unordered_map<const Component*, Component*> components_;
};

class Templates {
 public:
  Templates(World& world, Scenes& scenes) : world_(world), scenes_(scenes) {}
  Templates(const Templates&) = delete;
  Templates& operator=(const Templates&) = delete;

  /// A copy of a tree with its serialized fields and no hooks run, owned by the caller.
  SceneObjectPtr CopyInert(const SceneObject& original);
  /// A live copy under `parent`, or at the root of the loaded scene; its creation and enable
  /// hooks have run on return. Null (with an error) when `parent` is part of a template.
  SceneObject* Instantiate(const SceneObject& original, SceneObject* parent);

 private:
  // Builds the objects and components of the copy; `pairs` receives original and copy of
  // every component, whose fields are copied once the whole tree exists.
  SceneObjectPtr CopyTree(const SceneObject& original, CopyContext& context, std::vector<Component*>& pairs);

  World& world_;
  Scenes& scenes_;
};

}  // namespace engine

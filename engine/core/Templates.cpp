/*
 * Copies a tree of scene objects in two passes. The first builds the objects and components and
 * records each original with its copy in a CopyContext; the second copies fields through that
 * context, which swaps references into the tree for their copies. Instantiate then attaches the
 * finished copy and only afterwards refreshes its active state, so hooks see complete fields and a
 * placed object.
 */
#include "engine/core/Templates.h"

#include "engine/core/Reflection.h"
#include "engine/core/Scenes.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"

namespace engine {

SceneObject* CopyContext::Remap(SceneObject* original) const {
  auto it = objects_.find(original);
  return it == objects_.end() ? original : it->second;
}

Component* CopyContext::Remap(Component* original) const {
  auto it = components_.find(original);
  return it == components_.end() ? original : it->second;
}

SceneObjectPtr Templates::CopyTree(const SceneObject& original, CopyContext& context, std::vector<Component*>& pairs) {
  SceneObjectPtr copy(new SceneObject(&world_, original.name_));
  copy->activeSelf_ = original.activeSelf_;
  copy->transform_.SetLocalPosition(original.transform_.LocalPosition());
  copy->transform_.SetLocalRotation(original.transform_.LocalRotation());
  copy->transform_.SetLocalScale(original.transform_.LocalScale());
  context.MapObject(&original, copy.get());
  for (const auto& component : original.components_) {
    const TypeInfo& type = component->GetTypeInfo();
    Component* fresh = type.Create();
    // A component that cannot be created enters neither the context nor `pairs`; the rest of the
    // tree is still copied.
    if (fresh == nullptr) {
      Log::Error("cannot copy a component of type '{}' on '{}'", type.Name(), original.Path());
      continue;
    }
    copy->AttachInert(fresh, type, component->Enabled());
    context.MapComponent(component.get(), fresh);
    // Flat list, original then copy: two components give o0, c0, o1, c1, read back at i = 0 and 2.
    pairs.push_back(component.get());
    pairs.push_back(fresh);
  }
  for (const auto& child : original.children_) copy->AddChild(CopyTree(*child, context, pairs));
  return copy;
}

SceneObjectPtr Templates::CopyInert(const SceneObject& original) {
  CopyContext context;
  std::vector<Component*> pairs;
  SceneObjectPtr copy = CopyTree(original, context, pairs);
  // Fields are copied once every object of the copy exists, so references can be remapped.
  for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
    const Component& source = *pairs[i];
    Component& target = *pairs[i + 1];
    const TypeInfo& type = source.GetTypeInfo();
    type.RunBeforeStore(source);
    type.ForEachField([&](const MemberField<Component>& field) { field.copy(target, source, context); });
    // Runs pair by pair, so components later in the list do not have their copied fields yet.
    type.RunAfterRestore(target);
  }
  return copy;
}

SceneObject* Templates::Instantiate(const SceneObject& original, SceneObject* parent) {
  if (parent != nullptr && parent->isTemplate_) {
    Log::Error("cannot instantiate '{}' inside a template", original.name_);
    return nullptr;
  }
  SceneObjectPtr owned = CopyInert(original);
  SceneObject* copy = owned.get();
  if (parent != nullptr) {
    parent->AddChild(std::move(owned));
  } else {
    scenes_.AddRoot(std::move(owned));
  }
  // Hooks run by the refresh must find this world as the current one.
  WorldScope scope(world_);
  copy->RefreshActiveInHierarchy();
  return copy;
}

}  // namespace engine

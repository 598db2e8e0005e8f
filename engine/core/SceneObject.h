#pragma once
/// A named object of the scene graph: parent, ordered children, active state, transform and
/// an ordered list of components. Objects own their children and components.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene;
class World;
class SceneObject;

struct SceneObjectDeleter {
  void operator()(SceneObject* object) const;
};
using SceneObjectPtr = std::unique_ptr<SceneObject, SceneObjectDeleter>;
using ComponentPtr = std::unique_ptr<Component, ComponentDeleter>;

class SceneObject : public Object {
 public:
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  bool ActiveSelf() const { return activeSelf_; }
  /// Active itself and every ancestor active; templates are never active in the hierarchy.
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  /// Changes the active state; enable and disable hooks run before this returns.
  void SetActive(bool active);

  Transform& GetTransform() { return transform_; }
  const Transform& GetTransform() const { return transform_; }

  /// The parent, or null for a root object.
  SceneObject* Parent() const { return parent_; }
  /// Moves this object under a new parent (null: a root of the parent's scene). The world
  /// position and rotation are kept when `keepWorldPosition` is true. Takes effect at once.
  void SetParent(SceneObject* parent, bool keepWorldPosition = true);
  int ChildCount() const { return static_cast<int>(children_.size()); }
  /// The child at a position, or null outside the children.
  SceneObject* GetChild(int index) const;
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  /// A descendant by a path of names ("Arm/Hand 2"), or null.
  SceneObject* FindChild(std::string_view path) const;
  /// True when `ancestor` is this object or one of its ancestors.
  bool IsChildOf(const SceneObject& ancestor) const;
  /// This object's path of names from its root ("Root/Child").
  std::string Path() const;
  SceneObject& Root();

  World* GetWorld() const { return world_; }
  /// The scene this object's root belongs to (null for templates and detached trees).
  Scene* GetScene() const;
  /// Part of an inert template: no hooks run on it and it is never found in the scene.
  bool IsTemplate() const { return isTemplate_; }

  /// Adds a component; if the object is active its creation and enable hooks run at once.
  template <typename T, typename... Args>
  T* AddComponent(Args&&... args);
  /// Adds a component of a reflected type by data name (null for unknown or abstract types).
  Component* AddComponent(const TypeInfo& type);

  const std::vector<ComponentPtr>& Components() const { return components_; }
  /// The first component that is a T (base classes count), or null.
  template <typename T>
  T* GetComponent() const;
  template <typename T>
  std::vector<T*> GetComponents() const;
  /// The first T on this object or below, depth first, this object first.
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  /// Every T on this object and below, depth first, this object first. With
  /// `immediateChildrenOnly` only the components of direct children are listed.
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false, bool immediateChildrenOnly = false) const;
  /// The nearest T on this object or an ancestor.
  template <typename T>
  T* GetComponentInParent() const;

  /// Calls the named method on every component of this object whose type has it, in component
  /// order; returns how many were called. No receiver is not an error.
  int SendMessage(std::string_view method, const std::any& argument = {}) const;

  /// Depth-first walk over this object and its descendants, this object first.
  template <typename F>
  void ForEachInTree(F&& visit, bool includeInactive = true) const;


 private:
  ~SceneObject() override;

  friend class World;
  friend class Scene;
  friend class Transform;
  friend class DataLoader;
  friend class Resources;
  friend class Component;
  friend struct SceneObjectDeleter;

  SceneObject(World* world, std::string name);

  void AttachComponent(Component* component, const TypeInfo& type);
  /// Attaches without running hooks (data loading and template copies).
  void AttachInert(Component* component, const TypeInfo& type, bool enabled);
  void RefreshActiveInHierarchy();
  void ActivateComponent(Component& component);
  void DeactivateComponent(Component& component);
  void ApplyActiveChange(bool nowActive);
  bool ParentActive() const;

  World* world_;
  std::string name_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool isTemplate_ = false;
  bool keptAlive_ = false;
  SceneObject* parent_ = nullptr;
  Scene* scene_ = nullptr;  // set on roots only
  Transform transform_;
  std::vector<ComponentPtr> components_;
  std::vector<SceneObjectPtr> children_;
};

// ---------------------------------------------------------------------------------------------

template <typename T, typename... Args>
T* SceneObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  T* component = new T(std::forward<Args>(args)...);
  AttachComponent(component, TypeInfoOf<T>());
  return component;
}

template <typename T>
T* SceneObject::GetComponent() const {
  for (const auto& c : components_) {
    if (auto typed = dynamic_cast<T*>(c.get())) return typed;
  }
  return nullptr;
}

template <typename T>
std::vector<T*> SceneObject::GetComponents() const {
  std::vector<T*> found;
  for (const auto& c : components_) {
    if (auto typed = dynamic_cast<T*>(c.get())) found.push_back(typed);
  }
  return found;
}

template <typename F>
void SceneObject::ForEachInTree(F&& visit, bool includeInactive) const {
  if (!includeInactive && !(activeInHierarchy_ || (isTemplate_ && activeSelf_))) return;
  visit(*this);
  for (const auto& child : children_) child->ForEachInTree(visit, includeInactive);
}

template <typename T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
  T* found = nullptr;
  ForEachInTree(
      [&](const SceneObject& o) {
        if (!found) found = o.GetComponent<T>();
      },
      includeInactive);
  return found;
}

template <typename T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive, bool immediateChildrenOnly) const {
  std::vector<T*> found;
  if (immediateChildrenOnly) {
    for (const auto& child : children_) {
      if (!includeInactive && !(child->activeInHierarchy_ || (child->isTemplate_ && child->activeSelf_))) continue;
      for (T* c : child->GetComponents<T>()) found.push_back(c);
    }
    return found;
  }
  ForEachInTree(
      [&](const SceneObject& o) {
        for (T* c : o.GetComponents<T>()) found.push_back(c);
      },
      includeInactive);
  return found;
}

template <typename T>
T* SceneObject::GetComponentInParent() const {
  for (const SceneObject* o = this; o != nullptr; o = o->parent_) {
    if (T* c = o->GetComponent<T>()) return c;
  }
  return nullptr;
}

}  // namespace engine

#include "engine/core/Reflection.h"

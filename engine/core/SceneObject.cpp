/*
 * Implements the scene tree: ownership links, cached active state, components and message
 * delivery. Each attached object is owned by one list, its parent's children or its scene's roots,
 * and moving it means taking the pointer out with Detach and handing it to AddChild or AttachRoot.
 * Those helpers change links alone, so callers follow them with RefreshActiveInHierarchy, which
 * updates the cached flag and passes changes to the Lifecycle. Hooks can alter the tree, so loops
 * that run them walk snapshots of Refs and check each entry again.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Lifecycle.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scenes.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"

#include <algorithm>

namespace engine {

// The destructor is private, so the owning pointers reach it through this befriended type.
void SceneObjectDeleter::operator()(SceneObject* object) const { delete object; }

SceneObject::SceneObject(World* world, std::string name)
    : world_(world), name_(std::move(name)), transform_(*this) {}

// Children go before components so that a component's destructor never sees a half-torn tree
// below it; no hooks run here (the world ran them before freeing).
SceneObject::~SceneObject() {
  children_.clear();
  components_.clear();
}

Lifecycle& SceneObject::GetLifecycle() const { return world_->lifecycle_; }

// --- tree links ---------------------------------------------------------------------------------

void SceneObject::AddChild(SceneObjectPtr child) {
  // Only the links change here. The scene pointer is cleared because it belongs to roots; GetScene
  // finds it by walking up.
  child->parent_ = this;
  child->scene_ = nullptr;
  children_.push_back(std::move(child));
}

void SceneObject::AttachRoot(SceneObjectPtr object, Scene& scene) {
  object->parent_ = nullptr;
  object->scene_ = &scene;
  scene.roots_.push_back(std::move(object));
}

// Hands ownership to the caller, so dropping the result deletes the object with its subtree. Null
// means that no parent or scene owns it.
SceneObjectPtr SceneObject::Detach() {
  std::vector<SceneObjectPtr>* siblings = nullptr;
  if (parent_ != nullptr) {
    siblings = &parent_->children_;
  } else if (scene_ != nullptr) {
    siblings = &scene_->roots_;
  } else {
    return nullptr;
  }
  // From the back: teardown takes the last root first.
  auto it = std::find_if(siblings->rbegin(), siblings->rend(), [this](const SceneObjectPtr& p) { return p.get() == this; });
  if (it == siblings->rend()) return nullptr;
  SceneObjectPtr self = std::move(*it);
  // A reverse iterator's base is one element further on. For B in [A, B, C], it.base() is C and
  // std::next(it).base() is B, the one to erase.
  siblings->erase(std::next(it).base());
  parent_ = nullptr;
  scene_ = nullptr;
  return self;
}

ComponentPtr SceneObject::DetachComponent(Component& component) {
  auto it = std::find_if(components_.begin(), components_.end(), [&](const ComponentPtr& p) { return p.get() == &component; });
  if (it == components_.end()) return nullptr;
  ComponentPtr owned = std::move(*it);
  components_.erase(it);
  return owned;
}

// --- queries ------------------------------------------------------------------------------------

Scene* SceneObject::GetScene() const {
  const SceneObject* root = this;
  while (root->parent_ != nullptr) root = root->parent_;
  return root->scene_;
}

SceneObject& SceneObject::Root() {
  SceneObject* root = this;
  while (root->parent_ != nullptr) root = root->parent_;
  return *root;
}

// Counts the object itself, which lets SetParent refuse both itself and its descendants with one
// test.
bool SceneObject::IsChildOf(const SceneObject& ancestor) const {
  for (const SceneObject* o = this; o != nullptr; o = o->parent_) {
    if (o == &ancestor) return true;
  }
  return false;
}

std::string SceneObject::Path() const {
  return parent_ == nullptr ? name_ : parent_->Path() + "/" + name_;
}

SceneObject* SceneObject::GetChild(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)].get();
}

// Returns 0 for an object without an owner as well, so 0 does not prove that it is first in a
// list.
int SceneObject::SiblingIndex() const {
  const std::vector<SceneObjectPtr>* siblings = nullptr;
  if (parent_ != nullptr) {
    siblings = &parent_->children_;
  } else if (scene_ != nullptr) {
    siblings = &scene_->roots_;
  }
  if (siblings == nullptr) return 0;
  for (std::size_t i = 0; i < siblings->size(); ++i) {
    if ((*siblings)[i].get() == this) return static_cast<int>(i);
  }
  return 0;
}

void SceneObject::SetSiblingIndex(int index) {
  std::vector<SceneObjectPtr>* siblings = nullptr;
  if (parent_ != nullptr) {
    siblings = &parent_->children_;
  } else if (scene_ != nullptr) {
    siblings = &scene_->roots_;
  }
  if (siblings == nullptr) return;
  int from = SiblingIndex();
  // The index is the final position and is clamped to the list: with four siblings, -1 becomes 0
  // and 99 becomes 3. Moving A to 2 in [A, B, C, D] first leaves [B, C, D], then gives [B, C, A,
  // D].
  int to = std::clamp(index, 0, static_cast<int>(siblings->size()) - 1);
  if (from == to) return;
  SceneObjectPtr self = std::move((*siblings)[static_cast<std::size_t>(from)]);
  siblings->erase(siblings->begin() + from);
  siblings->insert(siblings->begin() + to, std::move(self));
}

// Each round cuts one name off the path: "Arm/Hand 2" looks for "Arm", then for "Hand 2" below it.
// The first child with a matching name is taken without backtracking, so a second "Arm" is not
// searched. An empty path yields this object.
SceneObject* SceneObject::FindChild(std::string_view path) const {
  const SceneObject* current = this;
  while (!path.empty() && current != nullptr) {
    std::size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    const SceneObject* next = nullptr;
    for (const auto& child : current->children_) {
      if (child->name_ == name) {
        next = child.get();
        break;
      }
    }
    current = next;
  }
  return const_cast<SceneObject*>(current);
}

// Below an inactive parent this only records the wish; hooks run once the combined state really
// changes.
void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActiveInHierarchy();
}

// A root counts as active below its scene. A tree without a scene is therefore inactive, which
// keeps hooks from running while it is being built.
bool SceneObject::ParentActive() const {
  if (parent_ != nullptr) return parent_->activeInHierarchy_;
  return scene_ != nullptr;
}

void SceneObject::RefreshActiveInHierarchy() {
  bool shouldBeActive = !isTemplate_ && activeSelf_ && ParentActive();
  // Children depend on this flag, so when it is unchanged the walk can stop here.
  if (shouldBeActive == activeInHierarchy_) return;
  // Stored before the hooks run, so that they read the new state and a nested SetActive compares
  // against it.
  activeInHierarchy_ = shouldBeActive;
  ApplyActiveChange(shouldBeActive);
  // Hooks may have re-parented or destroyed children: walk a snapshot and re-check each.
  std::vector<Ref<SceneObject>> children;
  children.reserve(children_.size());
  for (const auto& child : children_) children.emplace_back(child.get());
  for (const auto& ref : children) {
    SceneObject* child = ref.Get();
    if (child != nullptr && child->parent_ == this) child->RefreshActiveInHierarchy();
  }
}

void SceneObject::ApplyActiveChange(bool nowActive) {
  std::vector<Ref<Component>> components;
  components.reserve(components_.size());
  for (const auto& c : components_) components.emplace_back(c.get());
  for (const auto& ref : components) {
    Component* c = ref.Get();
    // Skips components that an earlier hook destroyed or took off this object.
    if (c == nullptr || c->owner_ != this) continue;
    if (nowActive) {
      if (!activeInHierarchy_) break;  // an earlier hook deactivated us again
      GetLifecycle().Activate(*c);
    } else {
      GetLifecycle().Deactivate(*c);
    }
  }
}

// Takes ownership of the raw pointer. The type is kept by address, so it must outlive the
// component.
void SceneObject::AttachInert(Component* component, const TypeInfo& type, bool enabled) {
  component->owner_ = this;
  component->world_ = world_;
  component->type_ = &type;
  component->enabled_ = enabled;
  components_.emplace_back(component);
}

void SceneObject::AttachComponent(Component* component, const TypeInfo& type) {
  AttachInert(component, type, true);
  // On an inactive object activation waits until RefreshActiveInHierarchy turns the object on.
  if (activeInHierarchy_) GetLifecycle().Activate(*component);
}

Component* SceneObject::AddComponent(const TypeInfo& type) {
  Component* component = type.Create();
  if (component == nullptr) {
    Log::Error("cannot add a component of the abstract type {} to '{}'", type.Name(), Path());
    return nullptr;
  }
  AttachComponent(component, type);
  return component;
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPosition) {
  if (parent == parent_ && (parent != nullptr || scene_ != nullptr)) return;
  if (parent != nullptr && parent->IsChildOf(*this)) {
    Log::Error("cannot move '{}' below its own descendant '{}'", Path(), parent->Path());
    return;
  }
  if (isTemplate_ || (parent != nullptr && parent->isTemplate_)) {
    Log::Error("cannot re-parent template objects ('{}')", Path());
    return;
  }
  // The world pose and the scene are read before Detach, because both depend on the parent links
  // that it clears.
  Vector3 position = transform_.Position();
  Quaternion rotation = transform_.Rotation();
  Vector3 scale = transform_.LossyScale();
  Scene* scene = GetScene();

  SceneObjectPtr self = Detach();
  if (!self) return;  // a detached tree under construction has no owner to move it from
  if (parent != nullptr) {
    parent->AddChild(std::move(self));
  } else {
    // An object taken from a tree that has no scene goes to the kept-alive scene.
    AttachRoot(std::move(self), scene != nullptr ? *scene : world_->KeptAliveScene());
  }

  if (keepWorldPosition) {
    transform_.SetPosition(position);
    transform_.SetRotation(rotation);
    Vector3 parentScale = parent_ ? parent_->transform_.LossyScale() : Vector3::One();
    // Divides out the new parent's scale per axis: world scale 4 below a parent of 2 gives local
    // scale 2. A zero parent axis gives 0 instead of a division by zero.
    transform_.SetLocalScale({parentScale.x != 0 ? scale.x / parentScale.x : 0,
                              parentScale.y != 0 ? scale.y / parentScale.y : 0,
                              parentScale.z != 0 ? scale.z / parentScale.z : 0});
  }
  // Comes last so that hooks see the new parent and the final transform.
  RefreshActiveInHierarchy();
}

// Works on a snapshot: components added by a receiver are not called in this round, and ones
// destroyed meanwhile are skipped and not counted.
int SceneObject::SendMessage(std::string_view method, const std::any& argument) const {
  std::vector<Ref<Component>> components;
  components.reserve(components_.size());
  for (const auto& c : components_) components.emplace_back(c.get());
  int delivered = 0;
  for (const auto& ref : components) {
    Component* c = ref.Get();
    if (c == nullptr || c->owner_ != this) continue;
    if (const MethodInfo* m = c->GetTypeInfo().FindMethod(method)) {
      m->call(*c, argument);
      ++delivered;
    }
  }
  return delivered;
}

}  // namespace engine

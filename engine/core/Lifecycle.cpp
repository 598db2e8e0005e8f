#include "engine/core/Lifecycle.h"

#include "engine/core/Reflection.h"
#include "engine/core/RoutineRunner.h"
#include "engine/core/Scenes.h"
#include "engine/core/Scheduler.h"
#include "engine/core/SceneObject.h"
#include "engine/io/Log.h"

#include <algorithm>
#include <utility>

namespace engine {
namespace {
using OrderKey = std::pair<int, std::uint64_t>;

// Execution order first, then creation order: reproducible runs without registration order.
OrderKey OrderOf(const Component& component) {
  return {component.GetTypeInfo().ExecutionOrder(), component.InstanceId()};
}

bool RunsBefore(const Component* a, const Component* b) { return OrderOf(*a) < OrderOf(*b); }

// How many times destroy hooks that keep creating objects are followed while a scene unloads.
constexpr int kTeardownRounds = 8;

// The update loops ask for a component's memory this many entries before they call its hook:
// the virtual call waits for the component's first bytes, and its hook reads the fields
// behind the engine's own, so the first two cache lines are asked for.
constexpr std::size_t kPrefetchAhead = 16;

void PrefetchComponent(const Component* component) {
  const char* bytes = reinterpret_cast<const char*>(component);
  __builtin_prefetch(bytes);
  __builtin_prefetch(bytes + 64);
}
}  // namespace

// --- the update lists ---------------------------------------------------------------------------

std::size_t Lifecycle::UpdateList::Find(const Component& component) const {
  const OrderKey wanted = OrderOf(component);
  auto it = std::lower_bound(keys.begin(), keys.end(), wanted,
                             [](const Key& k, const OrderKey& w) { return OrderKey{k.order, k.id} < w; });
  if (it == keys.end() || it->id != wanted.second) return keys.size();
  return static_cast<std::size_t>(it - keys.begin());
}

void Lifecycle::UpdateList::SetLive(Component& component, bool on) {
  const std::size_t i = Find(component);
  if (i < keys.size() && !keys[i].dropped) live[i] = on ? &component : nullptr;
}

void Lifecycle::UpdateList::Drop(const Component& component) {
  const std::size_t i = Find(component);
  if (i == keys.size() || keys[i].dropped) return;
  keys[i].dropped = true;
  live[i] = nullptr;
  dirty = true;
}

void Lifecycle::UpdateList::Compact() {
  if (!dirty) return;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i].dropped) continue;
    keys[kept] = keys[i];
    live[kept] = live[i];
    ++kept;
  }
  keys.resize(kept);
  live.resize(kept);
  dirty = false;
}

void Lifecycle::UpdateList::Merge(const std::vector<Component*>& started) {
  std::vector<Key> mergedKeys;
  std::vector<Component*> mergedLive;
  mergedKeys.reserve(keys.size() + started.size());
  mergedLive.reserve(keys.size() + started.size());
  std::size_t i = 0;
  for (Component* c : started) {
    const auto [order, id] = OrderOf(*c);
    for (; i < keys.size() && OrderKey{keys[i].order, keys[i].id} < OrderKey{order, id}; ++i) {
      if (keys[i].dropped) continue;
      mergedKeys.push_back(keys[i]);
      mergedLive.push_back(live[i]);
    }
    mergedKeys.push_back({order, id});
    mergedLive.push_back(c);
  }
  for (; i < keys.size(); ++i) {
    if (keys[i].dropped) continue;
    mergedKeys.push_back(keys[i]);
    mergedLive.push_back(live[i]);
  }
  keys = std::move(mergedKeys);
  live = std::move(mergedLive);
  dirty = false;
}

// --- hooks as activity changes ------------------------------------------------------------------

void Lifecycle::Activate(Component& component) {
  if (!component.created_) {
    component.created_ = true;
    component.OnCreate();
  }
  if (component.enabled_ && component.owner_->activeInHierarchy_ && component.IsAlive()) Enable(component);
}

void Lifecycle::Deactivate(Component& component) {
  Disable(component);
  routines_.Stop(component, std::nullopt);
}

void Lifecycle::Enable(Component& component) {
  if (component.enableHookRan_) return;
  component.enableHookRan_ = true;
  SetLive(component, !component.destroyRequested_);
  component.OnEnable();
  if (!component.started_) QueueStart(component);
}

void Lifecycle::Disable(Component& component) {
  if (!component.enableHookRan_) return;
  component.enableHookRan_ = false;
  SetLive(component, false);
  component.OnDisable();
}

void Lifecycle::DropHook(Component& component, Phase phase) { List(phase).Drop(component); }

void Lifecycle::SceneLoaded(const std::vector<Ref<Component>>& listeners, const std::string& sceneName) {
  for (const auto& ref : listeners) {
    if (Component* c = ref.Get(); c != nullptr && c->IsActiveAndEnabled()) c->OnSceneLoaded(sceneName);
  }
}

void Lifecycle::ApplicationPaused(const std::vector<Ref<Component>>& listeners, bool paused) {
  for (const auto& ref : listeners) {
    if (Component* c = ref.Get(); c != nullptr && c->IsActiveAndEnabled()) c->OnApplicationPause(paused);
  }
}

void Lifecycle::SetLive(Component& component, bool live) {
  if (!component.started_) return;  // it joins the lists when it starts
  for (UpdateList& list : lists_) list.SetLive(component, live);
}

void Lifecycle::QueueStart(Component& component) {
  if (component.startQueued_ || component.started_) return;
  component.startQueued_ = true;
  startQueue_.emplace_back(&component);
}

// --- frame stages -------------------------------------------------------------------------------

void Lifecycle::RunStartHooks() {
  std::vector<Ref<Component>> queue = std::move(startQueue_);
  startQueue_.clear();
  std::vector<Component*> ready;
  for (const auto& ref : queue) {
    Component* c = ref.Get();
    if (c == nullptr) continue;
    c->startQueued_ = false;
    // Not active now: it queues again when it next becomes active and enabled.
    if (!c->started_ && c->IsActiveAndEnabled() && !c->destroyRequested_) ready.push_back(c);
  }
  if (ready.empty()) return;
  std::sort(ready.begin(), ready.end(), RunsBefore);
  std::vector<Ref<Component>> refs(ready.begin(), ready.end());
  std::vector<Ref<Component>> started;
  for (const auto& ref : refs) {
    Component* c = ref.Get();
    // An earlier start hook may have deactivated or destroyed this one since the list was made.
    if (c == nullptr || c->started_ || !c->IsActiveAndEnabled() || c->destroyRequested_) continue;
    c->started_ = true;
    c->OnStart();
    if (ref) started.push_back(ref);
  }
  // Every component of the batch joins the lists, running or not as its state is now.
  std::vector<Component*> joining;
  for (const auto& ref : started) {
    Component* c = ref.Get();
    if (c == nullptr) continue;
    joining.push_back(c);
  }
  if (joining.empty()) return;
  for (UpdateList& list : lists_) {
    list.Merge(joining);
    for (Component* c : joining) {
      if (!c->enableHookRan_ || c->destroyRequested_) list.SetLive(*c, false);
    }
  }
}

template <typename Hook>
void Lifecycle::RunHooks(const std::vector<Component*>& live, Hook hook) {
  // Nothing joins a list during this loop (components join at the start stage), so neither
  // its length nor its storage changes; hooks that disable or destroy a component only null
  // its entry, which is read afresh each time.
  Component* const* entries = live.data();
  const std::size_t count = live.size();
  const std::size_t prefetched = count > kPrefetchAhead ? count - kPrefetchAhead : 0;
  std::size_t i = 0;
  for (; i < prefetched; ++i) {
    PrefetchComponent(entries[i + kPrefetchAhead]);
    if (Component* c = entries[i]) hook(*c);
  }
  for (; i < count; ++i) {
    if (Component* c = entries[i]) hook(*c);
  }
}

void Lifecycle::RunUpdates(Phase phase) {
  if (phase == Phase::Update) {
    RunHooks(List(phase).live, [](Component& c) { c.OnUpdate(); });
  } else {
    RunHooks(List(phase).live, [](Component& c) { c.OnLateUpdate(); });
  }
}

void Lifecycle::RunDestroyRequests() {
  while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
    std::vector<Ref<SceneObject>> objects = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (const auto& ref : objects) {
      if (SceneObject* o = ref.Get()) DestroyNow(*o);
    }
    std::vector<Ref<Component>> components = std::move(destroyComponentQueue_);
    destroyComponentQueue_.clear();
    for (const auto& ref : components) {
      if (Component* c = ref.Get()) DestroyComponentNow(*c);
    }
  }
}

void Lifecycle::CompactLists() {
  for (UpdateList& list : lists_) list.Compact();
}

// --- destruction --------------------------------------------------------------------------------

void Lifecycle::RequestDestroy(SceneObject& object) {
  if (object.destroyRequested_) return;
  if (object.isTemplate_) {
    Log::Error("templates cannot be destroyed ('{}')", object.name_);
    return;
  }
  object.destroyRequested_ = true;
  destroyQueue_.emplace_back(&object);
}

void Lifecycle::RequestDestroy(Component& component) {
  if (component.destroyRequested_) return;
  if (component.owner_->isTemplate_) {
    Log::Error("template components cannot be destroyed ('{}')", component.Name());
    return;
  }
  component.destroyRequested_ = true;
  SetLive(component, false);
  destroyComponentQueue_.emplace_back(&component);
}

void Lifecycle::DestroyNow(SceneObject& object) {
  Ref<SceneObject> ref(&object);
  // Hooks first, on a snapshot of the tree: disable hooks while the tree is still active,
  // then destroy hooks. Both may request more destruction or create objects.
  std::vector<Ref<Component>> components;
  object.ForEachInTree([&](const SceneObject& o) {
    for (const auto& c : o.components_) components.emplace_back(c.get());
  });
  for (const auto& c : components) {
    if (Component* live = c.Get(); live != nullptr && live->owner_->activeInHierarchy_) Disable(*live);
  }
  for (const auto& c : components) {
    if (Component* live = c.Get(); live != nullptr && live->created_) {
      live->created_ = false;  // never twice
      live->OnDestroy();
    }
  }
  if (!ref) return;
  TearDown(object);
}

void Lifecycle::DestroyComponentNow(Component& component) {
  Ref<Component> ref(&component);
  if (component.owner_->activeInHierarchy_) Disable(component);
  if (ref && component.created_) {
    component.created_ = false;
    component.OnDestroy();
  }
  if (!ref) return;
  Forget(component);
  ComponentPtr owned = component.owner_->DetachComponent(component);
}

void Lifecycle::TearDown(SceneObject& object) {
  object.ForEachInTree([this](const SceneObject& o) {
    for (const auto& c : o.components_) Forget(*c);
  });
  // Freed here, children first; routines of its components die with their life tokens.
  SceneObjectPtr owned = object.Detach();
}

void Lifecycle::Forget(Component& component) {
  for (UpdateList& list : lists_) list.Drop(component);
  scheduler_.Forget(component);
}

void Lifecycle::DestroyRoots(std::initializer_list<Scene*> scenes, std::string_view doing) {
  // The last root goes first. A root that a hook moved to another scene (kept alive) is spared.
  for (int round = 0; round < kTeardownRounds; ++round) {
    bool any = false;
    for (Scene* scene : scenes) {
      if (scene == nullptr) continue;
      std::vector<Ref<SceneObject>> roots;
      for (const auto& root : scene->Roots()) roots.emplace_back(root.get());
      for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
        SceneObject* root = it->Get();
        if (root == nullptr || root->scene_ != scene) continue;
        any = true;
        DestroyNow(*root);
      }
    }
    if (!any) break;
  }
  for (Scene* scene : scenes) {
    if (scene == nullptr || scene->Roots().empty()) continue;
    Log::Warning("world: objects kept being created while {}; freed without hooks", doing);
    while (!scene->Roots().empty()) TearDown(*scene->Roots().back());
  }
}

void Lifecycle::Clear() {
  startQueue_.clear();
  destroyQueue_.clear();
  destroyComponentQueue_.clear();
  for (UpdateList& list : lists_) list = {};
}

}  // namespace engine

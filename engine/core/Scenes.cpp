/*
 * Keeps the scene table, the loaded scenes and the queued load requests of a world. Names are
 * checked against the table read at construction; Load and the async calls merely record a
 * request, which RunPendingLoads carries out, while Boot and LoadNow load within the call. Both
 * routes end in LoadFile, which parses first, then unloads what is being replaced, attaches the
 * new roots and activates them. Objects that must survive a change of scene sit in a separate
 * kept-alive scene that unloading does not touch.
 */
#include "engine/core/Scenes.h"

#include "engine/core/Clock.h"
#include "engine/core/DataLoader.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/io/DataFile.h"
#include "engine/io/Log.h"

#include <nlohmann/json.hpp>

namespace engine {
namespace {
constexpr const char* kTableLabel = "scenes/index.json";
}  // namespace

Scenes::Scenes(World& world, Lifecycle& lifecycle, Resources& resources, const Clock& clock,
               std::filesystem::path dataFolder)
    : world_(world), lifecycle_(lifecycle), resources_(resources), clock_(clock), dataFolder_(std::move(dataFolder)) {
  keptAlive_.name_ = "Kept Alive";
  ReadTable();
}

void Scenes::ReadTable() {
  if (dataFolder_.empty()) return;
  auto bytes = ReadFileBytes(dataFolder_ / "scenes" / "index.json");
  // A missing table is not reported here; Boot logs an error when the list is empty.
  if (!bytes) return;
  Json table;
  std::string error;
  if (!ParseDataDocument(*bytes, table, error)) {
    Log::Error("data: {}: {}", kTableLabel, error);
    return;
  }
  if (!table.is_array()) {
    Log::Error("data: {}: expected a list of scene names", kTableLabel);
    return;
  }
  for (const auto& entry : table) {
    std::string name;
    if (!entry.is_string()) {
      Log::Error("data: {}: every entry must be a scene name", kTableLabel);
    } else if (!Resources::IsSafePath(entry.get_ref<const std::string&>())) {
      // A scene name becomes a file path: it must stay inside the scenes folder.
      Log::Error("data: {}: '{}' is not a valid scene name", kTableLabel, entry.get_ref<const std::string&>());
    } else {
      name = entry.get<std::string>();
    }
    // An invalid entry is stored as an empty name so that later build indices do not shift: in
    // ["Menu", 5, "Level"], "Level" keeps index 2.
    names_.push_back(std::move(name));
  }
}

// Returns the table's own entry, so a name that is not listed does not get as far as a file path.
// Empty names are refused first, which keeps the placeholders of invalid entries from matching.
std::optional<std::string> Scenes::Resolve(std::string_view name) const {
  if (name.empty()) return std::nullopt;
  for (const auto& known : names_) {
    if (known == name) return known;
  }
  Log::Warning("world: there is no scene named '{}'", name);
  return std::nullopt;
}

bool Scenes::Boot() {
  if (names_.empty()) {
    Log::Error("world: no boot scene: {} lists no scenes", (dataFolder_ / "scenes" / "index.json").string());
    return false;
  }
  if (names_.front().empty()) {
    Log::Error("world: no boot scene: build index 0 of {} is not a valid scene name", kTableLabel);
    return false;
  }
  return LoadNow(names_.front());
}

// There is a single slot, so the last valid request before RunPendingLoads wins. An unknown name
// leaves an earlier request in place.
void Scenes::Load(std::string_view name) {
  if (auto resolved = Resolve(name)) pending_ = *resolved;
}

void Scenes::Load(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(names_.size()) || names_[static_cast<std::size_t>(buildIndex)].empty()) {
    Log::Warning("world: there is no scene with build index {}", buildIndex);
    return;
  }
  pending_ = names_[static_cast<std::size_t>(buildIndex)];
}

std::shared_ptr<SceneLoadOperation> Scenes::LoadAsync(std::string_view name) { return Request(name, false); }

std::shared_ptr<SceneLoadOperation> Scenes::LoadAdditiveAsync(std::string_view name) { return Request(name, true); }

// The operation is shared between the queue and the caller, who can watch its progress. The frame
// is noted so that the load cannot happen in the frame of the request.
std::shared_ptr<SceneLoadOperation> Scenes::Request(std::string_view name, bool additive) {
  auto resolved = Resolve(name);
  if (!resolved) return nullptr;
  auto operation = std::make_shared<SceneLoadOperation>();
  operation->sceneName_ = *resolved;
  operation->additive_ = additive;
  operation->requestedFrame_ = clock_.frameCount;
  pendingAsync_.push_back(operation);
  return operation;
}

// Skips the queue: the old scene's teardown and the new scene's hooks run before this returns.
bool Scenes::LoadNow(std::string_view name) {
  auto resolved = Resolve(name);
  if (!resolved) return false;
  WorldScope scope(world_);
  LoadFile(*resolved, false);
  return active_ && active_->name_ == *resolved;
}

void Scenes::LoadFile(const std::string& name, bool additive) {
  const std::string label = "scenes/" + name + ".json";
  auto text = ReadFileBytes(dataFolder_ / "scenes" / (name + ".json"));
  if (!text) {
    Log::Error("data: {}: cannot read the scene file", label);
    return;
  }
  DataLoader loader(world_, resources_);
  // Everything is parsed before anything is unloaded, so an unreadable or broken file leaves the
  // current scenes as they are.
  auto roots = loader.LoadScene(*text, label);
  if (!roots) {
    Log::Error("world: scene '{}' was not loaded", name);
    return;
  }

  // A normal load replaces every loaded scene: the old ones go first, with their hooks (the
  // active one last, so that what their hooks create in it goes too). An additive load keeps
  // them. Then the new scene comes alive root by root.
  auto scene = std::make_unique<Scene>();
  scene->name_ = name;
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (names_[i] == name) scene->buildIndex_ = static_cast<int>(i);
  }
  // Taken before the pointer moves into active_ or additive_; the scene itself stays at the same
  // address.
  Scene* target = scene.get();
  // With no active scene, an additive load falls through and becomes the active one.
  if (additive && active_) {
    additive_.push_back(std::move(scene));
  } else {
    UnloadAdditive("unloading a scene");
    if (active_) lifecycle_.DestroyRoots({active_.get()}, "unloading a scene");
    active_ = std::move(scene);
  }
  // All roots are attached before the first is activated, so hooks can find objects of roots that
  // come later. The Refs cover roots that an earlier hook destroys.
  std::vector<Ref<SceneObject>> placed;
  for (auto& root : *roots) {
    placed.emplace_back(root.get());
    SceneObject::AttachRoot(std::move(root), *target);
  }
  for (const auto& ref : placed) {
    if (SceneObject* root = ref.Get()) root->RefreshActiveInHierarchy();
  }

  // After-load callbacks on the long-lived objects.
  std::vector<Ref<Component>> listeners;
  // The listeners are gathered after the new scene's hooks have run, so objects which those hooks
  // moved to the kept-alive scene are told too. Inactive ones are left out.
  for (const auto& root : keptAlive_.roots_) {
    for (Component* c : root->GetComponentsInChildren<Component>(false)) listeners.emplace_back(c);
  }
  lifecycle_.SceneLoaded(listeners, name);
}

// Gives objects created before any load a scene to live in; the next normal load replaces it like
// any other.
Scene& Scenes::ActiveOrUntitled() {
  if (!active_) {
    active_ = std::make_unique<Scene>();
    active_->name_ = "Untitled";
  }
  return *active_;
}

SceneObject* Scenes::CreateObject(std::string name, SceneObject* parent) {
  if (parent != nullptr && parent->IsTemplate()) {
    Log::Error("cannot create '{}' inside a template", name);
    return nullptr;
  }
  SceneObjectPtr owned(new SceneObject(&world_, std::move(name)));
  SceneObject* object = owned.get();
  if (parent != nullptr) {
    parent->AddChild(std::move(owned));
  } else {
    AddRoot(std::move(owned));
  }
  // Needed because the attach helpers leave the active flag alone. Below an inactive parent the
  // new object stays inactive.
  object->RefreshActiveInHierarchy();
  return object;
}

void Scenes::AddRoot(SceneObjectPtr object) { SceneObject::AttachRoot(std::move(object), ActiveOrUntitled()); }

// Moves the whole tree, even when called on a child. Active state needs no refresh, since the root
// goes from one scene to another.
void Scenes::KeepAlive(SceneObject* object) {
  if (object == nullptr || object->IsTemplate()) return;
  SceneObject& root = object->Root();
  // Without a scene, Detach would return null and AttachRoot would dereference it.
  if (root.GetScene() == &keptAlive_ || root.GetScene() == nullptr) return;
  SceneObject::AttachRoot(root.Detach(), keptAlive_);
}

std::vector<Scene*> Scenes::Loaded() const {
  std::vector<Scene*> loaded;
  if (active_) loaded.push_back(active_.get());
  for (const auto& scene : additive_) loaded.push_back(scene.get());
  return loaded;
}

void Scenes::UnloadAdditive(std::string_view doing) {
  // Last loaded first, one scene at a time. The hooks that run here can only ask for loads,
  // which wait, so the list only shrinks.
  while (!additive_.empty()) {
    lifecycle_.DestroyRoots({additive_.back().get()}, doing);
    // Removed only after its hooks have run, so the scene still exists while its objects are torn
    // down.
    additive_.pop_back();
  }
}

// Visits the active scene, then additive scenes in load order, then kept-alive roots.
// FindActiveObject relies on this order to settle equal names.
void Scenes::ForEachRoot(const std::function<void(SceneObject&)>& visit) const {
  // By index: a visit may add roots.
  if (active_) {
    for (std::size_t i = 0; i < active_->roots_.size(); ++i) visit(*active_->roots_[i]);
  }
  for (std::size_t s = 0; s < additive_.size(); ++s) {
    const Scene& scene = *additive_[s];
    for (std::size_t i = 0; i < scene.roots_.size(); ++i) visit(*scene.roots_[i]);
  }
  for (std::size_t i = 0; i < keptAlive_.roots_.size(); ++i) visit(*keptAlive_.roots_[i]);
}

SceneObject* Scenes::FindActiveObject(std::string_view name) const {
  const SceneObject* found = nullptr;
  ForEachRoot([&](SceneObject& root) {
    // The walk cannot be cut short, so later roots are skipped once there is a match.
    if (found != nullptr) return;
    root.ForEachInTree(
        [&](const SceneObject& o) {
          if (found == nullptr && o.Name() == name) found = &o;
        },
        false);
  });
  return const_cast<SceneObject*>(found);
}

// Returns Refs so that a caller can run hooks over the list and notice components destroyed on the
// way.
std::vector<Ref<Component>> Scenes::ActiveComponents() const {
  std::vector<Ref<Component>> components;
  ForEachRoot([&](SceneObject& root) {
    for (Component* c : root.GetComponentsInChildren<Component>(false)) components.emplace_back(c);
  });
  return components;
}

void Scenes::RunPendingLoads() {
  if (pending_) {
    std::string name = std::move(*pending_);
    // Emptied before the load, so a hook that calls Load leaves its request for the next run
    // instead of having it wiped.
    pending_.reset();
    LoadFile(name, false);
  }
  // Taken out of the member first: the hooks of a load may ask for the next scene.
  std::vector<std::shared_ptr<SceneLoadOperation>> operations = std::move(pendingAsync_);
  pendingAsync_.clear();
  std::vector<std::shared_ptr<SceneLoadOperation>> waiting;
  for (auto& operation : operations) {
    // A request made in frame 7 waits at 0.9 during frame 7 and loads in frame 8.
    if (operation->requestedFrame_ < clock_.frameCount) {
      LoadFile(operation->sceneName_, operation->additive_);
      operation->progress_ = 1.0f;
      operation->done_ = true;
    } else {
      operation->progress_ = 0.9f;
      waiting.push_back(operation);
    }
  }
  // Older waiting requests go ahead of those made by hooks during this run, which keeps the order
  // of asking.
  waiting.insert(waiting.end(), pendingAsync_.begin(), pendingAsync_.end());
  pendingAsync_ = std::move(waiting);
}

void Scenes::CancelPendingLoads() {
  pending_.reset();
  pendingAsync_.clear();
}

}  // namespace engine

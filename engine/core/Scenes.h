#pragma once
/// The scenes of one world: the table of scene names by build index (data/scenes/index.json;
/// index 0 is the boot scene), the loaded scenes (the active one and those loaded beside it),
/// the kept-alive set that survives scene loads, and the loads themselves. `Load` takes effect
/// at the end of the frame, so it never tears down the code that asked for it; `LoadAsync`
/// completes in a later frame; `LoadAdditiveAsync` too, but keeps what is loaded and adds the
/// scene beside it; `LoadNow` is for tools and tests. A normal load destroys the objects of
/// every loaded scene with their hooks (the scenes loaded beside the active one first, the
/// last one first), brings the new ones alive root by root, then calls back the kept-alive
/// components; an additive load only brings its own objects alive and calls back.

#include "engine/core/SceneObject.h"
#include "engine/fwd.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Clock;

/// A loaded scene: its name, build index and root objects.
class Scene {
 public:
  const std::string& Name() const { return name_; }
  int BuildIndex() const { return buildIndex_; }
  const std::vector<SceneObjectPtr>& Roots() const { return roots_; }

 private:
  friend class Scenes;
  friend class SceneObject;
  std::string name_;
  int buildIndex_ = -1;
  std::vector<SceneObjectPtr> roots_;
};

/// An asynchronous scene load: done in a later frame, with progress from 0 to 1.
class SceneLoadOperation {
 public:
  bool IsDone() const { return done_; }
  float Progress() const { return progress_; }
  const std::string& SceneName() const { return sceneName_; }
  /// True for a load that adds its scene beside the loaded ones.
  bool IsAdditive() const { return additive_; }

 private:
  friend class Scenes;
  std::string sceneName_;
  float progress_ = 0;
  bool done_ = false;
  bool additive_ = false;
  std::uint64_t requestedFrame_ = 0;
};

class Scenes {
 public:
  /// Reads the scene table of `dataFolder` (none without a data folder). A name in the table
  /// must be a resource path: one that could leave the scenes folder is reported and its
  /// build index loads nothing.
  Scenes(World& world, Lifecycle& lifecycle, Resources& resources, const Clock& clock,
         std::filesystem::path dataFolder);
  Scenes(const Scenes&) = delete;
  Scenes& operator=(const Scenes&) = delete;

  /// Scene names by build index.
  const std::vector<std::string>& Names() const { return names_; }
  /// Loads the boot scene (build index 0) now; false when it cannot be loaded.
  bool Boot();
  /// Loads a scene at the end of the frame. An empty or unknown name loads nothing.
  void Load(std::string_view name);
  void Load(int buildIndex);
  /// Loads a scene in a later frame; null for an unknown name.
  std::shared_ptr<SceneLoadOperation> LoadAsync(std::string_view name);
  /// Loads a scene beside the loaded ones in a later frame, keeping them; null for an
  /// unknown name. With nothing loaded yet it becomes the active scene.
  std::shared_ptr<SceneLoadOperation> LoadAdditiveAsync(std::string_view name);
  /// Replaces the scene now; true when it was loaded.
  bool LoadNow(std::string_view name);

  /// The active scene (null before the first load or object); the scenes loaded beside it
  /// are in Loaded.
  Scene* Active() const { return active_.get(); }
  std::string ActiveName() const { return active_ ? active_->name_ : std::string(); }
  /// The loaded scenes: the active one, then those loaded beside it in load order.
  std::vector<Scene*> Loaded() const;
  /// The pseudo-scene holding kept-alive roots.
  Scene& KeptAlive() { return keptAlive_; }

  /// A new empty active object at the root of the loaded scene, or under `parent`.
  SceneObject* CreateObject(std::string name, SceneObject* parent);
  /// Makes `object` a root of the loaded scene (an "Untitled" one when none is loaded).
  void AddRoot(SceneObjectPtr object);
  /// Moves the root of `object` to the kept-alive set.
  void KeepAlive(SceneObject* object);
  /// The first active object with exactly this name, depth first, in the loaded scenes (in
  /// the order of Loaded) and then the kept-alive set.
  SceneObject* FindActiveObject(std::string_view name) const;
  /// Calls `visit` on every root of the loaded scenes and then of the kept-alive set.
  void ForEachRoot(const std::function<void(SceneObject&)>& visit) const;
  /// Every active component in the loaded scenes and the kept-alive set, depth first.
  std::vector<Ref<Component>> ActiveComponents() const;
  /// Destroys, with their hooks, the objects of the scenes loaded beside the active one, the
  /// last loaded first, and forgets those scenes (a normal load, quitting).
  void UnloadAdditive(std::string_view doing);

  /// End of frame: the pending load, then the asynchronous loads whose frame has come.
  void RunPendingLoads();
  /// Forgets every pending load (the world quits).
  void CancelPendingLoads();

 private:
  void ReadTable();
  std::optional<std::string> Resolve(std::string_view name) const;
  std::shared_ptr<SceneLoadOperation> Request(std::string_view name, bool additive);
  void LoadFile(const std::string& name, bool additive);
  Scene& ActiveOrUntitled();

  World& world_;
  Lifecycle& lifecycle_;
  Resources& resources_;
  const Clock& clock_;
  std::filesystem::path dataFolder_;
  std::vector<std::string> names_;  // an unusable name is kept empty, so indices stay
  std::unique_ptr<Scene> active_;
  std::vector<std::unique_ptr<Scene>> additive_;  // loaded beside the active one, in load order
  Scene keptAlive_;
  std::optional<std::string> pending_;
  std::vector<std::shared_ptr<SceneLoadOperation>> pendingAsync_;
};

}  // namespace engine

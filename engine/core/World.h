#pragma once
/// One running game: its scenes and kept-alive objects, clock, delayed calls, routines,
/// preferences, resources, random stream and per-world state of the game's subsystems.
/// Two worlds can run side by side (two devices in one test); game code reaches "its" world
/// through World::Current(), which is set while a world steps and inside a WorldScope.
///
/// One frame, in this order (game code may rely on it):
///   1. start hooks of components created before this frame (execution order, then creation)
///   2. OnUpdate of every active, enabled, started component (same order)
///   3. delayed calls that are due, by due time, then arming order
///   4. routines whose wait is over
///   5. OnLateUpdate (same order as updates)
///   6. end of frame: destruction requests are carried out (with disable and destroy hooks),
///      then a pending scene load happens and after-load callbacks run.
/// Destruction comes last so that nothing disappears from under the code of the frame.

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/io/Preferences.h"
#include "engine/io/Resources.h"
#include "engine/math/Random.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class Preferences;
class Resources;

/// A loaded scene: its name, build index and root objects.
class Scene {
 public:
  const std::string& Name() const { return name_; }
  int BuildIndex() const { return buildIndex_; }
  const std::vector<SceneObjectPtr>& Roots() const { return roots_; }

 private:
  friend class World;
  friend class SceneObject;
  std::string name_;
  int buildIndex_ = -1;
  std::vector<SceneObjectPtr> roots_;
};

/// The clock of a world. Headless worlds step a fixed real delta; delta is never 0.
struct Clock {
  float deltaTime = 0;          // scaled
  float unscaledDeltaTime = 0;  // real
  double time = 0;              // scaled seconds since the world started
  double unscaledTime = 0;
  std::uint64_t frameCount = 0; // frames begun so far; 0 before the first
  float timeScale = 1;
};

/// An asynchronous scene load: done in a later frame, with progress from 0 to 1.
class SceneLoadOperation {
 public:
  bool IsDone() const { return done_; }
  float Progress() const { return progress_; }
  const std::string& SceneName() const { return sceneName_; }

 private:
  friend class World;
  std::string sceneName_;
  float progress_ = 0;
  bool done_ = false;
  std::uint64_t requestedFrame_ = 0;
};

class World {
 public:
  struct Options {
    /// The data folder (scenes, resources, atlases, texts).
    std::filesystem::path dataFolder;
    /// The application's name, given by the program that runs the world. It names the
    /// application's folder under the user data folder ($XDG_DATA_HOME/<name>/, see
    /// UserData.h), where the world keeps the profile's preferences. Empty: the world keeps
    /// nothing on disk.
    std::string applicationName;
    /// The player profile whose preferences the world opens in that folder.
    std::string profile = "default";
    /// A preferences store to use instead of the profile's. Without one and without an
    /// application name the world's preferences live in memory.
    std::unique_ptr<Preferences> preferences;
    std::uint64_t seed = 1;
    /// Real seconds per frame when stepping headless.
    float fixedDelta = 1.0f / 60.0f;
  };

  explicit World(Options options);
  /// Quits if that has not happened yet.
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  /// The world whose code is running, or null.
  static World* Current();

  // --- scenes -------------------------------------------------------------------------------
  /// Scene names by build index, from data/scenes/index.json.
  const std::vector<std::string>& SceneNames() const { return sceneNames_; }
  /// Loads the boot scene (build index 0) now. Returns false when it cannot be loaded.
  bool Boot();
  /// Loads a scene at the end of the frame. An empty or unknown name loads nothing.
  void LoadScene(std::string_view name);
  void LoadScene(int buildIndex);
  /// Loads a scene in a later frame; the operation reports progress and completion.
  std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string_view name);
  /// Replaces the scene now (for tools and tests; game code uses LoadScene).
  bool LoadSceneImmediately(std::string_view name);
  /// The loaded scene (null before the first load).
  Scene* ActiveScene() const { return activeScene_.get(); }
  std::string ActiveSceneName() const;
  /// The pseudo-scene holding kept-alive roots.
  Scene& KeptAliveScene() { return keptAlive_; }

  // --- objects ------------------------------------------------------------------------------
  /// A new empty active object at the root of the loaded scene, or under `parent`.
  SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
  /// Copies a template (or any object) with its serialized fields; references inside the
  /// copied tree are remapped to the copies. Creation and enable hooks have run on return.
  SceneObject* Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
  /// Instantiates the object of a component and returns the copy's matching component.
  template <typename T>
  T* Instantiate(const T& original, SceneObject* parent = nullptr);
  /// A copy of a tree with its serialized fields and no hooks run (the data loader places
  /// template instances with it before a scene comes alive).
  SceneObjectPtr CopyInert(const SceneObject& original);
  /// Requests destruction at the end of the frame (the whole subtree).
  void Destroy(SceneObject* object);
  /// Requests destruction of one component at the end of the frame.
  void Destroy(Component* component);
  /// Keeps a root object (or the root of the given object) alive across scene loads.
  void KeepAlive(SceneObject* object);
  /// The first active object with exactly this name in the loaded scene or the kept-alive
  /// set, depth first; null when there is none.
  SceneObject* FindActiveObject(std::string_view name) const;
  /// Every active-and-enabled component of type T in the loaded scene and kept-alive set.
  template <typename T>
  std::vector<T*> FindActiveComponents() const;
  /// Calls `visit` on every root of the loaded scene and then of the kept-alive set.
  void ForEachRoot(const std::function<void(SceneObject&)>& visit) const;

  // --- frames -------------------------------------------------------------------------------
  /// Runs one frame with the fixed delta.
  void Step();
  /// Runs one frame with the given real delta (a window passes real time). Delta > 0.
  void Step(float realDelta);
  /// Runs frames until `frames` have run or Quit was requested.
  void Run(int frames);
  /// Asks the world to quit at the end of the frame; see Quit for what quitting does.
  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }
  /// Destroys everything, kept-alive objects included, running their hooks. Afterwards the
  /// world runs no more frames. Called during a frame, it waits for the end of that frame.
  void Quit();
  bool IsQuitting() const { return quitting_; }
  bool HasQuit() const { return quit_; }
  /// Tells every active component that the application goes to (true) or returns from the
  /// background.
  void PauseApplication(bool paused);

  const Clock& Time() const { return clock_; }
  void SetTimeScale(float scale);
  float FixedDelta() const { return fixedDelta_; }

  // --- services -----------------------------------------------------------------------------
  Preferences& GetPreferences() { return *preferences_; }
  Resources& GetResources() { return *resources_; }
  Random& GetRandom() { return random_; }
  const std::filesystem::path& DataFolder() const { return dataFolder_; }
  /// The application's folder under the user data folder; empty when the world keeps
  /// nothing on disk. Whatever the world writes for its user goes below it.
  const std::filesystem::path& UserDataFolder() const { return userDataFolder_; }

  /// Per-world state of a game subsystem (singleton caches, refusal flags...), created on
  /// first use and kept until the world is gone.
  template <typename T>
  T& State();

  // --- used by Component --------------------------------------------------------------------
  void ScheduleCall(Component& target, std::string_view method, float delay);
  void CancelCalls(const Component& target, std::optional<std::string_view> method);
  bool HasPendingCall(const Component& target, std::optional<std::string_view> method) const;
  void StartRoutine(Component& owner, std::string name, Routine routine);
  void StopRoutines(const Component& owner, std::optional<std::string_view> name);

 private:
  friend class SceneObject;
  friend class Component;
  friend class WorldScope;
  struct DelayedCall;
  struct RunningRoutine;

  void RunFrame(float realDelta);
  void RunStartHooks();
  void RunUpdates(bool late);
  void RunDelayedCalls();
  void RunRoutines();
  void RunEndOfFrame();
  void DestroyNow(SceneObject& object);
  void DestroyComponentNow(Component& component);
  void TearDown(SceneObject& object);
  void ForgetTornDown();
  void DestroyRoots(std::initializer_list<Scene*> scenes, std::string_view doing);
  void QueueStart(Component& component);
  void ComponentStopped(Component& component);
  bool ResumeRoutine(RunningRoutine& routine);
  void DoLoadScene(const std::string& name);
  void AddRoot(SceneObject* object, Scene& scene);
  SceneObjectPtr DetachRoot(SceneObject& object);
  SceneObjectPtr CopyTree(const SceneObject& original, CopyContext& context, std::vector<Component*>& created);
  void RunCreationHooks(SceneObject& root);
  std::optional<std::string> ResolveSceneName(std::string_view name) const;

  std::filesystem::path dataFolder_;
  std::filesystem::path userDataFolder_;
  std::unique_ptr<Preferences> preferences_;
  std::unique_ptr<Resources> resources_;
  Random random_;
  float fixedDelta_;
  Clock clock_;
  std::vector<std::string> sceneNames_;
  std::unique_ptr<Scene> activeScene_;
  Scene keptAlive_;
  std::optional<std::string> pendingScene_;
  std::vector<std::shared_ptr<SceneLoadOperation>> pendingAsync_;

  std::vector<Ref<Component>> startQueue_;
  std::vector<Component*> updaters_;
  std::vector<Component*> lateUpdaters_;
  std::vector<Component*> newUpdaters_;
  bool updatersDirty_ = false;
  std::unordered_set<Component*> tornDown_;  // freed since the update lists were last cleaned
  std::vector<Ref<SceneObject>> destroyQueue_;
  std::vector<Ref<Component>> destroyComponentQueue_;
  std::vector<std::shared_ptr<DelayedCall>> delayedCalls_;
  std::uint64_t nextCallSequence_ = 0;
  std::vector<std::shared_ptr<RunningRoutine>> routines_;
  bool quitRequested_ = false;
  bool inFrame_ = false;  // between the start hooks and the end of a frame
  bool quitting_ = false;
  bool quit_ = false;
  std::unordered_map<std::type_index, std::shared_ptr<void>> states_;
};

/// Makes a world the current one for a scope (tests that drive two worlds use it).
class WorldScope {
 public:
  explicit WorldScope(World& world);
  ~WorldScope();
  WorldScope(const WorldScope&) = delete;
  WorldScope& operator=(const WorldScope&) = delete;

 private:
  World* previous_;
};

// ---------------------------------------------------------------------------------------------

template <typename T>
T* World::Instantiate(const T& original, SceneObject* parent) {
  const SceneObject& source = original.GetSceneObject();
  std::size_t index = 0;
  while (index < source.Components().size() && source.Components()[index].get() != &original) ++index;
  SceneObject* copy = Instantiate(source, parent);
  if (copy == nullptr || index >= copy->Components().size()) return nullptr;
  return dynamic_cast<T*>(copy->Components()[index].get());
}

template <typename T>
std::vector<T*> World::FindActiveComponents() const {
  std::vector<T*> found;
  ForEachRoot([&](SceneObject& root) {
    for (T* c : root.GetComponentsInChildren<T>(false)) {
      if (c->IsActiveAndEnabled()) found.push_back(c);
    }
  });
  return found;
}

template <typename T>
T& World::State() {
  auto& slot = states_[std::type_index(typeid(T))];
  if (!slot) slot = std::make_shared<T>();
  return *static_cast<T*>(slot.get());
}

}  // namespace engine

#pragma once
/// One running game: the composition of the engine's modules for one world — its scenes and
/// kept-alive objects (Scenes), copies of templates (Templates), the lifecycle of components
/// (Lifecycle), delayed calls (Scheduler), routines (RoutineRunner) and the clock (Clock) —
/// with its preferences, resources, random stream and the per-world state of the game's
/// subsystems. Two worlds can run side by side (two devices in one test); game code reaches
/// "its" world through World::Current(), which is set while a world steps and inside a
/// WorldScope.
///
/// One frame, in this order (game code may rely on it):
///   1. input: the input passes (engine/input's router) deliver the pointer, key, text and
///      application events that arrived since the last frame
///   2. start hooks of components created before this frame (execution order, then creation)
///   3. OnUpdate of every active, enabled, started component (same order)
///   4. delayed calls that are due, by due time, then arming order
///   5. routines whose wait is over
///   6. OnLateUpdate (same order as updates)
///   7. the interface passes: engine/ui lays the widgets out and fills the UI draw list
///   8. the render passes: the window draws and keeps the frame's picture
///   9. end of frame: destruction requests are carried out (with disable and destroy hooks),
///      then a pending scene load happens and after-load callbacks run, then the asynchronous
///      loads asked for in an earlier frame, in request order (one asked for during this
///      stage waits for the next frame). A normal load replaces every loaded scene, those
///      loaded beside the active one included; an additive load keeps them and adds its scene
///      beside them, so it joins whatever the loads before it in the same frame left.
/// Input comes first so that the frame reacts to it; the interface comes after the late
/// updates so that it shows what the frame did; destruction comes last so that nothing
/// disappears from under the code of the frame.
///
/// Drawing: the window draws each frame at the render stage (engine/render/FrameRenderer:
/// the battlefield through the main camera, then the UI draw list of stage 7 over it), so the
/// picture shows the frame's state before its destructions; the headless backend draws only
/// when asked, between frames. Animators and particle systems step with the updates of stage 3
/// (animators with execution order 1000, after the game's own updates).
///
/// The calls below that belong to a module forward to it; World.cpp holds the frame and the
/// composition, the modules do the work.

#include "engine/core/Clock.h"
#include "engine/core/Component.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Resources.h"
#include "engine/core/RoutineRunner.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Scenes.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Templates.h"
#include "engine/io/Preferences.h"
#include "engine/math/Random.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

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

  // --- scenes (Scenes) ----------------------------------------------------------------------
  /// Scene names by build index, from data/scenes/index.json.
  const std::vector<std::string>& SceneNames() const { return scenes_.Names(); }
  /// Loads the boot scene (build index 0) now. Returns false when it cannot be loaded.
  bool Boot() { return scenes_.Boot(); }
  /// Loads a scene at the end of the frame. An empty or unknown name loads nothing.
  void LoadScene(std::string_view name) { scenes_.Load(name); }
  void LoadScene(int buildIndex) { scenes_.Load(buildIndex); }
  /// Loads a scene in a later frame; the operation reports progress and completion.
  std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string_view name) { return scenes_.LoadAsync(name); }
  /// Loads a scene beside the loaded ones in a later frame, keeping them (the next normal
  /// load replaces them all); the operation reports progress and completion. Null for an
  /// empty or unknown name.
  std::shared_ptr<SceneLoadOperation> LoadSceneAdditiveAsync(std::string_view name) {
    return scenes_.LoadAdditiveAsync(name);
  }
  /// Replaces the scene now (for tools and tests; game code uses LoadScene).
  bool LoadSceneImmediately(std::string_view name) { return scenes_.LoadNow(name); }
  /// The active scene (null before the first load); see LoadedScenes for the others.
  Scene* ActiveScene() const { return scenes_.Active(); }
  std::string ActiveSceneName() const { return scenes_.ActiveName(); }
  /// The loaded scenes: the active one, then those loaded beside it in load order.
  std::vector<Scene*> LoadedScenes() const { return scenes_.Loaded(); }
  /// The pseudo-scene holding kept-alive roots.
  Scene& KeptAliveScene() { return scenes_.KeptAlive(); }

  // --- objects (Scenes, Templates, Lifecycle) ----------------------------------------------
  /// A new empty active object at the root of the loaded scene, or under `parent`.
  SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr) {
    return scenes_.CreateObject(std::move(name), parent);
  }
  /// Copies a template (or any object) with its serialized fields; references inside the
  /// copied tree are remapped to the copies. Creation and enable hooks have run on return.
  SceneObject* Instantiate(const SceneObject& original, SceneObject* parent = nullptr) {
    return templates_.Instantiate(original, parent);
  }
  /// Instantiates the object of a component and returns the copy's matching component.
  template <typename T>
  T* Instantiate(const T& original, SceneObject* parent = nullptr);
  /// A copy of a tree with its serialized fields and no hooks run (the data loader places
  /// template instances with it before a scene comes alive).
  SceneObjectPtr CopyInert(const SceneObject& original) { return templates_.CopyInert(original); }
  /// Requests destruction at the end of the frame (the whole subtree).
  void Destroy(SceneObject* object);
  /// Requests destruction of one component at the end of the frame.
  void Destroy(Component* component);
  /// Keeps a root object (or the root of the given object) alive across scene loads.
  void KeepAlive(SceneObject* object) { scenes_.KeepAlive(object); }
  /// The first active object with exactly this name in the loaded scenes (the active one,
  /// then those loaded beside it) or the kept-alive set, depth first; null when there is none.
  SceneObject* FindActiveObject(std::string_view name) const { return scenes_.FindActiveObject(name); }
  /// Every active-and-enabled component of type T in the loaded scenes and kept-alive set.
  template <typename T>
  std::vector<T*> FindActiveComponents() const;
  /// Calls `visit` on every root of the loaded scenes and then of the kept-alive set.
  void ForEachRoot(const std::function<void(SceneObject&)>& visit) const { scenes_.ForEachRoot(visit); }

  // --- frames -------------------------------------------------------------------------------
  /// Runs one frame with the fixed delta.
  void Step() { RunFrame(clock_.FixedDelta()); }
  /// Runs one frame with the given real delta (a window passes real time). Delta > 0.
  void Step(float realDelta) { RunFrame(realDelta); }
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

  /// The stages of the frame at which the modules above the core run their passes.
  enum class FrameStage { Input, Interface, Render };
  /// Runs `pass` in every frame at `stage`, after the passes added there before it, for as
  /// long as the world lives (input, UI and rendering install theirs on first use).
  void AddFramePass(FrameStage stage, std::function<void()> pass);

  // --- time (Clock) -------------------------------------------------------------------------
  const Clock& Time() const { return clock_; }
  void SetTimeScale(float scale) { clock_.SetTimeScale(scale); }
  float FixedDelta() const { return clock_.FixedDelta(); }

  // --- services -----------------------------------------------------------------------------
  Preferences& GetPreferences() { return *preferences_; }
  Resources& GetResources() { return resources_; }
  Random& GetRandom() { return random_; }
  const std::filesystem::path& DataFolder() const { return dataFolder_; }
  /// The application's folder under the user data folder; empty when the world keeps
  /// nothing on disk. Whatever the world writes for its user goes below it.
  const std::filesystem::path& UserDataFolder() const { return userDataFolder_; }

  /// Per-world state of a game subsystem (singleton caches, refusal flags...), created on
  /// first use and kept until the world is gone.
  template <typename T>
  T& State();

  // --- used by Component (Scheduler, RoutineRunner) -----------------------------------------
  void ScheduleCall(Component& target, std::string_view method, float delay) {
    scheduler_.Schedule(target, method, delay);
  }
  void CancelCalls(const Component& target, std::optional<std::string_view> method) {
    scheduler_.Cancel(target, method);
  }
  bool HasPendingCall(const Component& target, std::optional<std::string_view> method) const {
    return scheduler_.IsPending(target, method);
  }
  void StartRoutine(Component& owner, std::string name, Routine routine) {
    routines_.Start(owner, std::move(name), std::move(routine));
  }
  void StopRoutines(const Component& owner, std::optional<std::string_view> name) { routines_.Stop(owner, name); }

 private:
  friend class SceneObject;  // reaches the lifecycle of its components

  void RunFrame(float realDelta);
  void RunFramePasses(FrameStage stage);

  // In construction order: each module is given the ones it works with.
  std::filesystem::path dataFolder_;
  std::filesystem::path userDataFolder_;
  std::unique_ptr<Preferences> preferences_;
  Random random_;
  Clock clock_;
  Resources resources_;
  Scheduler scheduler_;
  RoutineRunner routines_;
  Lifecycle lifecycle_;
  Scenes scenes_;
  Templates templates_;
  std::vector<std::function<void()>> framePasses_[3];  // by FrameStage
  bool quitRequested_ = false;
  bool inFrame_ = false;  // between the start hooks and the end of a frame
  bool quitting_ = false;
  bool quit_ = false;
  // Last, so that it goes first: game state may still refer to the engine's objects.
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

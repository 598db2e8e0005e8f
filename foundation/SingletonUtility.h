#pragma once
/// Finding or creating the game's long-lived services: a component on its own scene object,
/// kept alive across scene loads, found by a fixed object name or instantiated from the
/// template "Prefabs/<name>". Every cache and flag lives in the current world, so two worlds
/// have two sets of services.
///
/// The accessor of a singleton class is one line on top of `Shared`:
///
///     NotificationCenter* NotificationCenter::DefaultCenter() {
///       return SingletonUtility::Shared<NotificationCenter>(DefaultCenterName);
///     }
///     bool NotificationCenter::DefaultCenterCreated() { return SingletonUtility::IsCreated<NotificationCenter>(); }
///
/// A class that refuses re-creation once its shared instance is gone also calls
/// `SingletonUtility::NoteDestroyed(*this)` from its OnDestroy hook.

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

#include <string>
#include <string_view>

namespace velmorra {

/// The per-world cache of one singleton class.
template <typename ComponentType>
struct SingletonState {
  /// The shared instance (null until found or created, and once destroyed).
  engine::Ref<ComponentType> instance;
  /// Set when the shared instance was destroyed (refusing classes only): no new instance.
  bool creationRefused = false;
  /// True while the accessor is creating the instance (its creation hooks are running).
  bool creating = false;
};

/// Find-or-create of singleton scene objects.
class SingletonUtility {
 public:
  /// The resource folder of the singletons' object templates.
  static constexpr std::string_view Folder = "Prefabs/";

  /// The ComponentType of the active object named `name`, which is kept alive from now on
  /// (null when it has no such component); else a new copy of the template "Prefabs/<name>",
  /// renamed to `name` (after its creation hooks ran) and kept alive. Null when there is no
  /// current world, no template, or instantiation fails.
  template <typename ComponentType>
  static ComponentType* LoadSingleton(std::string_view name);

  /// The accessor pattern: the cached instance of the current world, found or created by
  /// LoadSingleton when there is none. Null without a current world, while creation is
  /// refused, when loading failed (the next call tries again), and for a creation hook that
  /// reaches its own class's accessor while the instance is being created.
  template <typename ComponentType>
  static ComponentType* Shared(std::string_view name);

  /// The existence test: the current world has a cached instance that was not destroyed.
  /// Teardown code tests it before unsubscribing, so that teardown never creates a service.
  template <typename ComponentType>
  static bool IsCreated();

  /// For classes that refuse re-creation: call from OnDestroy of every instance. The refusal
  /// flag becomes whether the destroyed instance was the shared one.
  template <typename ComponentType>
  static void NoteDestroyed(const ComponentType& destroyed);

  /// True while creation of ComponentType is refused in the current world.
  template <typename ComponentType>
  static bool IsCreationRefused();

 private:
  static engine::SceneObject* FindOrInstantiate(engine::World& world, std::string_view name);
};

// ---------------------------------------------------------------------------------------------

template <typename ComponentType>
ComponentType* SingletonUtility::LoadSingleton(std::string_view name) {
  engine::World* world = engine::World::Current();
  if (world == nullptr) return nullptr;
  engine::SceneObject* object = FindOrInstantiate(*world, name);
  return object ? object->GetComponent<ComponentType>() : nullptr;
}

template <typename ComponentType>
ComponentType* SingletonUtility::Shared(std::string_view name) {
  engine::World* world = engine::World::Current();
  if (world == nullptr) return nullptr;
  auto& state = world->State<SingletonState<ComponentType>>();
  if (state.instance || state.creationRefused || state.creating) return state.instance.Get();
  state.creating = true;
  // The copy's creation hooks run inside LoadSingleton; one that asks for this class again
  // gets null above instead of making a second copy.
  ComponentType* loaded = LoadSingleton<ComponentType>(name);
  state.creating = false;
  state.instance = loaded;
  return loaded;
}

template <typename ComponentType>
bool SingletonUtility::IsCreated() {
  engine::World* world = engine::World::Current();
  return world != nullptr && static_cast<bool>(world->State<SingletonState<ComponentType>>().instance);
}

template <typename ComponentType>
void SingletonUtility::NoteDestroyed(const ComponentType& destroyed) {
  engine::World* world = engine::World::Current();
  if (world == nullptr) return;
  auto& state = world->State<SingletonState<ComponentType>>();
  state.creationRefused = state.instance.Get() == &destroyed;
}

template <typename ComponentType>
bool SingletonUtility::IsCreationRefused() {
  engine::World* world = engine::World::Current();
  return world != nullptr && world->State<SingletonState<ComponentType>>().creationRefused;
}

}  // namespace velmorra

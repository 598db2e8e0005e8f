#pragma once
/// A component: behaviour attached to a scene object, with lifecycle hooks.
///
/// Hooks (all optional, all on the main thread):
/// - OnCreate: once, when the object is first active in the hierarchy — inside instantiation
///   or scene building, before that call returns. May create other objects.
/// - OnEnable / OnDisable: synchronously whenever the component becomes active and enabled or
///   stops being so (SetActive, SetEnabled, re-parenting, destruction).
/// - OnStart: once, at the start of the first frame after creation in which the component is
///   active and enabled; always after every creation hook of its batch.
/// - OnUpdate / OnLateUpdate: every frame while active and enabled, from the frame after creation.
/// - OnApplicationPause: when the application goes to or returns from the background.
/// - OnSceneLoaded: on kept-alive components after every scene load.
/// - OnDestroy: once, when destruction happens at the end of the frame; the component still
///   counts as alive inside it, so it can unsubscribe.
/// Destructors are for the scene only: nothing deletes a component mid-frame. The engine's
/// side of every hook is engine/core/Lifecycle.h.

#include "engine/core/Object.h"
#include "engine/core/Routines.h"

#include <any>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class Lifecycle;
class SceneObject;
class Transform;
class TypeInfo;
class World;
template <typename T>
class TypeBuilder;

class Component : public Object {
 public:
  /// The object this component is attached to.
  SceneObject& GetSceneObject() const { return *owner_; }
  /// The name of the component's object (games often use names as keys).
  const std::string& Name() const;
  Transform& GetTransform() const;
  World& GetWorld() const { return *world_; }
  /// The reflected type of this component.
  const TypeInfo& GetTypeInfo() const { return *type_; }

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  /// Enabled and its object active in the hierarchy (and not a template).
  bool IsActiveAndEnabled() const;

  /// Calls the named method after `delay` seconds of scaled time (never in this frame).
  void Invoke(std::string_view method, float delay);
  /// Cancels every pending delayed call of that method on this component.
  void CancelInvoke(std::string_view method);
  /// Cancels every pending delayed call on this component.
  void CancelInvoke();
  bool IsInvoking(std::string_view method) const;
  bool IsInvoking() const;

  /// Starts a routine; its body runs now up to its first wait.
  void StartRoutine(Routine routine) { StartRoutine({}, std::move(routine)); }
  void StartRoutine(std::string name, Routine routine);
  /// Stops every running routine started under that name.
  void StopRoutine(std::string_view name);
  void StopAllRoutines();

  /// Sends a message to every component of this component's object (see SceneObject).
  int SendMessage(std::string_view method, const std::any& argument = {}) const;

  /// Reflection entry point shared by every component type.
  static void Reflect(TypeBuilder<Component>& type);

 protected:
  Component() = default;
  ~Component() override;

  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnStart() {}
  /// The base versions tell the engine that the type has no such hook, so that it stops
  /// calling an empty function every frame.
  virtual void OnUpdate();
  virtual void OnLateUpdate();
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnSceneLoaded(const std::string& /*sceneName*/) {}
  virtual void OnDestroy() {}

 private:
  friend class SceneObject;
  friend class Lifecycle;
  friend struct ComponentDeleter;
  friend class DataLoader;

  // The flags first: they fill the end of Object's last word, so that the component's own
  // part ends 56 bytes in and a derived type's first word lies in the first 64 bytes, next
  // to the virtual table pointer the engine's update call reads (see frameBits_).
  bool enabled_ = true;
  bool created_ = false;       // OnCreate has run
  bool enableHookRan_ = false; // OnEnable ran and OnDisable has not yet
  bool started_ = false;
  bool startQueued_ = false;

 protected:
  /// A byte of the derived type's own per-frame state, beside what the update call reads
  /// anyway: a type whose update has nothing to do most frames can tell so from here.
  std::uint8_t frameBits_ = 0;

 private:
  SceneObject* owner_ = nullptr;
  World* world_ = nullptr;
  const TypeInfo* type_ = nullptr;
};

// The component's part of the first 64 bytes (see the flags above); 64-bit targets.
static_assert(sizeof(void*) != 8 || sizeof(Component) == 56, "a component's own fields end 56 bytes in");

struct ComponentDeleter {
  void operator()(Component* component) const { delete component; }
};

}  // namespace engine

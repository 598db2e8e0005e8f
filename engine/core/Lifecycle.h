#pragma once
/// The lifecycle of the components of one world: the engine's side of the hooks that
/// Component.h describes. Creation and enable/disable hooks run as activity changes; start
/// hooks run from a queue at the start of the next frame; the update phases walk their lists;
/// destruction requests wait for the end of the frame. Every hook of a component is called
/// from here.
///
/// Each update phase keeps a dense list of entries sorted by execution order, then creation
/// order. A component gets its entries when it starts and keeps them until it is destroyed;
/// an entry holds the component while it is active, enabled and not about to be destroyed,
/// and null otherwise, so the frame loop does nothing per entry but a null check and the
/// hook. Entries of destroyed components, and of types that turn out to have no hook for a
/// phase, are dropped when the end of the frame compacts the lists.

#include "engine/core/Object.h"
#include "engine/fwd.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Lifecycle {
 public:
  enum class Phase { Update, LateUpdate };

  Lifecycle(Scheduler& scheduler, RoutineRunner& routines) : scheduler_(scheduler), routines_(routines) {}
  Lifecycle(const Lifecycle&) = delete;
  Lifecycle& operator=(const Lifecycle&) = delete;

  // --- hooks as activity changes (SceneObject and Component call these) ----------------------
  /// The component's object is active in the hierarchy now: the creation hook once, then the
  /// enable hook when the component is enabled.
  void Activate(Component& component);
  /// The component's object left the hierarchy: the disable hook, and its routines stop.
  void Deactivate(Component& component);
  /// The enable hook, unless it has run already; a component not started yet queues its start.
  void Enable(Component& component);
  /// The disable hook, unless the component is disabled already.
  void Disable(Component& component);
  /// The type's hook for `phase` is the empty one of Component: the component leaves that
  /// phase's list for good.
  void DropHook(Component& component, Phase phase);
  /// The after-load hook of every listener still alive, active and enabled.
  void SceneLoaded(const std::vector<Ref<Component>>& listeners, const std::string& sceneName);
  /// The application-pause hook of every listener still alive, active and enabled.
  void ApplicationPaused(const std::vector<Ref<Component>>& listeners, bool paused);

  // --- frame stages ----------------------------------------------------------------------------
  /// Start hooks of the components queued since the last frame, by execution order, then
  /// creation order; afterwards they join the update lists.
  void RunStartHooks();
  /// The hook of `phase` on every listed component that is active and enabled.
  void RunUpdates(Phase phase);
  /// The destruction requests of this frame, including those made by the hooks run here.
  void RunDestroyRequests();
  /// Drops the entries of destroyed components from the update lists.
  void CompactLists();

  // --- destruction -----------------------------------------------------------------------------
  /// Destruction of an object and its subtree at the end of the frame.
  void RequestDestroy(SceneObject& object);
  /// Destruction of one component at the end of the frame; it updates no more from now on.
  void RequestDestroy(Component& component);
  /// Destroys every root of the given scenes now, last root first, with their hooks. Objects
  /// that destroy hooks create go too, for a bounded number of rounds, so this always ends;
  /// `doing` names the occasion in the warning about objects freed without hooks.
  void DestroyRoots(std::initializer_list<Scene*> scenes, std::string_view doing);
  /// Forgets every queue (the world quits).
  void Clear();

 private:
  // One phase's entries: sorted keys for finding a component's entry, and the components that
  // run the hook (null while one does not). Two arrays, so the frame loop reads only pointers.
  struct UpdateList {
    struct Key {
      int order;
      std::uint64_t id;
      bool dropped = false;
    };
    std::vector<Key> keys;
    std::vector<Component*> live;
    bool dirty = false;  // some entry was dropped since the last compaction

    std::size_t Find(const Component& component) const;
    void SetLive(Component& component, bool live);
    void Drop(const Component& component);
    void Compact();
    /// Adds the entries of components that just started (sorted by key), and compacts.
    void Merge(const std::vector<Component*>& started);
  };

  UpdateList& List(Phase phase) { return lists_[phase == Phase::Update ? 0 : 1]; }
  template <typename Hook>
  void RunHooks(const std::vector<Component*>& live, Hook hook);
  void QueueStart(Component& component);
  void SetLive(Component& component, bool live);
  void DestroyNow(SceneObject& object);
  void DestroyComponentNow(Component& component);
  // Frees an object's subtree (hooks have run) after taking its components off every list.
  void TearDown(SceneObject& object);
  void Forget(Component& component);

  Scheduler& scheduler_;
  RoutineRunner& routines_;
  std::vector<Ref<Component>> startQueue_;
  UpdateList lists_[2];
  std::vector<Ref<SceneObject>> destroyQueue_;
  std::vector<Ref<Component>> destroyComponentQueue_;
};

}  // namespace engine

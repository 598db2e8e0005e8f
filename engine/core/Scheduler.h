#pragma once
/// The delayed calls of one world: a named method of a component, called after a delay in
/// scaled time (`Component::Invoke`). A call never fires in the frame it was armed; the calls
/// due in one frame run by due time, then arming order; several pending calls of one name
/// each fire; calls survive deactivation and die with their component.
///
/// Pending calls are kept in due order and indexed by component and method name, so that
/// arming, cancelling and asking whether a call is pending cost the same however many calls
/// the world holds.

#include "engine/core/Object.h"
#include "engine/fwd.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace engine {

struct Clock;

class Scheduler {
 public:
  explicit Scheduler(const Clock& clock) : clock_(clock) {}
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  /// Calls `method` on `target` after `delay` scaled seconds (a negative delay counts as 0).
  /// A method the type does not have is reported and not scheduled; templates schedule nothing.
  void Schedule(Component& target, std::string_view method, float delay);
  /// Cancels the pending calls of one method on `target`, or all of them.
  void Cancel(const Component& target, std::optional<std::string_view> method);
  /// True while a call of that method (or any call) on `target` is pending.
  bool IsPending(const Component& target, std::optional<std::string_view> method) const;

  /// Frame stage: runs the calls that are due.
  void RunDueCalls();
  /// The component is being freed: its calls go with it.
  void Forget(const Component& target);
  /// Drops every pending call (the world quits).
  void Clear();

 private:
  // Due time, then arming order: the order in which calls of one frame run.
  using Key = std::pair<double, std::uint64_t>;
  struct Call {
    Component* target;
    std::uint64_t targetId;
    LifeTokenRef token;
    std::string method;
    std::uint64_t armedFrame;
  };
  // The pending calls of one component by method name; components are known by instance id,
  // which no other component ever takes.
  using TargetCalls = std::multimap<std::string, Key, std::less<>>;

  void Unindex(std::uint64_t target, const std::string& method, const Key& key);

  const Clock& clock_;
  std::map<Key, Call> calls_;
  std::unordered_map<std::uint64_t, TargetCalls> byTarget_;
  std::uint64_t nextSequence_ = 0;
};

}  // namespace engine

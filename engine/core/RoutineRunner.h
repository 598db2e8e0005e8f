#pragma once
/// The routines of one world (engine/core/Routines.h says how to write one): started by a
/// component, resumed in frame stage 4 once their wait is over, stopped by name or all, and
/// stopped when their component is destroyed or its object deactivated. A wait is never over
/// in the frame it began.

#include "engine/core/Routines.h"
#include "engine/core/Object.h"
#include "engine/fwd.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

struct Clock;

class RoutineRunner {
 public:
  RoutineRunner(World& world, const Clock& clock) : world_(world), clock_(clock) {}
  RoutineRunner(const RoutineRunner&) = delete;
  RoutineRunner& operator=(const RoutineRunner&) = delete;
  ~RoutineRunner();

  /// Runs the body up to its first wait. Refused, with a warning, while `owner`'s object is
  /// inactive or the owner is about to be destroyed.
  void Start(Component& owner, std::string name, Routine routine);
  /// Stops the routines of `owner` started under `name`, or all of them.
  void Stop(const Component& owner, std::optional<std::string_view> name);
  /// Frame stage: resumes every routine whose wait is over, in starting order.
  void RunReady();
  /// Frees every routine (the world quits).
  void Clear();

 private:
  struct Running {
    Component* owner;
    std::uint64_t ownerId;
    LifeTokenRef token;
    std::string name;
    Routine::Handle handle;
    bool stopped = false;
    bool running = false;  // its body or wait condition is on the stack right now
  };

  void Resume(Running& routine);
  bool IsReady(Running& routine);
  void FreeFrame(Running& routine);
  void Unindex(const Running& routine);

  World& world_;
  const Clock& clock_;
  std::vector<std::shared_ptr<Running>> routines_;  // in starting order
  std::unordered_map<std::uint64_t, std::vector<std::shared_ptr<Running>>> byOwner_;
};

}  // namespace engine

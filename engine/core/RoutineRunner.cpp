/*
 * Drives coroutine frames for components. Start takes over a frame and runs it to its first wait;
 * each wait goes through ArmWait, which stores in the promise what IsReady later tests; RunReady
 * then resumes what is due. A record is shared by the ordered list and the per-owner index, and it
 * leaves both in RunReady's final sweep or in Clear. Stopping and freeing are separate steps
 * because a frame must not be destroyed while its own code is on the stack.
 */
#include "engine/core/RoutineRunner.h"

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

RoutineRunner::~RoutineRunner() { Clear(); }

void RoutineRunner::Start(Component& owner, std::string name, Routine routine) {
  // From here the handle is owned by hand, so a refused start has to destroy it.
  Routine::Handle handle = routine.Release();
  if (!handle) return;
  if (!owner.GetSceneObject().ActiveInHierarchy() || owner.IsDestroyRequested()) {
    Log::Warning("'{}' cannot start a routine while its object is inactive", owner.Name());
    handle.destroy();
    return;
  }
  // Must precede the first resume: ArmWait reads the clock from the promise to set the frame and
  // the deadline.
  handle.promise().clock = &clock_;
  auto running = std::make_shared<Running>(Running{&owner, owner.InstanceId(), owner.Token(), std::move(name), handle});
  // Registered before it runs, so that the body can already be stopped by name during its first
  // stretch.
  routines_.push_back(running);
  byOwner_[running->ownerId].push_back(running);
  Resume(*running);
}

void RoutineRunner::Resume(Running& routine) {
  routine.running = true;
  {
    WorldScope scope(world_);
    routine.handle.resume();
  }
  routine.running = false;
  // The final suspend keeps a finished frame allocated, so it is destroyed here. An exception also
  // ends up here, as the promise logs it and lets the coroutine finish.
  if (routine.handle.done() || routine.stopped) {
    routine.stopped = true;
    FreeFrame(routine);
  }
}

void RoutineRunner::Stop(const Component& owner, std::optional<std::string_view> name) {
  auto found = byOwner_.find(owner.InstanceId());
  if (found == byOwner_.end()) return;
  // A copy: freeing a routine's frame runs the destructors of its locals, which may start or
  // stop routines.
  const std::vector<std::shared_ptr<Running>> owned = found->second;
  for (const auto& routine : owned) {
    if (routine->stopped || (name && routine->name != *name)) continue;
    // Set before freeing, so a destructor in the frame that calls Stop again skips this routine.
    routine->stopped = true;
    // A routine that stops itself is freed by its resumer once it has suspended.
    if (!routine->running) FreeFrame(*routine);
  }
}

bool RoutineRunner::IsReady(Running& routine) {
  const auto& promise = routine.handle.promise();
  // A wait armed in frame 10 is refused in frame 10 and can pass from frame 11 on, even with a
  // duration of zero.
  const bool later = clock_.frameCount > promise.armedFrame;
  switch (promise.wait) {
    case Routine::Wait::None: return true;
    case Routine::Wait::NextFrame: return later;
    case Routine::Wait::Seconds: return later && clock_.time >= promise.until;
    case Routine::Wait::RealSeconds: return later && clock_.unscaledTime >= promise.until;
    case Routine::Wait::Until: {
      if (!later) return false;
      // The condition may stop this very routine: its frame is freed only after it returned.
      routine.running = true;
      const bool ready = !promise.condition || promise.condition();
      routine.running = false;
      return ready;
    }
  }
  return false;
}

void RoutineRunner::RunReady() {
  // Resumed bodies may start routines and grow the list. Those have already run to their first
  // wait and are first tested in the next call.
  std::vector<std::shared_ptr<Running>> snapshot = routines_;
  for (const auto& routine : snapshot) {
    if (routine->stopped || !routine->token->alive || !routine->handle) continue;
    const bool ready = IsReady(*routine);
    // The condition stopped its own routine; Stop left the frame alone because it was marked
    // running.
    if (routine->stopped) {
      FreeFrame(*routine);
    } else if (ready) {
      Resume(*routine);
    }
  }
  std::erase_if(routines_, [this](const std::shared_ptr<Running>& routine) {
    if (!routine->stopped && routine->token->alive) return false;
    FreeFrame(*routine);  // stopped, or its component is gone
    Unindex(*routine);
    return true;
  });
}

void RoutineRunner::Clear() {
  for (auto& routine : routines_) {
    if (!routine->running) FreeFrame(*routine);
    routine->handle = {};
  }
  routines_.clear();
  byOwner_.clear();
}

void RoutineRunner::FreeFrame(Running& routine) {
  if (routine.handle) routine.handle.destroy();
  routine.handle = {};
}

void RoutineRunner::Unindex(const Running& routine) {
  auto found = byOwner_.find(routine.ownerId);
  if (found == byOwner_.end()) return;
  std::erase_if(found->second, [&routine](const std::shared_ptr<Running>& r) { return r.get() == &routine; });
  if (found->second.empty()) byOwner_.erase(found);
}

}  // namespace engine

// --- routine waits ------------------------------------------------------------------------------

void engine::Routine::promise_type::unhandled_exception() {
  Log::Error("a routine ended with an exception");
}

void engine::detail::ArmWait(Routine::promise_type& promise, Routine::Wait wait, double seconds,
                             std::function<bool()> condition) {
  promise.wait = wait;
  promise.condition = std::move(condition);
  const Clock* clock = promise.clock;
  promise.armedFrame = clock ? clock->frameCount : 0;
  // NaN, infinite and negative durations become zero, which makes the wait end in the next frame.
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  if (clock == nullptr) return;
  if (wait == Routine::Wait::Seconds) promise.until = clock->time + seconds;
  if (wait == Routine::Wait::RealSeconds) promise.until = clock->unscaledTime + seconds;
}

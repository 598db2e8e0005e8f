#pragma once
/// Routines: work that runs across frames, written as C++20 coroutines.
///
///     engine::Routine Blink() {
///       co_await engine::WaitSeconds(0.5f);
///       ...
///     }
///     StartRoutine("Blink", Blink());
///
/// The body runs synchronously up to its first wait. A routine is a member of its component's
/// life: it stops when the component is destroyed or its object is deactivated, and can be
/// stopped by name or all at once. A wait is never over in the frame it began.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

struct Clock;

class Routine {
 public:
  enum class Wait { None, NextFrame, Seconds, RealSeconds, Until };

  struct promise_type {
    const Clock* clock = nullptr;  // of the world that runs it
    Wait wait = Wait::None;
    double until = 0;
    std::uint64_t armedFrame = 0;
    std::function<bool()> condition;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  /// Gives up ownership of the coroutine frame (the world's routine runner takes it).
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle handle) : handle_(handle) {}
  Handle handle_;
};

namespace detail {
/// Records a wait in the suspended routine's promise.
void ArmWait(Routine::promise_type& promise, Routine::Wait wait, double seconds, std::function<bool()> condition);

struct WaitAwaiter {
  Routine::Wait wait;
  double seconds = 0;
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle handle) { ArmWait(handle.promise(), wait, seconds, std::move(condition)); }
  void await_resume() const noexcept {}
};
}  // namespace detail

/// Resumes in the next frame.
inline detail::WaitAwaiter NextFrame() { return {Routine::Wait::NextFrame, 0, {}}; }
/// Resumes once this many seconds of scaled time have passed (never in the same frame).
inline detail::WaitAwaiter WaitSeconds(double seconds) { return {Routine::Wait::Seconds, seconds, {}}; }
/// Resumes once this many seconds of real time have passed, whatever the time scale.
inline detail::WaitAwaiter WaitRealSeconds(double seconds) { return {Routine::Wait::RealSeconds, seconds, {}}; }
/// Resumes in the first later frame in which the condition holds.
inline detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
  return {Routine::Wait::Until, 0, std::move(condition)};
}

}  // namespace engine

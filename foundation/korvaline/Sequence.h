#pragma once
/// `Sequence<T>`: a lazy, re-enumerable sequence. Each enumeration is a fresh pass, computed
/// element by element as it is read (a coroutine per pass).

#include <coroutine>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Korvaline::Utilities {

/// One pass of a lazy sequence: a coroutine that yields the elements one at a time.
/// Write passes as free functions taking their inputs by value (a lambda coroutine would
/// outlive its captures).
template <typename T>
class Generator {
 public:
  /// The coroutine's state: the element last yielded and what the pass threw.
  struct promise_type {
    std::optional<T> current;
    std::exception_ptr error;

    Generator get_return_object() { return Generator(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    std::suspend_always yield_value(T value) {
      current = std::move(value);
      return {};
    }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };

  Generator(Generator&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Generator& operator=(Generator&& other) noexcept {
    if (this != &other) {
      Release();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Generator(const Generator&) = delete;
  Generator& operator=(const Generator&) = delete;
  ~Generator() { Release(); }

  /// Computes the next element; false once the pass is over. Rethrows what the pass threw.
  bool Next() {
    if (!handle_ || handle_.done()) return false;
    handle_.promise().current.reset();
    handle_.resume();
    if (handle_.promise().error) std::rethrow_exception(std::exchange(handle_.promise().error, {}));
    return !handle_.done();
  }
  /// The element Next() computed.
  const T& Current() const { return *handle_.promise().current; }

 private:
  explicit Generator(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
  void Release() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  std::coroutine_handle<promise_type> handle_;
};

/// A lazy sequence of T: nothing is computed until it is enumerated, and enumerating again
/// starts a fresh pass over its sources. Copies share the recipe, not a pass.
template <typename T>
class Sequence {
 public:
  /// Starts one pass.
  using Recipe = std::function<Generator<T>()>;

  /// Enumerates one pass; an input iterator compared with std::default_sentinel.
  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;

    Iterator() = default;
    explicit Iterator(std::shared_ptr<Generator<T>> pass) : pass_(std::move(pass)) { Advance(); }
    const T& operator*() const { return pass_->Current(); }
    const T* operator->() const { return &pass_->Current(); }
    Iterator& operator++() {
      Advance();
      return *this;
    }
    void operator++(int) { Advance(); }
    friend bool operator==(const Iterator& it, std::default_sentinel_t) { return it.done_; }

   private:
    void Advance() { done_ = !pass_ || !pass_->Next(); }
    std::shared_ptr<Generator<T>> pass_;
    bool done_ = true;
  };

  /// The empty sequence.
  Sequence() = default;
  /// A sequence whose passes come from `recipe`.
  explicit Sequence(Recipe recipe) : recipe_(std::move(recipe)) {}
  /// The elements of a copy of `items`, in order.
  Sequence(std::vector<T> items)
      : recipe_([shared = std::make_shared<const std::vector<T>>(std::move(items))] { return OverList(shared); }) {}

  /// Starts a new pass.
  Iterator begin() const {
    if (!recipe_) return Iterator();
    return Iterator(std::make_shared<Generator<T>>(recipe_()));
  }
  std::default_sentinel_t end() const { return {}; }

 private:
  static Generator<T> OverList(std::shared_ptr<const std::vector<T>> items) {
    for (const T& item : *items) co_yield item;
  }

  Recipe recipe_;
};

template <typename T>
Sequence(std::vector<T>) -> Sequence<T>;

}  // namespace Korvaline::Utilities

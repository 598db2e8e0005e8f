#pragma once
/// A multicast event: handlers run synchronously in the order they were added.
///
/// Handlers are identified by (target, member function), so a begin/end-listening pair
/// removes exactly what it added. Adding a handler twice makes it run twice; removing takes
/// away the most recently added equal registration; removing an unknown handler does nothing.
/// A raise works on the handler list as it stood when the raise began. A handler whose target
/// is a scene object or component that has been destroyed is skipped. The sender is the first
/// argument of every game event. Events of plain model objects must be left by their
/// listeners before those die (the listeners' end-listening operations do that).

#include "engine/core/Object.h"

#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <typeindex>
#include <vector>

namespace velmorra {

template <typename... Args>
class Event {
 public:
  Event() = default;
  // An event belongs to its sender; copying a sender never copies its listeners.
  Event(const Event&) {}
  Event& operator=(const Event&) { return *this; }

  /// Adds (target, method); the method may be declared in a base class of the target.
  template <typename T, typename B>
    requires std::is_base_of_v<B, T>
  void Add(T* target, void (B::*method)(Args...)) {
    if (target == nullptr || method == nullptr) return;
    Handler handler;
    handler.target = static_cast<const void*>(static_cast<B*>(target));
    handler.Key(method);
    handler.token = TokenOf(target);
    handler.call = [target, method](Args... args) { (static_cast<B*>(target)->*method)(std::forward<Args>(args)...); };
    Writable().push_back(std::move(handler));
  }

  /// Removes the most recently added registration of (target, method).
  template <typename T, typename B>
    requires std::is_base_of_v<B, T>
  void Remove(T* target, void (B::*method)(Args...)) {
    if (target == nullptr || method == nullptr || !handlers_) return;
    Handler probe;
    probe.target = static_cast<const void*>(static_cast<B*>(target));
    probe.Key(method);
    for (auto it = handlers_->rbegin(); it != handlers_->rend(); ++it) {
      if (it->Matches(probe)) {
        // Writing may swap in a copy of the list, so find the entry again by position.
        const auto position = std::distance(handlers_->begin(), std::next(it).base());
        std::vector<Handler>& list = Writable();
        list.erase(list.begin() + position);
        return;
      }
    }
  }

  /// Adds a free-standing handler under an owner key (for listeners that are not objects);
  /// RemoveAll(owner) takes every such handler of that owner away.
  void AddFunction(const void* owner, std::function<void(Args...)> function) {
    if (!function) return;
    Handler handler;
    handler.target = owner;
    handler.call = std::move(function);
    Writable().push_back(std::move(handler));
  }
  /// Removes every handler whose target is `owner`.
  void RemoveAll(const void* owner) {
    if (!handlers_) return;
    std::erase_if(Writable(), [owner](const Handler& h) { return h.target == owner; });
  }

  /// True when at least one handler is registered.
  bool HasHandlers() const { return handlers_ && !handlers_->empty(); }
  int HandlerCount() const { return handlers_ ? static_cast<int>(handlers_->size()) : 0; }

  /// Runs every handler registered when the raise began.
  void Raise(Args... args) const {
    if (!handlers_ || handlers_->empty()) return;
    // Share the current list with this raise; a change made by a handler copies it first.
    std::shared_ptr<const std::vector<Handler>> snapshot = handlers_;
    for (const Handler& handler : *snapshot) {
      if (handler.token && !handler.token->alive) continue;
      handler.call(args...);
    }
  }

 private:
  struct Handler {
    const void* target = nullptr;
    std::type_index methodType = typeid(void);
    unsigned char method[2 * sizeof(void*)] = {};
    engine::LifeTokenRef token;
    std::function<void(Args...)> call;

    template <typename M>
    void Key(M pointer) {
      static_assert(sizeof(M) <= sizeof(method));
      methodType = typeid(M);
      std::memcpy(method, &pointer, sizeof(M));
    }
    bool Matches(const Handler& other) const {
      return target == other.target && methodType == other.methodType &&
             std::memcmp(method, other.method, sizeof(method)) == 0;
    }
  };

  template <typename T>
  static engine::LifeTokenRef TokenOf(T* target) {
    if constexpr (std::is_base_of_v<engine::Object, T>) {
      return static_cast<const engine::Object*>(target)->Token();
    } else {
      return nullptr;
    }
  }

  // Copy-on-write: a raise in progress keeps its snapshot while handlers change the list.
  // The list is made on the first registration, so an event nobody listens to costs nothing.
  std::vector<Handler>& Writable() {
    if (!handlers_) {
      handlers_ = std::make_shared<std::vector<Handler>>();
    } else if (handlers_.use_count() > 1) {
      handlers_ = std::make_shared<std::vector<Handler>>(*handlers_);
    }
    return *handlers_;
  }

  std::shared_ptr<std::vector<Handler>> handlers_;

};

}  // namespace velmorra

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
///
/// An event is one pointer: null while nobody listens (also again once the last handler is
/// removed), so that asking whether anyone listens reads nothing but the sender's own word.
/// The handlers live in one block with a count of its holders: the event and each raise in
/// progress. A change made while a raise holds the block copies it first, so the raise keeps
/// its list, and a handler may destroy the sender: the raise's hold keeps the block alive.
/// A member-function handler is called through a plain function made for its method type;
/// only handlers added as functions keep a std::function (on the heap). Like the engine's
/// objects, events live on one thread: the count of holders is a plain integer.

#include "engine/core/Object.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace velmorra {

template <typename... Args>
class Event {
 public:
  Event() = default;
  // An event belongs to its sender; copying a sender never copies its listeners.
  Event(const Event&) {}
  Event& operator=(const Event&) { return *this; }
  ~Event() { Release(list_); }

  /// Adds (target, method); the method may be declared in a base class of the target.
  template <typename T, typename B>
    requires std::is_base_of_v<B, T>
  void Add(T* target, void (B::*method)(Args...)) {
    if (target == nullptr || method == nullptr) return;
    Handler handler;
    handler.target = static_cast<const void*>(static_cast<B*>(target));
    handler.Key(method);
    handler.token = TokenOf(target);
    Append(std::move(handler));
  }

  /// Removes the most recently added registration of (target, method).
  template <typename T, typename B>
    requires std::is_base_of_v<B, T>
  void Remove(T* target, void (B::*method)(Args...)) {
    if (target == nullptr || method == nullptr || list_ == nullptr) return;
    Handler probe;
    probe.target = static_cast<const void*>(static_cast<B*>(target));
    probe.Key(method);
    for (std::uint32_t i = list_->size; i-- > 0;) {
      if (list_->Entries()[i].Matches(probe)) {
        Erase(i);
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
    handler.invoke = &CallFunction;
    handler.function = new std::function<void(Args...)>(std::move(function));
    Append(std::move(handler));
  }
  /// Removes every handler whose target is `owner`.
  void RemoveAll(const void* owner) {
    if (list_ == nullptr) return;
    for (std::uint32_t i = list_->size; i-- > 0;) {
      if (list_->Entries()[i].target == owner) Erase(i);
      if (list_ == nullptr) return;
    }
  }

  /// True when at least one handler is registered.
  bool HasHandlers() const { return list_ != nullptr; }
  int HandlerCount() const { return list_ != nullptr ? static_cast<int>(list_->size) : 0; }

  /// Runs every handler registered when the raise began.
  void Raise(Args... args) const {
    List* list = list_;
    if (list == nullptr) return;
    // The raise holds the list: a change made by a handler copies it first, and the list
    // outlives the event when a handler destroys the sender.
    ++list->holders;
    const Hold hold{list};
    const Handler* entries = list->Entries();
    const std::uint32_t count = list->size;
    for (std::uint32_t i = 0; i < count; ++i) {
      const Handler& handler = entries[i];
      if (handler.token && !handler.token->alive) continue;
      handler.invoke(handler, args...);
    }
  }

 private:
  struct Handler;
  using Invoker = void (*)(const Handler&, Args...);

  struct Handler {
    const void* target = nullptr;
    // Made for the method's type: together with the method's bytes it is the method's identity.
    Invoker invoke = nullptr;
    unsigned char method[2 * sizeof(void*)] = {};
    engine::LifeTokenRef token;
    std::function<void(Args...)>* function = nullptr;  // owned; only for AddFunction handlers

    Handler() = default;
    Handler(const Handler& other)
        : target(other.target),
          invoke(other.invoke),
          token(other.token),
          function(other.function != nullptr ? new std::function<void(Args...)>(*other.function) : nullptr) {
      std::memcpy(method, other.method, sizeof(method));
    }
    Handler(Handler&& other) noexcept
        : target(other.target), invoke(other.invoke), token(std::move(other.token)), function(std::exchange(other.function, nullptr)) {
      std::memcpy(method, other.method, sizeof(method));
    }
    Handler& operator=(const Handler&) = delete;
    Handler& operator=(Handler&& other) noexcept {
      if (this == &other) return *this;
      target = other.target;
      invoke = other.invoke;
      std::memcpy(method, other.method, sizeof(method));
      token = std::move(other.token);
      delete function;
      function = std::exchange(other.function, nullptr);
      return *this;
    }
    ~Handler() { delete function; }

    template <typename B>
    void Key(void (B::*pointer)(Args...)) {
      using Method = void (B::*)(Args...);
      static_assert(sizeof(Method) <= sizeof(method));
      invoke = &CallMember<B>;
      std::memcpy(method, &pointer, sizeof(Method));
    }
    bool Matches(const Handler& other) const {
      return target == other.target && invoke == other.invoke && std::memcmp(method, other.method, sizeof(method)) == 0;
    }
  };

  // The block: its header, then `capacity` handlers of which the first `size` are made; the
  // header and the first handler take 64 bytes.
  struct List {
    std::uint32_t holders;
    std::uint32_t size;
    std::uint32_t capacity;
    std::uint32_t unused;
    Handler* Entries() { return reinterpret_cast<Handler*>(this + 1); }
  };
  static_assert(sizeof(List) % alignof(Handler) == 0);

  struct Hold {
    List* list;
    ~Hold() { Release(list); }
  };

  template <typename B>
  static void CallMember(const Handler& handler, Args... args) {
    void (B::*method)(Args...);
    std::memcpy(&method, handler.method, sizeof(method));
    (static_cast<B*>(const_cast<void*>(handler.target))->*method)(std::forward<Args>(args)...);
  }
  static void CallFunction(const Handler& handler, Args... args) { (*handler.function)(std::forward<Args>(args)...); }

  template <typename T>
  static engine::LifeTokenRef TokenOf(T* target) {
    if constexpr (std::is_base_of_v<engine::Object, T>) {
      return static_cast<const engine::Object*>(target)->Token();
    } else {
      return nullptr;
    }
  }

  static List* Allocate(std::uint32_t capacity) {
    void* memory = ::operator new(sizeof(List) + capacity * sizeof(Handler));
    return new (memory) List{1, 0, capacity, 0};
  }
  static void Release(List* list) {
    if (list == nullptr || --list->holders > 0) return;
    Handler* entries = list->Entries();
    for (std::uint32_t i = 0; i < list->size; ++i) entries[i].~Handler();
    list->~List();
    ::operator delete(static_cast<void*>(list));
  }

  // Copy-on-write: the list this event alone holds, with room for `capacity` handlers. A list
  // a raise holds too is copied (the raise keeps the old one); a full one is moved to a
  // larger block.
  List& Writable(std::uint32_t capacity) {
    List* old = list_;
    if (old == nullptr) {
      list_ = Allocate(capacity);
      return *list_;
    }
    const bool shared = old->holders > 1;
    if (!shared && capacity <= old->capacity) return *old;
    List* fresh = Allocate(std::max(capacity, shared ? old->capacity : 2 * old->capacity));
    Handler* from = old->Entries();
    Handler* to = fresh->Entries();
    for (std::uint32_t i = 0; i < old->size; ++i) {
      if (shared) {
        new (to + i) Handler(from[i]);
      } else {
        new (to + i) Handler(std::move(from[i]));
      }
      ++fresh->size;
    }
    list_ = fresh;
    Release(old);
    return *fresh;
  }

  void Append(Handler&& handler) {
    List& list = Writable(list_ != nullptr ? list_->size + 1 : 1);
    new (list.Entries() + list.size) Handler(std::move(handler));
    ++list.size;
  }

  // Takes entry `index` away, keeping the order of the rest; an emptied list goes (a list a
  // raise holds is let go of, not copied).
  void Erase(std::uint32_t index) {
    if (list_->size == 1) {
      List* last = std::exchange(list_, nullptr);
      Release(last);
      return;
    }
    List& list = Writable(list_->size);
    Handler* entries = list.Entries();
    for (std::uint32_t i = index; i + 1 < list.size; ++i) entries[i] = std::move(entries[i + 1]);
    entries[list.size - 1].~Handler();
    --list.size;
    if (list.size == 0) {
      list_ = nullptr;
      Release(&list);
    }
  }

  List* list_ = nullptr;
};

}  // namespace velmorra

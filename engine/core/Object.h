#pragma once
/// Liveness and identity shared by scene objects and components, and `Ref<T>`,
/// the weak checked reference every stored cross-object pointer goes through.

#include <cassert>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

/// Shared between an object and every Ref to it; cleared when the object is really gone.
/// Tokens come from one pool in the order objects are made, so the tokens of objects made
/// together (a unit and its components) share cache lines, and a frame that checks many
/// references reads few lines. The engine's objects live on one thread: the count of holders
/// is a plain integer.
struct LifeToken {
  std::uint32_t holders = 0;
  bool alive = true;
};

/// How many objects have been torn down so far, on the objects' one thread. A token only ever
/// goes from alive to dead, so a set of tokens found alive while the count read n are all
/// still alive while it reads n: whoever checks many references on every frame checks them
/// again only once the count has moved.
class LifeTokenDeaths {
 public:
  static std::uint64_t Count() { return count_; }

 private:
  friend class Object;  // counts its own teardown
  static inline std::uint64_t count_ = 0;
};

/// One counted hold on a life token, or none. The token returns to the pool with its last hold.
class LifeTokenRef {
 public:
  LifeTokenRef() = default;
  LifeTokenRef(std::nullptr_t) {}
  LifeTokenRef(const LifeTokenRef& other) : token_(other.token_) {
    if (token_ != nullptr) ++token_->holders;
  }
  LifeTokenRef(LifeTokenRef&& other) noexcept : token_(other.token_) { other.token_ = nullptr; }
  LifeTokenRef& operator=(const LifeTokenRef& other) {
    LifeTokenRef copy(other);
    std::swap(token_, copy.token_);
    return *this;
  }
  LifeTokenRef& operator=(LifeTokenRef&& other) noexcept {
    std::swap(token_, other.token_);
    return *this;
  }
  ~LifeTokenRef() {
    if (token_ != nullptr && --token_->holders == 0) Release(token_);
  }

  /// A fresh token from the pool, alive, held once (by the new handle).
  static LifeTokenRef Make();

  const LifeToken* operator->() const { return token_; }
  explicit operator bool() const { return token_ != nullptr; }
  friend bool operator==(const LifeTokenRef& a, const LifeTokenRef& b) { return a.token_ == b.token_; }

 private:
  friend class Object;  // clears `alive` when it is torn down
  static void Release(LifeToken* token);
  LifeToken* token_ = nullptr;
};

/// Base of SceneObject and Component: a unique id and a life token.
class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  /// Unique within the process, never reused; creation order of objects.
  std::uint64_t InstanceId() const { return id_; }
  /// False once the object has been torn down (deferred destruction has happened).
  bool IsAlive() const { return token_->alive; }
  /// True from the moment destruction was requested until it happens at the end of the frame.
  bool IsDestroyRequested() const { return destroyRequested_; }
  /// The token a Ref keeps to learn whether this object still exists.
  const LifeTokenRef& Token() const { return token_; }

 protected:
  Object();
  virtual ~Object();

 private:
  friend class Lifecycle;  // carries out destruction
  LifeTokenRef token_;
  std::uint64_t id_;
  bool destroyRequested_ = false;
};

/// A weak, checked reference: reads as null once its target has been destroyed.
/// Two references are equal when they read the same target (all dead references equal null).
template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : target_(target), token_(target ? static_cast<const Object*>(target)->Token() : nullptr) {}
  template <typename U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : target_(other.Get()), token_(other.Get() ? other.token_ : nullptr) {}

  /// The target, or null when there is none or it was destroyed.
  T* Get() const { return token_ && token_->alive ? target_ : nullptr; }
  T* operator->() const {
    assert(Get() != nullptr && "dereferencing a dead or empty Ref");
    return Get();
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return Get() != nullptr; }
  /// Forgets the target.
  void Reset() { *this = Ref(); }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  template <typename U>
  friend class Ref;
  T* target_ = nullptr;
  LifeTokenRef token_;
};

/// A checked downcast of a reference; null when the target is not a T.
template <typename T, typename U>
Ref<T> RefCast(const Ref<U>& ref) {
  return Ref<T>(dynamic_cast<T*>(ref.Get()));
}

}  // namespace engine

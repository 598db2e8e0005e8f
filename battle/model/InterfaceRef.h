#pragma once
/// A weak reference to an object through one of its interfaces (`ICombatZone`), which
/// engine::Ref cannot hold because an interface is not itself an engine object.

#include "engine/core/Object.h"

namespace velmorra {

/// Reads as null once the engine object behind the interface has been destroyed.
/// An implementer that is not an engine object is held as a plain pointer.
template <typename I>
class InterfaceRef {
 public:
  /// Null.
  InterfaceRef() = default;
  /// Null.
  InterfaceRef(std::nullptr_t) {}
  /// Refers to `target`, tracking the engine object behind it when there is one.
  InterfaceRef(I* target) : target_(target) {
    if (target == nullptr) return;
    if (auto* object = dynamic_cast<engine::Object*>(target)) {
      life_ = object;
      tracked_ = true;
    }
  }

  /// The target, or null when there is none or its object was destroyed.
  I* Get() const { return tracked_ && !life_ ? nullptr : target_; }
  /// The target (null when gone).
  I* operator->() const { return Get(); }
  /// True while the target exists.
  explicit operator bool() const { return Get() != nullptr; }

  /// Equal when both read the same target.
  friend bool operator==(const InterfaceRef& a, const InterfaceRef& b) { return a.Get() == b.Get(); }
  /// Equal when it reads that target.
  friend bool operator==(const InterfaceRef& a, const I* b) { return a.Get() == b; }

 private:
  I* target_ = nullptr;
  engine::Ref<engine::Object> life_;
  bool tracked_ = false;
};

}  // namespace velmorra

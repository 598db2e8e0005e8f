#pragma once
/// The base of every running-effect state: an ability effect's context and a modifier's
/// context. Damage and healing carry their source's context, and receivers tell a one-shot
/// effect from a lasting modifier by `IsContinuous`.

#include <memory>

namespace velmorra {

/// Running state of an effect or a modifier; shared by its holders through std::shared_ptr.
class Context : public std::enable_shared_from_this<Context> {
 public:
  /// A fresh state.
  Context() = default;
  /// Destroyed by its last holder.
  virtual ~Context() = default;
  /// Running states are shared, never copied.
  Context(const Context&) = delete;
  /// Running states are shared, never copied.
  Context& operator=(const Context&) = delete;

  /// False for ability effect contexts, true for modifier contexts.
  virtual bool IsContinuous() const { return false; }
};

}  // namespace velmorra

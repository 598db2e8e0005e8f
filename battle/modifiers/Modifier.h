#pragma once
/// A lasting influence on an actor, configured by the designers and shared by everything that
/// uses it. Each application to one actor is a `ModifierContext`; the modifier's object name
/// is the key under which its contexts write offsets and factors.

#include "battle/fwd.h"
#include "foundation/Event.h"

#include "engine/core/Component.h"

#include <memory>

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace velmorra {

/// The base modifier: plain contexts that only report their end.
class Modifier : public engine::Component {
 public:
  /// True for modifiers that harm their target; the base is not negative.
  virtual bool IsNegative() const { return false; }
  /// A new context of this modifier; the caller sets Owner and Target and hands it to the
  /// target's AddModifierContext.
  virtual std::shared_ptr<ModifierContext> CreateContext();
  /// A context began on its runner; nothing here.
  virtual void ContextBegan(ModifierContext& context);
  /// A context advanced by `elapsedDeltaTime` seconds; nothing here.
  virtual void ContextUpdated(ModifierContext& context, float elapsedDeltaTime);
  /// A context ended: raises ModifierContextEnded.
  virtual void ContextEnded(ModifierContext& context);
  /// A context was cancelled: raises ModifierContextEnded.
  virtual void ContextCanceled(ModifierContext& context);

  /// (modifier) raised when a context ends and when one is cancelled.
  Event<Modifier&> ModifierContextEnded;

  /// Registers the type.
  static void Reflect(engine::TypeBuilder<Modifier>& type);
};

}  // namespace velmorra

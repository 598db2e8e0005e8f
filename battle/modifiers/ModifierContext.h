#pragma once
/// One application of a modifier to one actor. The runner (the actor holding the context in
/// its set) begins it, updates it every frame while it is valid, and ends it; a context that
/// turned invalid is cancelled and then ended. Contexts are shared through std::shared_ptr.

#include "battle/fwd.h"
#include "battle/model/Context.h"

#include "engine/core/Object.h"

#include <memory>

namespace velmorra {

/// The base context: forwards its life steps to its modifier.
class ModifierContext : public Context {
 public:
  /// No modifier, owner or target yet.
  ModifierContext() = default;

  /// A lasting modifier, not a one-shot effect.
  bool IsContinuous() const override { return true; }

  /// The actor credited as the source, or null.
  Actor* Owner() const { return owner.Get(); }
  /// Sets the source.
  void SetOwner(Actor* value);
  /// The actor the modifier acts on, or null.
  CombatActor* Target() const { return target.Get(); }
  /// Sets the actor acted on.
  void SetTarget(CombatActor* value);

  /// The modifier applied, or null.
  virtual velmorra::Modifier* Modifier() const;
  /// Sets the modifier applied.
  virtual void SetModifier(velmorra::Modifier* value);
  /// The modifier's IsNegative; false without a modifier.
  virtual bool IsNegative() const;
  /// Owner, target and modifier are all present (destroyed ones count as missing).
  virtual bool IsValid() const;
  /// The runner began the context: the modifier's ContextBegan.
  virtual void BeginModification(Actor* runner);
  /// One frame: the modifier's ContextUpdated.
  virtual void UpdateModification(Actor* runner, float elapsedDeltaTime);
  /// The context stops: ReleaseModification, then the modifier's ContextEnded.
  virtual void EndModification(Actor* runner);
  /// The context turned invalid: ReleaseModification, then the modifier's ContextCanceled
  /// (an end follows).
  virtual void CancelModification(Actor* runner);

  /// This context as a shared pointer; null for a context not held by any std::shared_ptr.
  std::shared_ptr<ModifierContext> SharedFromThis();

 protected:
  /// Takes back what the context did to its runner and target (offsets, bonuses,
  /// subscriptions) before its modifier hears of the end or the cancel. A cancel is always
  /// followed by an end, so this runs twice and the second run must find nothing left to do.
  /// Nothing here.
  virtual void ReleaseModification(Actor* runner);

 private:
  engine::Ref<velmorra::Modifier> modifier;
  engine::Ref<Actor> owner;
  engine::Ref<CombatActor> target;
};

}  // namespace velmorra

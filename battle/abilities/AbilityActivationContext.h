#pragma once
/// One activation of an ability by an actor: one effect context per running effect, the
/// top-level effects already completed, and the events the coordinator, the effects and the
/// presentation follow.
///
/// Activations are shared (std::shared_ptr, made by Ability::CreateActivationContext): the
/// coordinator holds the running ones; an effect that completes from outside the frame run
/// (a created unit's dismissal, a modifier's end) holds its activation until then.

#include "battle/abilities/AbilityEffect.h"
#include "battle/abilities/AbilityRunContext.h"
#include "foundation/Event.h"
#include "engine/core/Object.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace velmorra {

class Ability;
class AbilityActivationCoordinator;
class AbilityEffectContext;
class Actor;

/// One running activation.
class AbilityActivationContext : public AbilityRunContext<AbilityActivationContext> {
 public:
  /// The running effects in the order they started (insertion order is the walk order).
  using EffectContextList = std::vector<std::pair<engine::Ref<AbilityEffect>, std::shared_ptr<AbilityEffectContext>>>;

  /// Sets the ability (the coordinator's frame record of the activation is made again).
  void SetAbility(Ability* ability);
  /// Sets the actor it runs on (the coordinator's frame record of the activation is made again).
  void SetOwner(Actor* owner);

  /// The running effects with their contexts.
  const EffectContextList& EffectContexts() const { return effectContexts_; }
  /// The context of a running effect, or null.
  std::shared_ptr<AbilityEffectContext> GetEffectContext(const AbilityEffect* effect) const;
  /// Stores (or replaces, in place) the context of a running effect.
  void SetEffectContext(AbilityEffect* effect, std::shared_ptr<AbilityEffectContext> context);
  /// The top-level effects that have completed.
  const std::vector<engine::Ref<AbilityEffect>>& CompletedEffects() const { return completedEffects_; }

  /// Asks the processor to read the list of running effects ahead of an update (a hint).
  void PrefetchRunningEffects() const {
    __builtin_prefetch(effectContexts_.data());
    if (const Ability* ability = ability_.Get()) __builtin_prefetch(ability);
  }
  /// Starts every top-level effect in list order (when legal).
  void Start();
  /// Ability and owner exist, and every top-level effect is running or completed.
  bool IsLegal() const;
  /// One frame: updates every running effect (when legal) over a copy of the running list.
  void Update();
  /// The one way an effect reports that it is done; may complete the activation.
  void SetEffectCompleted(AbilityEffect* effect);
  /// True when the top-level effect has completed.
  bool IsEffectCompleted(const AbilityEffect* effect) const;
  /// Raises DidCancel, then runs the ability's cancelation handler. Effects are not told.
  void Cancel();
  /// Called by every effect when its context starts: raises EffectActivated.
  void EffectStarted(AbilityEffect& effect, AbilityEffectContext& effectContext);
  /// True when some running effect's own traits hold the trait.
  bool IsEffectTraitActive(AbilityEffect::Trait trait) const;
  /// The context of the first running effect that has any of the traits, or null.
  std::shared_ptr<AbilityEffectContext> GetEffectContextByTraits(const std::vector<AbilityEffect::Trait>& traits) const;

 private:
  /// Whether `effect` has a running context here (GetEffectContext without taking a share).
  bool HasEffectContext(const AbilityEffect* effect) const;
  friend class AbilityActivationCoordinator;
  // Where the coordinator that holds this activation keeps it: the holder (null when none),
  // the slot in its list, the order of registration and the owner it was filed under. Kept
  // here so that "is it held" and "where is it" cost nothing however many activations run.
  struct Holding {
    AbilityActivationCoordinator* coordinator = nullptr;
    std::size_t slot = 0;
    std::uint64_t sequence = 0;
    std::uint64_t ownerId = 0;
  };

  /// Tells the holder that what its frame record of this activation reads is changing.
  void ForgetFrameRecord();
  /// One effect's turn in Update, when it still runs here.
  void UpdateEffect(AbilityEffect* effect);
  bool IsTopLevel(const AbilityEffect* effect) const;
  bool AllTopLevelEffectsCompleted() const;

  EffectContextList effectContexts_;
  std::vector<engine::Ref<AbilityEffect>> completedEffects_;
  bool completed_ = false;
  Holding holding_;
  // The storage of the update pass's copy of the keys.
  std::vector<engine::Ref<AbilityEffect>> updateKeys_;

 public:
  // The events come after the state that every frame reads (which thereby shares the
  // activation's first cache line with its ability and owner).
  /// Raised (activation) once, when its last top-level effect completed. The coordinator
  /// that holds the activation hears of it first, through a direct call (a strike neither
  /// subscribes nor unsubscribes it).
  Event<AbilityActivationContext&> DidComplete;
  /// Raised (activation) when it is cancelled; the holding coordinator hears of it first.
  Event<AbilityActivationContext&> DidCancel;
  /// Raised (activation, effect) whenever a running effect completed.
  Event<AbilityActivationContext&, AbilityEffect&> EffectCompleted;
  /// Raised (activation, effect, context) when an effect's context started.
  Event<AbilityActivationContext&, AbilityEffect&, AbilityEffectContext&> EffectActivated;
};

}  // namespace velmorra

#pragma once
/// One step of what an ability does (wait, attack, heal, create a unit, organise sub-effects...).
/// Effects are components configured in the ability's template; everything that changes while
/// an effect runs lives in the `AbilityEffectContext` its activation made for it.

#include "battle/fwd.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace velmorra {

class TargetingPolicy;
class FloatKey;

/// Base of every ability effect: targets on creation, a delay fixed on start, then one
/// `Perform` per frame once the delay is over until the effect reports its completion.
class AbilityEffect : public engine::Component {
 public:
  /// What an effect is doing, as the presentation, input and trait disablers recognise it.
  using Trait = AbilityEffectTrait;

  /// Data key of the time an effect has waited since it started (float seconds).
  static constexpr const char* DelayElapsedContextDataKey = "UnitAttackEffectDelay";
  /// Data key of the delay after which the effect performs (float seconds).
  static constexpr const char* TotalDelayContextDataKey = "TotalDelay";
  /// The two keys, made once (every waiting effect reads them on every frame).
  static const FloatKey& DelayElapsedKey();
  static const FloatKey& TotalDelayKey();

  /// The effect's traits, in data order.
  const std::vector<Trait>& Traits() const { return traits; }
  /// Configures the traits (templates built in code).
  void SetTraits(std::vector<Trait> value) { traits = std::move(value); }
  /// Base delay in seconds before the effect performs.
  float Delay() const { return delay; }
  /// Configures the base delay.
  void SetDelay(float value) { delay = value; }
  /// The policy that chooses the effect's targets, or null.
  TargetingPolicy* Targeting() const;
  /// Configures the targeting policy.
  void SetTargeting(TargetingPolicy* policy);
  /// The owner's stats that lengthen the delay.
  const std::vector<engine::Ref<CombatStat>>& OwnerDelayStats() const { return ownerDelayStats; }
  /// Configures the owner delay stats.
  void SetOwnerDelayStats(std::vector<engine::Ref<CombatStat>> stats);

  /// A new context for this effect in `activationContext`, or null when the effect cannot run
  /// now (which refuses the whole activation).
  virtual std::shared_ptr<AbilityEffectContext> GetContext(AbilityActivationContext& activationContext);
  /// Sets the delay entries of a starting context and announces the start.
  virtual void ContextStarted(AbilityEffectContext* context, AbilityActivationContext& activationContext);
  /// One frame: advances the elapsed delay and performs once it exceeds the total delay.
  virtual void ContextUpdated(AbilityEffectContext* context, AbilityActivationContext& activationContext);
  /// The effect's work; the base does nothing.
  virtual void Perform(AbilityEffectContext& context, AbilityActivationContext& activationContext);
  /// True when the effect has the trait.
  virtual bool HasTrait(Trait trait) const;
  /// True when the effect has every required trait (true for an empty list).
  virtual bool HasTraits(const std::vector<Trait>& requiredTraits) const;
  /// True when the effect has some required trait (false for an empty list).
  virtual bool HasAnyTrait(const std::vector<Trait>& requiredTraits) const;
  /// Double dispatch: calls the visitor's overload for this kind of effect.
  virtual void Accept(IFoundationVisitor* visitor);

  /// The delay for `owner`: the base delay lengthened, never shortened, by the owner's stats.
  float GetDelay(Actor* owner) const;
  /// The activation's owner when it is a combat actor, else null.
  static CombatActor* GetOwnerCombatActor(const AbilityActivationContext& activationContext);

  /// Registers the serialized fields.
  static void Reflect(engine::TypeBuilder<AbilityEffect>& type);

 protected:
  std::vector<Trait> traits;
  float delay = 0;
  engine::Ref<TargetingPolicy> targeting;
  std::vector<engine::Ref<CombatStat>> ownerDelayStats;
};

/// The data names of the effect traits ("Attack", ...).
std::string TraitName(AbilityEffect::Trait trait);

}  // namespace velmorra

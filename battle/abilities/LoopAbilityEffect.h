#pragma once
/// Repeats one inner effect, with a fresh target search and delay each time, until the inner
/// effect finds no target.

#include "battle/abilities/AbilityEffect.h"

namespace velmorra {

/// A loop over one inner effect.
class LoopAbilityEffect : public AbilityEffect {
 public:
  /// The repeated effect, or null.
  AbilityEffect* Effect() const { return effect.Get(); }
  /// Configures the repeated effect (templates built in code).
  void SetEffect(AbilityEffect* value);

  /// A plain context when the inner effect is set.
  std::shared_ptr<AbilityEffectContext> GetContext(AbilityActivationContext& activationContext) override;
  /// The base start, then the first run of the inner effect.
  void ContextStarted(AbilityEffectContext* context, AbilityActivationContext& activationContext) override;

  /// Registers the serialized fields.
  static void Reflect(engine::TypeBuilder<LoopAbilityEffect>& type);

 private:
  bool StartEffect(AbilityActivationContext& activationContext);
  void EffectWasCompleted(AbilityActivationContext& activationContext, AbilityEffect& completed);
  void Complete(AbilityActivationContext& activationContext);

  engine::Ref<AbilityEffect> effect;
};

}  // namespace velmorra

#pragma once
/// Runs its sub-effects one after another on one target selection, made by its own policy
/// when it starts. It completes when its last sub-effect completes or when one cannot start.

#include "battle/abilities/AbilityEffect.h"

namespace velmorra {

/// A sequence of sub-effects sharing one selection of targets.
class StepBasedAbilityEffect : public AbilityEffect {
 public:
  /// The sub-effects, in order.
  const std::vector<engine::Ref<AbilityEffect>>& Effects() const { return effects; }
  /// Configures the sub-effects (templates built in code).
  void SetEffects(std::vector<engine::Ref<AbilityEffect>> value) { effects = std::move(value); }
  /// The selection of the latest start; nothing before a start made one. Shared by every
  /// activation of the ability: a later start replaces it.
  OptionalCombatActorList SelectedTargets() const;
  /// Replaces the selection (nothing clears it).
  void SetSelectedTargets(const OptionalCombatActorList& targets);
  /// Its own traits followed by each sub-effect's own traits.
  std::vector<Trait> MergedTraits() const;

  /// A plain context when it has sub-effects; an empty sequence cannot run.
  std::shared_ptr<AbilityEffectContext> GetContext(AbilityActivationContext& activationContext) override;
  /// The base start, then the selection and the first sub-effect.
  void ContextStarted(AbilityEffectContext* context, AbilityActivationContext& activationContext) override;
  /// Its own traits or any sub-effect's.
  bool HasTrait(Trait trait) const override;
  /// Every required trait is among the merged traits.
  bool HasTraits(const std::vector<Trait>& requiredTraits) const override;
  /// Some required trait is among the merged traits.
  bool HasAnyTrait(const std::vector<Trait>& requiredTraits) const override;
  /// Adds the selection to a context of an effect without a policy, else the step effect's
  /// own policy's answer for the owner.
  void AddTargets(AbilityEffect* effect, AbilityEffectContext* effectContext, AbilityActivationContext& activationContext);

  /// Registers the serialized fields.
  static void Reflect(engine::TypeBuilder<StepBasedAbilityEffect>& type);

 private:
  bool StartSubEffect(AbilityEffect* effect, AbilityActivationContext& activationContext);
  void EffectWasCompleted(AbilityActivationContext& activationContext, AbilityEffect& effect);
  void Complete(AbilityActivationContext& activationContext);

  std::vector<engine::Ref<AbilityEffect>> effects;
  std::optional<std::vector<engine::Ref<CombatActor>>> selectedTargets;
};

}  // namespace velmorra

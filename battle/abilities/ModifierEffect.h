#pragma once
/// Puts a context of a modifier on each of its targets once its delay is over. The one effect
/// a turret can run (through a global policy asked for the turret as a zone).

#include "battle/abilities/AbilityEffect.h"

namespace velmorra {

/// Applies `modifier` to its targets, then completes.
class ModifierEffect : public AbilityEffect {
 public:
  /// The modifier applied, or null.
  velmorra::Modifier* Modifier() const { return modifier.Get(); }
  /// Configures the modifier (templates built in code).
  void SetModifier(velmorra::Modifier* value);

  /// The policy's answer for a combat owner or for an owner that is a zone; an empty answer
  /// still makes a context.
  std::shared_ptr<AbilityEffectContext> GetContext(AbilityActivationContext& activationContext) override;
  /// Applies the modifier to every target in combat and completes.
  void Perform(AbilityEffectContext& context, AbilityActivationContext& activationContext) override;

  /// Registers the serialized fields.
  static void Reflect(engine::TypeBuilder<ModifierEffect>& type);

 private:
  engine::Ref<velmorra::Modifier> modifier;
};

}  // namespace velmorra

#pragma once
/// The collectible generator's own effect: once its delay is over it has the generator place
/// a new collectible drawn from its table, then completes.

#include "battle/abilities/AbilityEffect.h"

namespace velmorra {

/// Generates one collectible per perform; only a collectible generator can run it.
class CollectibleGenerationEffect : public AbilityEffect {
 public:
  /// A plain context when the activation's owner is a collectible generator, else null.
  std::shared_ptr<AbilityEffectContext> GetContext(AbilityActivationContext& activationContext) override;
  /// Generates a collectible and completes.
  void Perform(AbilityEffectContext& context, AbilityActivationContext& activationContext) override;

  /// Registers the type.
  static void Reflect(engine::TypeBuilder<CollectibleGenerationEffect>& type);
};

}  // namespace velmorra

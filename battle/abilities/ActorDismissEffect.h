#pragma once
/// Dismisses its targets once its delay is over, on every frame while its activation runs.

#include "battle/abilities/AbilityEffect.h"

namespace velmorra {

/// Dismisses every target; never completes by itself.
class ActorDismissEffect : public AbilityEffect {
 public:
  /// Dismisses the targets in order.
  void Perform(AbilityEffectContext& context, AbilityActivationContext& activationContext) override;

  /// Registers the type.
  static void Reflect(engine::TypeBuilder<ActorDismissEffect>& type);
};

}  // namespace velmorra

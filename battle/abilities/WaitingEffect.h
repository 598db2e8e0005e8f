#pragma once
/// Effects that only wait: out their delay, or until a context of a given modifier ends.

#include "battle/abilities/AbilityEffect.h"

#include <utility>

namespace velmorra {

/// Completes once its delay is over.
class WaitingEffect : public AbilityEffect {
 public:
  /// Completes the effect.
  void Perform(AbilityEffectContext& context, AbilityActivationContext& activationContext) override;

  /// Registers the type.
  static void Reflect(engine::TypeBuilder<WaitingEffect>& type);
};

/// Completes when a context of `modifierToWait` ends or is cancelled, on any actor. Only the
/// latest activation that started it is completed.
class WaitingModifierFinishEffect : public AbilityEffect {
 public:
  /// The modifier whose end is awaited, or null.
  velmorra::Modifier* ModifierToWait() const { return modifierToWait.Get(); }
  /// Configures the awaited modifier (templates built in code).
  void SetModifierToWait(velmorra::Modifier* modifier);
  /// The waiting activation of each awaited modifier.
  const std::vector<std::pair<engine::Ref<velmorra::Modifier>, std::shared_ptr<AbilityActivationContext>>>& Modifiers() const {
    return modifiers;
  }

  /// A plain context when a modifier to wait for is set.
  std::shared_ptr<AbilityEffectContext> GetContext(AbilityActivationContext& activationContext) override;
  /// The base start, then waits for the modifier.
  void ContextStarted(AbilityEffectContext* context, AbilityActivationContext& activationContext) override;

  /// Registers the serialized fields.
  static void Reflect(engine::TypeBuilder<WaitingModifierFinishEffect>& type);

 protected:
  void OnDestroy() override;

 private:
  void TimedModifierContextHasFinished(velmorra::Modifier& modifier);

  engine::Ref<velmorra::Modifier> modifierToWait;
  std::vector<std::pair<engine::Ref<velmorra::Modifier>, std::shared_ptr<AbilityActivationContext>>> modifiers;
};

}  // namespace velmorra

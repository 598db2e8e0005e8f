#pragma once
/// Switches effect traits of its target off for a while: abilities with an effect of a
/// disabled trait cannot start, and running ones that use one are cancelled.

#include "battle/modifiers/TimedModifier.h"

#include <vector>

namespace velmorra {

/// A timed modifier with plain timed contexts; always negative.
class TraitDisablerModifier : public TimedModifier {
 public:
  /// The traits disabled, in order; a trait may stand more than once.
  const std::vector<AbilityEffectTrait>& DisabledTraits() const { return disabledTraits; }
  /// Configures the traits.
  void SetDisabledTraits(std::vector<AbilityEffectTrait> value) { disabledTraits = std::move(value); }

  /// Always negative.
  bool IsNegative() const override { return true; }
  /// The base step, then disables every listed trait on the context's target.
  void ContextBegan(ModifierContext& context) override;
  /// Lifts the traits unless the context's cancel did already, then the base step.
  void ContextEnded(ModifierContext& context) override;
  /// Lifts the traits, then the base step.
  void ContextCanceled(ModifierContext& context) override;

  /// Registers the serialized field ("disabledTraits").
  static void Reflect(engine::TypeBuilder<TraitDisablerModifier>& type);

 protected:
  /// Lifts the traits of every context still in force: once the modifier is gone its
  /// contexts can no longer reach it when they are cancelled.
  void OnDestroy() override;

 private:
  void LiftTraits(ModifierContext& context);

  std::vector<AbilityEffectTrait> disabledTraits;
  /// One context whose traits are in force.
  struct Disabling {
    const ModifierContext* context = nullptr;
    engine::Ref<CombatActor> target;
    std::vector<AbilityEffectTrait> traits;
  };
  // The modifier is shared by all its contexts, so the once-only lifting is remembered per
  // context here, with exactly the traits each disabled.
  std::vector<Disabling> disablings;
};

}  // namespace velmorra

#pragma once
/// The retried activation: a modifier whose context tries to activate one ability of its
/// target on every update and ends itself in the frame the activation starts. The
/// auto-activation handler gives one to a combat actor whose ability could not start when
/// its cooldown ran out.

#include "battle/modifiers/ModifierContext.h"
#include "battle/modifiers/ModifierOf.h"

namespace velmorra {

/// A modifier without designer fields; never negative.
class AbilityActivationModifier : public ModifierOf<AbilityActivationModifierContext> {
 public:
  /// A new context of this modifier without an ability.
  using ModifierOf::CreateContext;
  /// A new context of this modifier that retries `ability`.
  std::shared_ptr<AbilityActivationModifierContext> CreateContext(velmorra::Ability* ability);

  /// Registers the type.
  static void Reflect(engine::TypeBuilder<AbilityActivationModifier>& type);
};

/// Tries its target's activation of `Ability` every frame until one starts.
class AbilityActivationModifierContext : public ModifierContext {
 public:
  /// The ability retried, or null (such a context never succeeds).
  velmorra::Ability* Ability() const { return ability.Get(); }
  /// Sets the ability retried.
  void SetAbility(velmorra::Ability* value);

  /// The base update, then one attempt; a started activation removes the context from its
  /// runner, which ends it.
  void UpdateModification(Actor* runner, float elapsedDeltaTime) override;

 private:
  engine::Ref<velmorra::Ability> ability;
};

}  // namespace velmorra

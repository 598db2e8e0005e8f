#pragma once
/// The effects that do a unit's work on its targets: strike them with a damage packet, kill
/// them outright, or heal them.

#include "battle/abilities/AbilityEffect.h"

namespace velmorra {

/// Applies its damage packet to each target, then completes. With no target (the context
/// started empty) it searches anew every frame and runs the ability's cancelation handler
/// while none is found.
class UnitAttackEffect : public AbilityEffect {
 public:
  /// The damage applied to each target, or null.
  CombatDamage* BaseDamage() const { return baseDamage.Get(); }
  /// Configures the damage (templates built in code).
  void SetBaseDamage(CombatDamage* damage);

  /// Calls HandlePerform.
  void Perform(AbilityEffectContext& context, AbilityActivationContext& activationContext) override;
  /// Calls the visitor's attack overload.
  void Accept(IFoundationVisitor* visitor) override;

  /// Registers the serialized fields.
  static void Reflect(engine::TypeBuilder<UnitAttackEffect>& type);

 protected:
  void HandlePerform(AbilityEffectContext& context, AbilityActivationContext& activationContext);

 private:
  engine::Ref<CombatDamage> baseDamage;
};

/// Kills each target outright, then completes; searches like the attack when it has none.
class UnitKillEffect : public AbilityEffect {
 public:
  /// Calls HandlePerform.
  void Perform(AbilityEffectContext& context, AbilityActivationContext& activationContext) override;

  /// Registers the type.
  static void Reflect(engine::TypeBuilder<UnitKillEffect>& type);

 protected:
  void HandlePerform(AbilityEffectContext& context, AbilityActivationContext& activationContext);
};

/// Applies its healing packet to each target, then completes; without targets it waits.
class UnitHealingEffect : public AbilityEffect {
 public:
  /// The healing applied to each target, or null.
  CombatDamage* BaseHealing() const { return baseHealing.Get(); }
  /// Configures the healing (templates built in code).
  void SetBaseHealing(CombatDamage* healing);

  /// Heals every target and completes.
  void Perform(AbilityEffectContext& context, AbilityActivationContext& activationContext) override;
  /// Calls the visitor's healing overload.
  void Accept(IFoundationVisitor* visitor) override;

  /// Registers the serialized fields.
  static void Reflect(engine::TypeBuilder<UnitHealingEffect>& type);

 private:
  engine::Ref<CombatDamage> baseHealing;
};

/// The shared first step of attack and kill: true (after running the ability's cancelation
/// handler) when the effect cannot go on because it has no target or no combat owner.
bool HadToCancelAbility(AbilityEffect& effect, AbilityEffectContext& context, AbilityActivationContext& activationContext);

}  // namespace velmorra

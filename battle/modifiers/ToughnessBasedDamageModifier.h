#pragma once
/// Adds to the damage its runner deals a share of a toughness: the runner's or the target's,
/// current or missing, against targets of one kind.

#include "battle/modifiers/ActorEventModifierContext.h"
#include "battle/modifiers/ModifierOf.h"

namespace velmorra {

/// An offset on outgoing hits measured from toughness.
class ToughnessBasedDamageModifier : public ModifierOf<ToughnessBasedDamageModifierContext> {
 public:
  /// The trait a target must list for the bonus (None matches only actors that list None).
  ActorTrait TargetRequiredTrait() const { return targetRequiredTrait; }
  /// Configures the required trait.
  void SetTargetRequiredTrait(ActorTrait value) { targetRequiredTrait = value; }
  /// Whether the target's toughness is measured instead of the runner's.
  bool UsesTargetToughness() const { return usesTargetToughness; }
  /// Configures it.
  void SetUsesTargetToughness(bool value) { usesTargetToughness = value; }
  /// Whether the missing toughness is measured instead of the current one.
  bool BasedOnMissingToughness() const { return basedOnMissingToughness; }
  /// Configures it.
  void SetBasedOnMissingToughness(bool value) { basedOnMissingToughness = value; }
  /// The share of the measured toughness added, in percent.
  float BonusDamagePercentage() const { return bonusDamagePercentage; }
  /// Configures the share.
  void SetBonusDamagePercentage(float value) { bonusDamagePercentage = value; }

  /// Registers the serialized fields ("targetRequiredTrait", "usesTargetToughness",
  /// "basedOnMissingToughness", "bonusDamagePercentage").
  static void Reflect(engine::TypeBuilder<ToughnessBasedDamageModifier>& type);

 private:
  ActorTrait targetRequiredTrait = ActorTrait::None;
  bool usesTargetToughness = false;
  bool basedOnMissingToughness = false;
  float bonusDamagePercentage = 0;
};

/// Follows its runner's WillDealDamage while it runs.
class ToughnessBasedDamageModifierContext
    : public ActorEventModifierContext<ToughnessBasedDamageModifier, &CombatActor::WillDealDamage> {
 protected:
  /// Writes the toughness bonus on a hit on a target of the required kind.
  void ActorEventRaised(CombatActor& runner, CombatActor& target, FloatLinearAttribute& damage) override;
};

}  // namespace velmorra

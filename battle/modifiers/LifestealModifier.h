#pragma once
/// Lifesteal: its runner heals itself by a share of every hit it deals to targets of one
/// kind, damage over time included.

#include "battle/modifiers/ActorEventModifierContext.h"
#include "battle/modifiers/ModifierOf.h"

namespace velmorra {

/// Heals the runner by a percentage of the damage it deals.
class LifestealModifier : public ModifierOf<LifestealModifierContext> {
 public:
  /// The trait a hit target must list.
  ActorTrait EnemyRequiredTrait() const { return enemyRequiredTrait; }
  /// Configures the required trait.
  void SetEnemyRequiredTrait(ActorTrait value) { enemyRequiredTrait = value; }
  /// The share of each hit healed, in percent.
  float PercentageStolen() const { return percentageStolen; }
  /// Configures the share.
  void SetPercentageStolen(float value) { percentageStolen = value; }

  /// Registers the serialized fields ("enemyRequiredTrait", "percentageStolen").
  static void Reflect(engine::TypeBuilder<LifestealModifier>& type);

 private:
  ActorTrait enemyRequiredTrait = ActorTrait::None;
  float percentageStolen = 0;
};

/// Follows its runner's DidDealDamage while it runs.
class LifestealModifierContext : public ActorEventModifierContext<LifestealModifier, &CombatActor::DidDealDamage> {
 public:
  /// The name of the factor that turns a hit into the healing.
  static constexpr const char* PercentageFactorName = "PercentageStolen";

 protected:
  /// Heals the runner by its share of a hit on a target of the required kind.
  void ActorEventRaised(CombatActor& runner, CombatActor& target, FloatLinearAttribute& damage) override;
};

}  // namespace velmorra

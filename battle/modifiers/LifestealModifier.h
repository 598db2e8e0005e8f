#pragma once
/// Lifesteal: its runner heals itself by a share of every hit it deals to targets of one
/// kind, damage over time included.

#include "battle/modifiers/Modifier.h"
#include "battle/modifiers/ModifierContext.h"

namespace velmorra {

class FloatLinearAttribute;

/// Heals the runner by a percentage of the damage it deals.
class LifestealModifier : public Modifier {
 public:
  /// The trait a hit target must list.
  ActorTrait EnemyRequiredTrait() const { return enemyRequiredTrait; }
  /// Configures the required trait.
  void SetEnemyRequiredTrait(ActorTrait value) { enemyRequiredTrait = value; }
  /// The share of each hit healed, in percent.
  float PercentageStolen() const { return percentageStolen; }
  /// Configures the share.
  void SetPercentageStolen(float value) { percentageStolen = value; }

  /// A new lifesteal context.
  std::shared_ptr<ModifierContext> CreateContext() override;

  /// Registers the serialized fields ("enemyRequiredTrait", "percentageStolen").
  static void Reflect(engine::TypeBuilder<LifestealModifier>& type);

 private:
  ActorTrait enemyRequiredTrait = ActorTrait::None;
  float percentageStolen = 0;
};

/// Listens to its runner's DidDealDamage while it runs.
class LifestealModifierContext : public ModifierContext {
 public:
  /// The name of the factor that turns a hit into the healing.
  static constexpr const char* PercentageFactorName = "PercentageStolen";

  /// The modifier as lifesteal, or null.
  velmorra::LifestealModifier* LifestealModifier() const;

  /// Begins and listens to the runner's dealt hits.
  void BeginModification(Actor* runner) override;
  /// Ends and stops listening.
  void EndModification(Actor* runner) override;
  /// Cancels and stops listening.
  void CancelModification(Actor* runner) override;

  /// Heals the runner by its share of a hit on a target of the required kind.
  void RunnerDidDealDamage(CombatActor& runner, CombatActor& target, FloatLinearAttribute& damage);

 private:
  void StopListening();

  engine::Ref<CombatActor> listened;
};

}  // namespace velmorra

#pragma once
/// The kill reward rule: gold for defeating a block or a unit, by its level, adjusted by the
/// killer's gold reward modifiers and by how the two turrets' block levels compare.

#include "battle/fwd.h"
#include "battle/gameplay/CombatGoldContext.h"
#include "battle/model/IFoundationVisitor.h"

#include "engine/core/Component.h"

#include <memory>

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace velmorra {

/// Authoring data of the match template; keeps only the context of its latest computation.
class CombatGoldConfig : public engine::Component, public IFoundationVisitor {
 public:
  /// Gold for defeating a unit, before level.
  int UnitBaseReward() const { return unitBaseReward; }
  /// Extra gold per level of the defeated unit.
  int UnitPerLevelReward() const { return unitPerLevelReward; }
  /// Gold for defeating a block, before level.
  int BlockBaseReward() const { return blockBaseReward; }
  /// Extra gold per level of the defeated block.
  int BlockPerLevelReward() const { return blockPerLevelReward; }
  /// Softens the turret level factor.
  int TurretLevelFactorDenominator() const { return turretLevelFactorDenominator; }
  /// Configures the rewards (templates built in code).
  void SetRewards(int unitBase, int unitPerLevel, int blockBase, int blockPerLevel, int denominator);

  /// The gold `recipient` earns for defeating `target`: the target's kind and level give the
  /// amount, the recipient's WillGainGoldReward handlers may change it, and the target
  /// turret's level factor scales it before it is rounded down. 0 without a target.
  int GetReward(CombatActor* recipient, CombatActor* target);
  /// 1 + (Lt − Le) / (denominator + Le) with Lt the block level of `turret` and Le that of its
  /// enemy turret; 1 without a turret or an enemy turret.
  float GetTurretLevelFactor(Turret* turret) const;
  /// The computation in progress or last made; null before the first.
  CombatGoldContext* Context() const { return context.get(); }

  using IFoundationVisitor::Visit;
  /// Adds blockBaseReward + level × blockPerLevelReward to the amount.
  void Visit(Block& block) override;
  /// Adds unitBaseReward + level × unitPerLevelReward to the amount.
  void Visit(Unit& unit) override;

  /// Registers the serialized fields ("unitBaseReward", "unitPerLevelReward",
  /// "blockBaseReward", "blockPerLevelReward", "turretLevelFactorDenominator").
  static void Reflect(engine::TypeBuilder<CombatGoldConfig>& type);

 private:
  void AddToAmount(int base, int perLevel, int level);

  int unitBaseReward = 0;
  int unitPerLevelReward = 0;
  int blockBaseReward = 0;
  int blockPerLevelReward = 0;
  int turretLevelFactorDenominator = 0;
  std::unique_ptr<CombatGoldContext> context;
};

}  // namespace velmorra

#pragma once
/// Changes the price of its runner's next level-up by a factor under the modifier's name.

#include "battle/modifiers/ActorEventModifierContext.h"
#include "battle/modifiers/ModifierOf.h"

namespace velmorra {

/// A factor on a block's level-up price.
class LevelUpCostModifier : public ModifierOf<LevelUpCostModifierContext> {
 public:
  /// The factor written on the price.
  float CostFactor() const { return costFactor; }
  /// Configures the factor.
  void SetCostFactor(float value) { costFactor = value; }

  /// Negative when it makes level-ups dearer.
  bool IsNegative() const override { return costFactor > 1; }

  /// Registers the serialized field ("costFactor").
  static void Reflect(engine::TypeBuilder<LevelUpCostModifier>& type);

 private:
  float costFactor = 1;
};

/// Follows its runner's WillComputeLevelUpCost while it runs.
class LevelUpCostModifierContext : public ActorEventModifierContext<LevelUpCostModifier, &Actor::WillComputeLevelUpCost> {
 protected:
  /// Writes the factor on a price being computed.
  void ActorEventRaised(Actor& runner, FloatLinearAttribute& cost) override;
};

}  // namespace velmorra

#pragma once
/// Changes the price of its runner's next level-up by a factor under the modifier's name.

#include "battle/modifiers/Modifier.h"
#include "battle/modifiers/ModifierContext.h"

namespace velmorra {

class FloatLinearAttribute;

/// A factor on a block's level-up price.
class LevelUpCostModifier : public Modifier {
 public:
  /// The factor written on the price.
  float CostFactor() const { return costFactor; }
  /// Configures the factor.
  void SetCostFactor(float value) { costFactor = value; }

  /// Negative when it makes level-ups dearer.
  bool IsNegative() const override { return costFactor > 1; }
  /// A new level-up cost context.
  std::shared_ptr<ModifierContext> CreateContext() override;

  /// Registers the serialized field ("costFactor").
  static void Reflect(engine::TypeBuilder<LevelUpCostModifier>& type);

 private:
  float costFactor = 1;
};

/// Listens to its runner's WillComputeLevelUpCost while it runs.
class LevelUpCostModifierContext : public ModifierContext {
 public:
  /// The modifier as a level-up cost modifier, or null.
  velmorra::LevelUpCostModifier* LevelUpCostModifier() const;

  /// Begins and listens to the runner's price computations.
  void BeginModification(Actor* runner) override;
  /// Ends and stops listening.
  void EndModification(Actor* runner) override;
  /// Cancels and stops listening.
  void CancelModification(Actor* runner) override;

  /// Writes the factor on a price being computed.
  void RunnerWillComputeLevelUpCost(Actor& runner, FloatLinearAttribute& cost);

 private:
  void StopListening();

  engine::Ref<Actor> listened;
};

}  // namespace velmorra

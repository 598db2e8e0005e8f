#pragma once
/// Multiplies the kill rewards its runner earns, rounding each result down.

#include "battle/modifiers/Modifier.h"
#include "battle/modifiers/ModifierContext.h"

namespace velmorra {

/// A factor on kill gold.
class GoldRewardModifier : public Modifier {
 public:
  /// The factor applied to each reward.
  float RewardFactor() const { return rewardFactor; }
  /// Configures the factor.
  void SetRewardFactor(float value) { rewardFactor = value; }

  /// Negative when it lowers rewards.
  bool IsNegative() const override { return rewardFactor < 1; }
  /// A new gold reward context.
  std::shared_ptr<ModifierContext> CreateContext() override;

  /// Registers the serialized field ("rewardFactor").
  static void Reflect(engine::TypeBuilder<GoldRewardModifier>& type);

 private:
  float rewardFactor = 1;
};

/// Listens to its runner's WillGainGoldReward while it runs.
class GoldRewardModifierContext : public ModifierContext {
 public:
  /// The modifier as a gold reward modifier, or null.
  velmorra::GoldRewardModifier* GoldRewardModifier() const;

  /// Begins and listens to the runner's rewards.
  void BeginModification(Actor* runner) override;
  /// Ends and stops listening.
  void EndModification(Actor* runner) override;
  /// Cancels and stops listening.
  void CancelModification(Actor* runner) override;

  /// Multiplies the reward being computed and rounds it down.
  void RunnerWillGainGoldReward(Actor& runner, CombatGoldContext& context);

 private:
  void StopListening();

  engine::Ref<Actor> listened;
};

}  // namespace velmorra

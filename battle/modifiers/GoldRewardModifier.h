#pragma once
/// Multiplies the kill rewards its runner earns, rounding each result down.

#include "battle/modifiers/ActorEventModifierContext.h"
#include "battle/modifiers/ModifierOf.h"

namespace velmorra {

/// A factor on kill gold.
class GoldRewardModifier : public ModifierOf<GoldRewardModifierContext> {
 public:
  /// The factor applied to each reward.
  float RewardFactor() const { return rewardFactor; }
  /// Configures the factor.
  void SetRewardFactor(float value) { rewardFactor = value; }

  /// Negative when it lowers rewards.
  bool IsNegative() const override { return rewardFactor < 1; }

  /// Registers the serialized field ("rewardFactor").
  static void Reflect(engine::TypeBuilder<GoldRewardModifier>& type);

 private:
  float rewardFactor = 1;
};

/// Follows its runner's WillGainGoldReward while it runs.
class GoldRewardModifierContext : public ActorEventModifierContext<GoldRewardModifier, &Actor::WillGainGoldReward> {
 protected:
  /// Multiplies the reward being computed and rounds it down.
  void ActorEventRaised(Actor& runner, CombatGoldContext& context) override;
};

}  // namespace velmorra

#pragma once
/// The shared shape of the timed modifiers that carry an amount (a shield's absorption, the
/// total of damage over time): the amount before stats and the formula stats that scale it
/// with the owner and with the target.

#include "battle/model/CombatStatUtils.h"
#include "battle/modifiers/ModifierOf.h"
#include "battle/modifiers/TimedModifier.h"

#include <vector>

namespace velmorra {

/// A timed modifier with `ContextT` contexts and an amount scaled by stats.
template <typename ContextT>
class TimedAmountModifier : public ModifierOf<ContextT, TimedModifier> {
 public:
  /// Formula stats applied to the amount with the owner.
  const std::vector<engine::Ref<CombatStat>>& OwnerBasedAmountStats() const { return ownerBasedAmountStats; }
  /// Configures them.
  void SetOwnerBasedAmountStats(std::vector<engine::Ref<CombatStat>> value) { ownerBasedAmountStats = std::move(value); }
  /// Formula stats applied to the amount with the target.
  const std::vector<engine::Ref<CombatStat>>& TargetBasedAmountStats() const { return targetBasedAmountStats; }
  /// Configures them.
  void SetTargetBasedAmountStats(std::vector<engine::Ref<CombatStat>> value) { targetBasedAmountStats = std::move(value); }

  /// The amount folded with the owner's and then the target's stats.
  float GetActualAmount(Actor* owner, Actor* target) const {
    return CombatStatUtils::OwnerAndTargetValue(amount, owner, ownerBasedAmountStats, target, targetBasedAmountStats);
  }

 protected:
  float amount = 0;
  std::vector<engine::Ref<CombatStat>> ownerBasedAmountStats;
  std::vector<engine::Ref<CombatStat>> targetBasedAmountStats;
};

}  // namespace velmorra

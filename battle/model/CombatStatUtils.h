#pragma once
/// Folding formula stats into a value under construction.

#include "battle/fwd.h"

#include <vector>

namespace velmorra {

class FloatLinearAttribute;

/// Static helpers; no state.
class CombatStatUtils {
 public:
  /// Static helpers only.
  CombatStatUtils() = delete;

  /// Applies every stat of the list, in order, to `attribute` for `actor`; nothing when any
  /// argument is missing. Missing entries are skipped.
  static void SetupAttribute(FloatLinearAttribute* attribute, Actor* actor, const std::vector<engine::Ref<CombatStat>>* stats);
  /// `stat.Apply(actor, attribute)`; nothing when any argument is missing.
  static void SetupAttribute(FloatLinearAttribute* attribute, Actor* actor, CombatStat* stat);
  /// `baseValue` folded with the owner's list of stats, then with the target's: the
  /// composite value of an attribute set up for both in that order.
  static float OwnerAndTargetValue(float baseValue, Actor* owner, const std::vector<engine::Ref<CombatStat>>& ownerStats,
                                   Actor* target, const std::vector<engine::Ref<CombatStat>>& targetStats);
};

}  // namespace velmorra

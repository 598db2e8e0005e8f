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
};

}  // namespace velmorra

#pragma once
/// A lasting offset on one stat of the target, for as long as the context runs. Without
/// stacking every context of the modifier writes the same offset; with stacking each writes
/// its own and they add up.

#include "battle/modifiers/StatOffset.h"
#include "battle/modifiers/StatOffsetModifier.h"
#include "battle/modifiers/ReversibleModifierContext.h"

#include <string>

namespace velmorra {

/// Raises (or, with a negative amount, lowers) a stat of its target.
class CombatStatsModifier : public StatOffsetModifier<CombatStatsModifierContext, Modifier> {
 public:
  /// Registers the serialized field ("config").
  static void Reflect(engine::TypeBuilder<CombatStatsModifier>& type);
};

/// Writes the offset when it begins and sets it back to 0 when it stops.
class CombatStatsModifierContext : public ReversibleModifierContext<CombatStatsModifier> {
 public:
  /// The offset's name taken at begin; empty before.
  const std::string& AttributeName() const { return offset.AttributeName(); }

 protected:
  /// Writes the offset on the target's stat.
  void Apply(Actor* runner) override;
  /// Clears the offset.
  void TakeBack(Actor* runner) override;

 private:
  StatOffset offset;
};

}  // namespace velmorra

#pragma once
/// The shared shape of the two stat modifiers, the lasting one and the timed one: the
/// designers' configuration (which stat, how much, stacking or not), the offset's name and
/// the sign.

#include "battle/modifiers/CombatStatModifierConfig.h"
#include "battle/modifiers/ModifierOf.h"

#include <string>
#include <vector>

namespace velmorra {

/// A modifier (derived from `Base`, with `ContextT` contexts) that puts an offset on one stat
/// of its target.
template <typename ContextT, typename Base>
class StatOffsetModifier : public ModifierOf<ContextT, Base> {
 public:
  /// The designers' configuration.
  const CombatStatModifierConfig& Config() const { return config; }
  /// Configures the modifier (modifiers built in code).
  void SetConfig(CombatStatModifierConfig value) { config = std::move(value); }
  /// The stat changed.
  const std::string& StatName() const { return config.StatName(); }
  /// The offset written (the timed modifier scales it by the match time).
  float Amount() const { return config.Amount(); }
  /// Carried from the configuration; nothing reads them.
  const std::vector<engine::Ref<CombatStat>>& OwnerBasedAmountStats() const { return config.OwnerBasedAmountStats(); }
  /// Carried from the configuration; nothing reads them.
  const std::vector<engine::Ref<CombatStat>>& TargetBasedAmountStats() const { return config.TargetBasedAmountStats(); }
  /// The offset's name: the object name followed by a stacking identifier (a fresh one at
  /// every call when stacking is enabled).
  std::string AttributeName() const { return this->Name() + config.GetStackingId(); }

  /// Negative when it lowers the stat.
  bool IsNegative() const override { return config.Amount() < 0; }

 protected:
  CombatStatModifierConfig config;
};

}  // namespace velmorra

#pragma once
/// A lasting offset on one stat of the target, for as long as the context runs. Without
/// stacking every context of the modifier writes the same offset; with stacking each writes
/// its own and they add up.

#include "battle/modifiers/CombatStatModifierConfig.h"
#include "battle/modifiers/Modifier.h"
#include "battle/modifiers/ModifierContext.h"

#include <string>

namespace velmorra {

/// Raises (or, with a negative amount, lowers) a stat of its target.
class CombatStatsModifier : public Modifier {
 public:
  /// The designers' configuration.
  const CombatStatModifierConfig& Config() const { return config; }
  /// Configures the modifier (modifiers built in code).
  void SetConfig(CombatStatModifierConfig value) { config = std::move(value); }
  /// The stat changed.
  const std::string& StatName() const { return config.StatName(); }
  /// The offset written.
  float Amount() const { return config.Amount(); }
  /// Carried from the configuration; nothing reads them.
  const std::vector<engine::Ref<CombatStat>>& OwnerBasedAmountStats() const { return config.OwnerBasedAmountStats(); }
  /// Carried from the configuration; nothing reads them.
  const std::vector<engine::Ref<CombatStat>>& TargetBasedAmountStats() const { return config.TargetBasedAmountStats(); }
  /// The offset's name: the object name followed by a stacking identifier (a fresh one at
  /// every call when stacking is enabled).
  std::string AttributeName() const;

  /// Negative when it lowers the stat.
  bool IsNegative() const override { return config.Amount() < 0; }
  /// A new stat modifier context.
  std::shared_ptr<ModifierContext> CreateContext() override;

  /// Registers the serialized field ("config").
  static void Reflect(engine::TypeBuilder<CombatStatsModifier>& type);

 private:
  CombatStatModifierConfig config;
};

/// Writes the offset when it begins and sets it back to 0 when it stops.
class CombatStatsModifierContext : public ModifierContext {
 public:
  /// The modifier as a stat modifier, or null for another kind.
  velmorra::CombatStatsModifier* CombatStatsModifier() const;
  /// The offset's name taken at begin; empty before.
  const std::string& AttributeName() const { return attributeName; }

  /// Begins and writes the offset on the target's stat.
  void BeginModification(Actor* runner) override;
  /// Clears the offset, then ends.
  void EndModification(Actor* runner) override;
  /// Clears the offset, then cancels.
  void CancelModification(Actor* runner) override;

 private:
  void ResetCombatStatAmount();

  std::string attributeName;
  std::string statName;
};

}  // namespace velmorra

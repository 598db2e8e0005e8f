#pragma once
/// A stat offset for a while: the amount grows with the time the match has run, and the
/// owner's "Total Amount" (a used power-up's strength) lengthens the duration by one second
/// per point and is spent when the context stops.

#include "battle/modifiers/CombatStatModifierConfig.h"
#include "battle/modifiers/TimedModifier.h"

#include <string>

namespace velmorra {

/// A timed stat modifier.
class TimedCombatStatsModifier : public TimedModifier {
 public:
  /// How much each second of match time adds to the amount, as a fraction of it.
  float AmountPerSecondFactor() const { return amountPerSecondFactor; }
  /// Configures the growth per second.
  void SetAmountPerSecondFactor(float value) { amountPerSecondFactor = value; }
  /// The designers' configuration.
  const CombatStatModifierConfig& Config() const { return config; }
  /// Configures the modifier (modifiers built in code).
  void SetConfig(CombatStatModifierConfig value) { config = std::move(value); }
  /// The stat changed.
  const std::string& StatName() const { return config.StatName(); }
  /// The offset written before the match-time factor.
  float Amount() const { return config.Amount(); }
  /// Carried from the configuration; nothing reads them.
  const std::vector<engine::Ref<CombatStat>>& OwnerBasedAmountStats() const { return config.OwnerBasedAmountStats(); }
  /// Carried from the configuration; nothing reads them.
  const std::vector<engine::Ref<CombatStat>>& TargetBasedAmountStats() const { return config.TargetBasedAmountStats(); }
  /// The offset's name: the object name followed by a stacking identifier.
  std::string AttributeName() const;

  /// Negative when it lowers the stat.
  bool IsNegative() const override { return config.Amount() < 0; }
  /// A new timed stat modifier context.
  std::shared_ptr<ModifierContext> CreateContext() override;

  /// Registers the serialized fields ("amountPerSecondFactor", "config").
  static void Reflect(engine::TypeBuilder<TimedCombatStatsModifier>& type);

 private:
  float amountPerSecondFactor = 0;
  CombatStatModifierConfig config;
};

/// Writes the offset and lengthens itself when it begins; clears both when it stops.
class TimedCombatStatsModifierContext : public TimedModifierContext {
 public:
  /// The owner's stat that lengthens the context and is spent when it stops.
  static constexpr const char* TotalAmountStatName = "Total Amount";

  /// The modifier as a timed stat modifier, or null for another kind.
  velmorra::TimedCombatStatsModifier* TimedCombatStatsModifier() const;
  /// The owner's "Total Amount" read at begin; 0 before.
  float StatModifierMultiplicator() const { return statModifierMultiplicator; }
  /// 1 + seconds on the owner's match clock × the modifier's growth per second; 1 when the
  /// modifier, the owner, its controller or the clock is missing.
  float GetMatchTimeFactor() const;

  /// The timed begin, then the duration offset and the stat offset.
  void BeginModification(Actor* runner) override;
  /// Clears the offsets and the owner's total, then ends.
  void EndModification(Actor* runner) override;
  /// Clears the offsets and the owner's total, then cancels.
  void CancelModification(Actor* runner) override;

 private:
  void ResetCombatStatAmount();

  float statModifierMultiplicator = 0;
  bool applied = false;
  std::string attributeName;
  std::string statName;
};

}  // namespace velmorra

#pragma once
/// A stat offset for a while: the amount grows with the time the match has run, and the
/// owner's "Total Amount" (a used power-up's strength) lengthens the duration by one second
/// per point and is spent when the context stops.

#include "battle/modifiers/StatOffset.h"
#include "battle/modifiers/StatOffsetModifier.h"
#include "battle/modifiers/TimedModifier.h"
#include "battle/modifiers/ReversibleModifierContext.h"

namespace velmorra {

/// A timed stat modifier.
class TimedCombatStatsModifier : public StatOffsetModifier<TimedCombatStatsModifierContext, TimedModifier> {
 public:
  /// How much each second of match time adds to the amount, as a fraction of it.
  float AmountPerSecondFactor() const { return amountPerSecondFactor; }
  /// Configures the growth per second.
  void SetAmountPerSecondFactor(float value) { amountPerSecondFactor = value; }

  /// Registers the serialized fields ("amountPerSecondFactor", "config").
  static void Reflect(engine::TypeBuilder<TimedCombatStatsModifier>& type);

 private:
  float amountPerSecondFactor = 0;
};

/// Writes the offset and lengthens itself when it begins; clears both when it stops.
class TimedCombatStatsModifierContext : public ReversibleModifierContext<TimedCombatStatsModifier, TimedModifierContext> {
 public:
  /// The owner's stat that lengthens the context and is spent when it stops.
  static constexpr const char* TotalAmountStatName = "Total Amount";

  /// The owner's "Total Amount" read at begin; 0 before.
  float StatModifierMultiplicator() const { return statModifierMultiplicator; }
  /// 1 + seconds on the owner's match clock × the modifier's growth per second; 1 when the
  /// modifier, the owner, its controller or the controller's clock is missing.
  float GetMatchTimeFactor() const;

 protected:
  /// After the timed begin: the duration offset and the stat offset.
  void Apply(Actor* runner) override;
  /// Clears the stat offset and spends the owner's total.
  void TakeBack(Actor* runner) override;

 private:
  float statModifierMultiplicator = 0;
  bool applied = false;
  StatOffset offset;
};

}  // namespace velmorra

#pragma once
/// The designers' configuration of a stat modifier: which stat, how much, and whether its
/// contexts stack (each writing an offset of its own) or share one offset.

#include "battle/fwd.h"

#include "engine/core/Reflection.h"

#include <string>
#include <vector>

namespace velmorra {

/// Embedded in stat modifiers.
class CombatStatModifierConfig {
 public:
  /// The stat raised.
  const std::string& StatName() const { return statName; }
  /// The amount added.
  float Amount() const { return amount; }
  /// Carried for the designers; nothing reads them.
  const std::vector<engine::Ref<CombatStat>>& OwnerBasedAmountStats() const { return ownerBasedAmountStats; }
  /// Carried for the designers; nothing reads them.
  const std::vector<engine::Ref<CombatStat>>& TargetBasedAmountStats() const { return targetBasedAmountStats; }
  /// Whether every context writes an offset of its own.
  bool StackingEnabled() const { return stackingEnabled; }

  /// Configures the stat name (configurations built in code).
  void SetStatName(std::string value) { statName = std::move(value); }
  /// Configures the amount.
  void SetAmount(float value) { amount = value; }
  /// Configures stacking.
  void SetStackingEnabled(bool value) { stackingEnabled = value; }

  /// Empty without stacking; otherwise a fresh GUID text, different at every call (drawn
  /// from the current world's random stream).
  std::string GetStackingId() const;

  /// Serialized fields: "statName", "amount", "ownerBasedAmountStats", "targetBasedAmountStats", "stackingEnabled".
  static void Reflect(engine::StructBuilder<CombatStatModifierConfig>& type);

 private:
  std::string statName;
  float amount = 0;
  std::vector<engine::Ref<CombatStat>> ownerBasedAmountStats;
  std::vector<engine::Ref<CombatStat>> targetBasedAmountStats;
  bool stackingEnabled = false;
};

}  // namespace velmorra

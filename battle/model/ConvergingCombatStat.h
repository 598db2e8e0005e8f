#pragma once
/// A formula stat whose factor falls from 1 towards 0 as one of the actor's stats grows:
/// c / (s + c), c its own amount and s the actor's stat.

#include "battle/model/CombatStat.h"

#include <string>

namespace velmorra {

/// Sets the factor 1 − s / (s + c) under its own object name.
class ConvergingCombatStat : public CombatStat {
 public:
  /// The name of the actor's stat that is read.
  const std::string& StatName() const { return statName; }
  /// Configures the stat name.
  void SetStatName(std::string value) { statName = std::move(value); }

  /// Writes the converging factor; when s + c is 0 the value is left unchanged.
  void Apply(Actor* actor, FloatLinearAttribute* attribute) override;

  /// Registers the serialized fields ("statName").
  static void Reflect(engine::TypeBuilder<ConvergingCombatStat>& type);

 private:
  std::string statName;
};

}  // namespace velmorra

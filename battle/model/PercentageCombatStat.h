#pragma once
/// A formula stat that writes a share of one of the actor's stats into the value under
/// construction, as an offset or as a factor, under its own object name.

#include "battle/model/CombatStat.h"

#include <cstdint>
#include <optional>
#include <string>

namespace velmorra {

/// s × p as an offset or factor, s the actor's stat `statName`, p this stat's own amount.
class PercentageCombatStat : public CombatStat {
 public:
  /// How the share is written.
  enum class Operator : std::int32_t { Offset = 0, Factor = 1 };

  /// The name of the actor's stat that is read.
  const std::string& StatName() const { return statName; }
  /// Configures the stat name.
  void SetStatName(std::string value) { statName = std::move(value); }
  /// How the share is written.
  Operator ApplyOperator() const { return applyOperator; }
  /// Configures the operator.
  void SetApplyOperator(Operator value) { applyOperator = value; }

  /// Writes s × p under this stat's object name with the configured operator.
  void Apply(Actor* actor, FloatLinearAttribute* attribute) override;

  /// Registers the serialized fields ("statName", "applyOperator").
  static void Reflect(engine::TypeBuilder<PercentageCombatStat>& type);

 private:
  void ApplyOffset(Actor* actor, FloatLinearAttribute* attribute);
  void ApplyFactor(Actor* actor, FloatLinearAttribute* attribute);
  /// s × p, or nothing when a guard fails.
  std::optional<float> Share(Actor* actor, FloatLinearAttribute* attribute);

  std::string statName;
  Operator applyOperator = Operator::Offset;
};

}  // namespace velmorra

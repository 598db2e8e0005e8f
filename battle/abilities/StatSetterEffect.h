#pragma once
/// Effects that replace one of the owner's stats with a computed value.

#include "battle/abilities/AbilityEffect.h"

#include <string>

namespace velmorra {

/// Replaces the owner's stat `statName` with a fresh value from GetStatValue, then completes.
class StatSetterEffect : public AbilityEffect {
 public:
  /// The name of the owner's stat that gets the new value.
  const std::string& StatName() const { return statName; }
  /// Configures the stat name (templates built in code).
  void SetStatName(std::string value) { statName = std::move(value); }

  /// Sets the stat once the context has a target and the owner has the stat.
  void Perform(AbilityEffectContext& context, AbilityActivationContext& activationContext) override;
  /// The new value; 0 here.
  virtual float GetStatValue(AbilityEffectContext& context, AbilityActivationContext& activationContext);

  /// Registers the serialized fields.
  static void Reflect(engine::TypeBuilder<StatSetterEffect>& type);

 private:
  std::string statName;
};

/// Sets the stat to the floor distance between the owner and its first target.
class BlockDistanceSetterEffect : public StatSetterEffect {
 public:
  /// |owner's floor − first target's floor|; 0 when either has no zone.
  float GetStatValue(AbilityEffectContext& context, AbilityActivationContext& activationContext) override;

  /// Registers the type.
  static void Reflect(engine::TypeBuilder<BlockDistanceSetterEffect>& type);
};

}  // namespace velmorra

#pragma once
/// A few distinct candidates drawn at random from the allied, opposing and/or neutral combat
/// actors, with the world's random stream.

#include "battle/abilities/TargetingPolicy.h"

namespace velmorra {

/// Answers `howMany` distinct random candidates, in the order drawn.
class RandomTargetingPolicy : public GroupTargetingPolicy {
 public:
  using GroupTargetingPolicy::GetTargets;
  /// Nothing when no group is asked for, `howMany` is 0 or no candidate passes; else up to
  /// `howMany` draws (fewer when the candidates run out; none for a negative count).
  OptionalCombatActorList GetTargets(CombatActor* source) override;
  /// True for a candidate worth drawing: not null.
  virtual bool IsTargetValid(CombatActor* target);

  /// How many targets to draw.
  int HowMany() const { return howMany; }
  /// Configures the count (templates built in code).
  void SetHowMany(int value) { howMany = value; }

  /// Registers the serialized fields.
  static void Reflect(engine::TypeBuilder<RandomTargetingPolicy>& type);

 private:
  int howMany = 0;
};

/// A random policy that draws only from damaged candidates.
class RandomDamagedTargetingPolicy : public RandomTargetingPolicy {
 public:
  /// The base test and a current toughness strictly below the toughness.
  bool IsTargetValid(CombatActor* target) override;

  /// Registers the type.
  static void Reflect(engine::TypeBuilder<RandomDamagedTargetingPolicy>& type);
};

}  // namespace velmorra

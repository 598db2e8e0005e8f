#pragma once
/// The source's automatic target (for a unit: the front line of the enemy turret at the same
/// position and floor), when it has the required traits.

#include "battle/abilities/TargetingPolicy.h"

namespace velmorra {

/// Answers the source's automatic target.
class AutoTargetingPolicy : public TargetingPolicy {
 public:
  using TargetingPolicy::GetTargets;
  /// The auto target when it passes the trait filter, else an empty list; nothing when the
  /// source has no auto target.
  OptionalCombatActorList GetTargets(CombatActor* source) override;

  /// Traits the auto target must have.
  const std::vector<ActorTrait>& RequiredTraits() const { return requiredTraits; }
  /// Configures the required traits (templates built in code).
  void SetRequiredTraits(std::vector<ActorTrait> value) { requiredTraits = std::move(value); }

  /// Registers the serialized fields.
  static void Reflect(engine::TypeBuilder<AutoTargetingPolicy>& type);

 private:
  std::vector<ActorTrait> requiredTraits;
};

}  // namespace velmorra

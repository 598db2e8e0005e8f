#pragma once
/// The simplest policies: the source itself, or the combat actor of the source's zone.

#include "battle/abilities/TargetingPolicy.h"

namespace velmorra {

/// Answers the source alone.
class SelfTargetingPolicy : public TargetingPolicy {
 public:
  using TargetingPolicy::GetTargets;
  /// A list holding the source alone; nothing without a source.
  OptionalCombatActorList GetTargets(CombatActor* source) override;

  /// Registers the type.
  static void Reflect(engine::TypeBuilder<SelfTargetingPolicy>& type);
};

/// Answers the source's zone as a combat actor: a unit in a block gets its block.
class SelfZoneTargetingPolicy : public TargetingPolicy {
 public:
  using TargetingPolicy::GetTargets;
  /// A list holding the zone's own combat actor (a single null entry for a turret or a
  /// neutral zone, which contexts ignore); nothing without a source or a zone.
  OptionalCombatActorList GetTargets(CombatActor* source) override;

  /// Registers the type.
  static void Reflect(engine::TypeBuilder<SelfZoneTargetingPolicy>& type);
};

}  // namespace velmorra

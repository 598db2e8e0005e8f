#pragma once
/// Every allied, opposing and/or neutral combat actor with the required traits, optionally
/// capped to the first few in gathering order. The one policy that also answers for a zone.

#include "battle/abilities/TargetingPolicy.h"

namespace velmorra {

/// Answers whole groups of combat actors.
class GlobalTargetingPolicy : public GroupTargetingPolicy {
 public:
  /// Allied (self excluded when asked), then opposing, then neutral targets of the source;
  /// nothing when no group is asked for.
  OptionalCombatActorList GetTargets(CombatActor* source) override;
  /// The same from a zone's own queries, without the self exclusion; nothing for no zone.
  OptionalCombatActorList GetTargets(ICombatZone* zone) override;

  /// The most targets answered; 0 or less answers all.
  int MaxNumberOfTargets() const { return maxNumberOfTargets; }
  /// Configures the cap.
  void SetMaxNumberOfTargets(int value) { maxNumberOfTargets = value; }

  /// Registers the serialized fields.
  static void Reflect(engine::TypeBuilder<GlobalTargetingPolicy>& type);

 private:
  OptionalCombatActorList Capped(CombatActorList targets) const;

  int maxNumberOfTargets = 0;
};

}  // namespace velmorra

#pragma once
/// Every allied, opposing and/or neutral combat actor with the required traits, optionally
/// capped to the first few in gathering order. The one policy that also answers for a zone.

#include "battle/abilities/TargetingPolicy.h"

namespace velmorra {

/// Answers whole groups of combat actors.
class GlobalTargetingPolicy : public TargetingPolicy {
 public:
  /// Allied (self excluded when asked), then opposing, then neutral targets of the source;
  /// nothing when no group is asked for.
  OptionalCombatActorList GetTargets(CombatActor* source) override;
  /// The same from a zone's own queries, without the self exclusion; nothing for no zone.
  OptionalCombatActorList GetTargets(ICombatZone* zone) override;

  /// Traits every target must have.
  const std::vector<ActorTrait>& RequiredTraits() const { return requiredTraits; }
  /// True when the source is left out of the allied targets.
  bool ExcludeSelf() const { return excludeSelf; }
  /// True when allied targets are gathered.
  bool AlliedTeam() const { return alliedTeam; }
  /// True when opposing targets are gathered.
  bool OpposingTeam() const { return opposingTeam; }
  /// True when neutral targets are gathered.
  bool NeutralZones() const { return neutralZones; }
  /// The most targets answered; 0 or less answers all.
  int MaxNumberOfTargets() const { return maxNumberOfTargets; }
  /// Configures the selection (templates built in code).
  void SetSelection(const TargetSelection& value);
  /// The configured selection.
  TargetSelection Selection() const;
  /// Configures the cap.
  void SetMaxNumberOfTargets(int value) { maxNumberOfTargets = value; }

  /// Registers the serialized fields.
  static void Reflect(engine::TypeBuilder<GlobalTargetingPolicy>& type);

 private:
  OptionalCombatActorList Capped(CombatActorList targets) const;

  std::vector<ActorTrait> requiredTraits;
  bool excludeSelf = false;
  bool alliedTeam = false;
  bool opposingTeam = false;
  bool neutralZones = false;
  int maxNumberOfTargets = 0;
};

}  // namespace velmorra

#pragma once
/// Which combat actors an effect acts on, seen from the actor that runs it (or from a zone,
/// for effects run by a turret). Policies never look at the battlefield themselves: every
/// candidate comes from the source's zone; a policy only picks, filters, orders and counts.
///
/// No answer (nothing) means "no targets" and refuses the asking effect's context; an empty
/// list is a different answer that some effects accept. Every answer is a new list.

#include "battle/fwd.h"
#include "engine/core/Component.h"

#include <functional>
#include <vector>

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace velmorra {

/// Base of the targeting policies; answers nothing for both questions.
class TargetingPolicy : public engine::Component {
 public:
  /// The targets for an effect run by `source`.
  virtual OptionalCombatActorList GetTargets(CombatActor* source);
  /// The targets for an effect run by a zone (a turret).
  virtual OptionalCombatActorList GetTargets(ICombatZone* zone);

  /// Registers the type.
  static void Reflect(engine::TypeBuilder<TargetingPolicy>& type);

 protected:
  /// True when the candidate has every required trait (an empty list lets everyone pass).
  static bool PassesTraitFilter(const CombatActor* candidate, const std::vector<ActorTrait>& requiredTraits);
  /// True for a candidate that can still be acted on: not null and in combat. Zones keep
  /// destroyed blocks in their lists; no heal or shield is to be spent on them.
  static bool IsCandidate(const CombatActor* candidate);
};

/// A team and neutral selection shared by the global and random policies: allied targets
/// (without the source when asked), then opposing, then neutral ones, each passing the trait
/// filter, in the order the zones list them.
struct TargetSelection {
  /// Traits every candidate must have.
  std::vector<ActorTrait> requiredTraits;
  /// Leaves the source out of the allied targets.
  bool excludeSelf = false;
  /// Gathers the source's allied targets.
  bool alliedTeam = false;
  /// Gathers the source's opposing targets.
  bool opposingTeam = false;
  /// Gathers the combat actors of every neutral zone.
  bool neutralZones = false;

  /// True when at least one of the three groups is asked for.
  bool AsksForAnyGroup() const { return alliedTeam || opposingTeam || neutralZones; }
};

/// Base of the policies that gather whole groups (global and random): holds the selection
/// fields under their data names and gathers the candidates a selection names.
class GroupTargetingPolicy : public TargetingPolicy {
 public:
  /// Traits every candidate must have.
  const std::vector<ActorTrait>& RequiredTraits() const { return requiredTraits; }
  /// True when the source is left out of the allied candidates.
  bool ExcludeSelf() const { return excludeSelf; }
  /// True when allied candidates are gathered.
  bool AlliedTeam() const { return alliedTeam; }
  /// True when opposing candidates are gathered.
  bool OpposingTeam() const { return opposingTeam; }
  /// True when neutral candidates are gathered.
  bool NeutralZones() const { return neutralZones; }
  /// Configures the selection (templates built in code).
  void SetSelection(const TargetSelection& value);
  /// The configured selection.
  TargetSelection Selection() const { return {requiredTraits, excludeSelf, alliedTeam, opposingTeam, neutralZones}; }

  /// Registers the selection fields.
  static void Reflect(engine::TypeBuilder<GroupTargetingPolicy>& type);

 protected:
  /// Allied (self excluded when asked), then opposing, then neutral candidates of the source
  /// that `accept` lets through.
  CombatActorList GatherFrom(CombatActor& source, const std::function<bool(CombatActor*)>& accept) const;
  /// The same from a zone's own queries, without the self exclusion.
  CombatActorList GatherFrom(ICombatZone& zone, const std::function<bool(CombatActor*)>& accept) const;

 private:
  // Flat, as the data names them.
  std::vector<ActorTrait> requiredTraits;
  bool excludeSelf = false;
  bool alliedTeam = false;
  bool opposingTeam = false;
  bool neutralZones = false;
};

}  // namespace velmorra

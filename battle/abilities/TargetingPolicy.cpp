/*
 * Picks the combat actors an effect acts on and registers the policy types by name. The group
 * policies ask the source actor or a zone for its lists and pass them through one shared gathering
 * step, whose order (allied, opposing, neutral) decides who survives a later cap. The self
 * policies return their actor unfiltered. No policy changes its own fields while answering.
 * Callers must tell an absent answer from an empty list, since the policies differ: a global
 * search that finds no one gives an empty list, a random one gives nothing.
 */
#include "battle/abilities/TargetingPolicy.h"

#include "battle/abilities/AutoTargetingPolicy.h"
#include "battle/abilities/GlobalTargetingPolicy.h"
#include "battle/abilities/OneSetTargetTargetingPolicy.h"
#include "battle/abilities/RandomTargetingPolicy.h"
#include "battle/abilities/SelfTargetingPolicy.h"
#include "battle/model/CombatActor.h"
#include "battle/model/ICombatZone.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/World.h"

#include <algorithm>

namespace velmorra {

static engine::Registration<TargetingPolicy> registration("TargetingPolicy");
static engine::Registration<SelfTargetingPolicy> selfRegistration("SelfTargetingPolicy");
static engine::Registration<SelfZoneTargetingPolicy> selfZoneRegistration("SelfZoneTargetingPolicy");
static engine::Registration<AutoTargetingPolicy> autoRegistration("AutoTargetingPolicy");
static engine::Registration<GlobalTargetingPolicy> globalRegistration("GlobalTargetingPolicy");
static engine::Registration<RandomTargetingPolicy> randomRegistration("RandomTargetingPolicy");
static engine::Registration<RandomDamagedTargetingPolicy> randomDamagedRegistration("RandomDamagedTargetingPolicy");
static engine::Registration<OneSetTargetTargetingPolicy> oneSetRegistration("OneSetTargetTargetingPolicy");

namespace {

// The candidates of one selection, gathered in the order allied, opposing, neutral. `allied`,
// `opposing` and `neutral` are the queries of the source or of the zone.
template <typename Accept>
CombatActorList Gather(const TargetSelection& selection, CombatActor* self, OptionalCombatActorList allied,
                       OptionalCombatActorList opposing, OptionalCombatActorList neutral, Accept accept) {
  CombatActorList gathered;
  auto append = [&](const OptionalCombatActorList& group) {
    // A query without an answer counts as an empty group, so the other groups are still gathered.
    if (!group) return;
    for (CombatActor* candidate : *group) {
      // The filter runs while gathering, so a cap or a draw made later counts only actors that
      // passed it.
      if (accept(candidate)) gathered.push_back(candidate);
    }
  };
  if (selection.alliedTeam) {
    append(allied);
    // Done before the opposing targets join, so only the source's own entry can go.
    if (selection.excludeSelf && self != nullptr) {
      // The source may be missing here, either because its zone did not list it or because the
      // filter rejected it; then nothing is erased.
      if (auto it = std::ranges::find(gathered, self); it != gathered.end()) gathered.erase(it);
    }
  }
  if (selection.opposingTeam) append(opposing);
  if (selection.neutralZones) append(neutral);
  return gathered;
}

}  // namespace

void TargetingPolicy::Reflect(engine::TypeBuilder<TargetingPolicy>&) {}

OptionalCombatActorList TargetingPolicy::GetTargets(CombatActor*) { return std::nullopt; }

// In the definitions below only the global policy answers for a zone; the other policies define an
// answer for an actor alone.
OptionalCombatActorList TargetingPolicy::GetTargets(ICombatZone*) { return std::nullopt; }

bool TargetingPolicy::PassesTraitFilter(const CombatActor* candidate, const std::vector<ActorTrait>& requiredTraits) {
  // A null candidate fails even when no trait is required, so callers need no null check of their
  // own after this.
  return candidate != nullptr && candidate->HasTraits(&requiredTraits);
}

bool TargetingPolicy::IsCandidate(const CombatActor* candidate) {
  return candidate != nullptr && candidate->IsInCombat();
}

// --- self ---------------------------------------------------------------------------------------

void SelfTargetingPolicy::Reflect(engine::TypeBuilder<SelfTargetingPolicy>& type) { type.Base<TargetingPolicy>(); }

OptionalCombatActorList SelfTargetingPolicy::GetTargets(CombatActor* source) {
  if (source == nullptr) return std::nullopt;
  // Neither combat state nor traits are checked: the source is its own target as it stands.
  return CombatActorList{source};
}

void SelfZoneTargetingPolicy::Reflect(engine::TypeBuilder<SelfZoneTargetingPolicy>& type) { type.Base<TargetingPolicy>(); }

OptionalCombatActorList SelfZoneTargetingPolicy::GetTargets(CombatActor* source) {
  // An actor outside any zone has no zone actor to offer, so the answer is nothing rather than an
  // empty list.
  if (source == nullptr || source->Zone() == nullptr) return std::nullopt;
  return CombatActorList{source->Zone()->SelfCombatActor()};
}

// --- auto ---------------------------------------------------------------------------------------

void AutoTargetingPolicy::Reflect(engine::TypeBuilder<AutoTargetingPolicy>& type) {
  type.Base<TargetingPolicy>().Field("requiredTraits", &AutoTargetingPolicy::requiredTraits);
}

// Has three outcomes: nothing when the source has no auto target, an empty list when it has one
// that is out of combat or lacks a trait, and otherwise a list of that one actor. The middle case
// keeps "a target exists but does not qualify" apart from "there is no target".
OptionalCombatActorList AutoTargetingPolicy::GetTargets(CombatActor* source) {
  if (source == nullptr) return std::nullopt;
  CombatActor* target = source->AutoTarget();
  if (target == nullptr) return std::nullopt;
  if (!IsCandidate(target) || !PassesTraitFilter(target, requiredTraits)) return CombatActorList{};
  return CombatActorList{target};
}

// --- global -------------------------------------------------------------------------------------

void GroupTargetingPolicy::Reflect(engine::TypeBuilder<GroupTargetingPolicy>& type) {
  type.Base<TargetingPolicy>()
      .Field("requiredTraits", &GroupTargetingPolicy::requiredTraits)
      .Field("excludeSelf", &GroupTargetingPolicy::excludeSelf)
      .Field("alliedTeam", &GroupTargetingPolicy::alliedTeam)
      .Field("opposingTeam", &GroupTargetingPolicy::opposingTeam)
      .Field("neutralZones", &GroupTargetingPolicy::neutralZones);
}

// Copies the selection field by field because the data names the fields flat; a field added to
// TargetSelection has to be added here, in Selection() and in Reflect as well.
void GroupTargetingPolicy::SetSelection(const TargetSelection& value) {
  requiredTraits = value.requiredTraits;
  excludeSelf = value.excludeSelf;
  alliedTeam = value.alliedTeam;
  opposingTeam = value.opposingTeam;
  neutralZones = value.neutralZones;
}

CombatActorList GroupTargetingPolicy::GatherFrom(CombatActor& source, const std::function<bool(CombatActor*)>& accept) const {
  const TargetSelection selection = Selection();
  // Only the groups asked for are queried; the others are passed as nothing, which Gather skips.
  return Gather(selection, &source, selection.alliedTeam ? source.AlliedTargets() : std::nullopt,
                selection.opposingTeam ? source.OpposingTargets() : std::nullopt,
                selection.neutralZones ? source.NeutralTargets() : std::nullopt, accept);
}

CombatActorList GroupTargetingPolicy::GatherFrom(ICombatZone& zone, const std::function<bool(CombatActor*)>& accept) const {
  const TargetSelection selection = Selection();
  // A zone is not a combat actor, so there is no source to leave out: the flag is cleared on a
  // copy and null is passed as self, while the configured selection stays untouched.
  TargetSelection withoutExclusion = selection;
  withoutExclusion.excludeSelf = false;
  return Gather(withoutExclusion, nullptr, selection.alliedTeam ? zone.GetAlliedTargets() : std::nullopt,
                selection.opposingTeam ? zone.GetOpposingTargets() : std::nullopt,
                selection.neutralZones ? zone.GetNeutralTargets() : std::nullopt, accept);
}

// --- global -------------------------------------------------------------------------------------

void GlobalTargetingPolicy::Reflect(engine::TypeBuilder<GlobalTargetingPolicy>& type) {
  type.Base<GroupTargetingPolicy>().Field("maxNumberOfTargets", &GlobalTargetingPolicy::maxNumberOfTargets);
}

OptionalCombatActorList GlobalTargetingPolicy::Capped(CombatActorList targets) const {
  // A limit of 0 or less means no limit; without the first test, 0 would cut the list to nothing.
  // With a limit of 2 and three allied plus two opposing candidates, the first two allied ones
  // remain and no opposing one does.
  if (maxNumberOfTargets > 0 && static_cast<std::size_t>(maxNumberOfTargets) < targets.size()) {
    targets.resize(static_cast<std::size_t>(maxNumberOfTargets));
  }
  // The list is wrapped as a present answer even when it is empty.
  return targets;
}

OptionalCombatActorList GlobalTargetingPolicy::GetTargets(CombatActor* source) {
  // A selection that names no group is refused here, so it is not mistaken for a search that found
  // no one.
  if (source == nullptr || !Selection().AsksForAnyGroup()) return std::nullopt;
  const auto& required = RequiredTraits();
  // The lambda refers to the policy's own trait list, which is sound because the gathering
  // finishes before this call returns.
  return Capped(GatherFrom(*source, [&required](CombatActor* c) { return IsCandidate(c) && PassesTraitFilter(c, required); }));
}

OptionalCombatActorList GlobalTargetingPolicy::GetTargets(ICombatZone* zone) {
  if (zone == nullptr || !Selection().AsksForAnyGroup()) return std::nullopt;
  const auto& required = RequiredTraits();
  return Capped(GatherFrom(*zone, [&required](CombatActor* c) { return IsCandidate(c) && PassesTraitFilter(c, required); }));
}

// --- random -------------------------------------------------------------------------------------

void RandomTargetingPolicy::Reflect(engine::TypeBuilder<RandomTargetingPolicy>& type) {
  type.Base<GroupTargetingPolicy>().Field("howMany", &RandomTargetingPolicy::howMany);
}

bool RandomTargetingPolicy::IsTargetValid(CombatActor* target) { return target != nullptr; }

OptionalCombatActorList RandomTargetingPolicy::GetTargets(CombatActor* source) {
  // A count of 0 is refused before any gathering, like a missing source or a selection without
  // groups.
  if (source == nullptr || !Selection().AsksForAnyGroup() || howMany == 0) return std::nullopt;
  const auto& required = RequiredTraits();
  CombatActorList candidates = GatherFrom(*source, [this, &required](CombatActor* c) {
    return IsTargetValid(c) && IsCandidate(c) && PassesTraitFilter(c, required);
  });
  // Unlike the global policy, finding no one is answered with nothing, so the asking effect gets
  // no context.
  if (candidates.empty()) return std::nullopt;
  engine::Random& random = GetWorld().GetRandom();
  CombatActorList drawn;
  // Drawing stops when the candidates run out: each draw needs one left.
  for (int i = 0; i < howMany && !candidates.empty(); ++i) {
    // The index is used unadjusted, so the draw relies on Range leaving out its upper bound.
    const int index = random.Range(0, static_cast<int>(candidates.size()));
    drawn.push_back(candidates[static_cast<std::size_t>(index)]);
    // Removing the drawn entry makes this a draw without repeats from the gathered list. With
    // howMany 3 and two candidates, both are drawn in random order and the loop ends after two
    // rounds.
    candidates.erase(candidates.begin() + index);
  }
  return drawn;
}

void RandomDamagedTargetingPolicy::Reflect(engine::TypeBuilder<RandomDamagedTargetingPolicy>& type) {
  type.Base<RandomTargetingPolicy>();
}

bool RandomDamagedTargetingPolicy::IsTargetValid(CombatActor* target) {
  // The base check comes first so that null never reaches the toughness reads. The comparison is
  // strict: an actor at 3 of 5 qualifies, one at 5 of 5 does not.
  return RandomTargetingPolicy::IsTargetValid(target) && target->CurrentToughness() < target->Toughness();
}

// --- one set ------------------------------------------------------------------------------------

void OneSetTargetTargetingPolicy::Reflect(engine::TypeBuilder<OneSetTargetTargetingPolicy>& type) {
  type.Base<TargetingPolicy>().Field("targets", &OneSetTargetTargetingPolicy::targets);
}

// The source only has to exist; the targets come from the configured list, in its order, and
// without a trait filter.
OptionalCombatActorList OneSetTargetTargetingPolicy::GetTargets(CombatActor* source) {
  if (source == nullptr) return std::nullopt;
  CombatActorList copy;
  for (const engine::Ref<CombatActor>& target : targets) {
    // Unset references and actors out of combat are skipped. If none is left, the answer is an
    // empty list, not nothing.
    if (IsCandidate(target.Get())) copy.push_back(target.Get());
  }
  return copy;
}

}  // namespace velmorra

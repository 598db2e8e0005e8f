/*
 * Starts, ends and answers for a battle out of two lists, teams and neutralZones, which the test
 * fills itself before it calls BeginBattle. BeginBattle hands out the references and starts the
 * entries, and EndBattle walks the same lists in the same order. The target queries read the lists
 * afresh at each call, so an entry added later is found by them but has not been begun. Empty
 * references are skipped throughout, so a test may leave gaps.
 */
#include "tests/battle/StandInController.h"

#include "battle/abilities/AbilityActivationCoordinator.h"
#include "battle/build/BuilderCoordinator.h"
#include "battle/model/NeutralZone.h"
#include "battle/model/Team.h"
#include "battle/model/Turret.h"

namespace velmorratest {

using namespace velmorra;

StandInController* StandInController::Create(engine::World& world) {
  engine::SceneObject* object = world.CreateObject("Gameplay Controller");
  auto* created = object->AddComponent<StandInController>();
  created->coordinator = object->AddComponent<velmorra::AbilityActivationCoordinator>();
  return created;
}

// Each team gets its controller, and each zone its coordinator, before its own BeginGameplay, so
// the reference is already in place when gameplay starts. All teams have begun before the first
// zone does.
void StandInController::BeginBattle() {
  for (const auto& team : teams) {
    if (!team) continue;
    team->SetGameplayController(this);
    team->BeginGameplay();
  }
  for (const auto& zone : neutralZones) {
    if (!zone) continue;
    zone->SetAbilityActivationCoordinator(coordinator.Get());
    zone->BeginGameplay();
  }
}

void StandInController::EndBattle() {
  for (const auto& team : teams) {
    if (team) team->EndGameplay(this);
  }
  for (const auto& zone : neutralZones) {
    if (zone) zone->EndGameplay();
  }
}

velmorra::AbilityActivationCoordinator* StandInController::AbilityActivationCoordinator() const { return coordinator.Get(); }

// Teams are compared by address and the first other one in list order wins. With teams {A, B, C},
// A gets B, while B and C both get A. GetOpposingTargets does not use this and gathers from every
// other team.
Team* StandInController::OpposingTeam(const Team& team) const {
  for (const auto& other : teams) {
    if (other && other.Get() != &team) return other.Get();
  }
  return nullptr;
}

CombatActor* StandInController::GetAutoTarget(Team& team, int turretIndex, int floorIndex) {
  Team* opposing = OpposingTeam(team);
  return opposing != nullptr ? opposing->GetFrontLineActor(turretIndex, floorIndex) : nullptr;
}

Turret* StandInController::GetEnemyTurret(Team& team, int turretIndex) {
  Team* opposing = OpposingTeam(team);
  // The index is checked on both sides before the cast to an unsigned type: with 3 turrets, 0 to 2
  // pass, while -1 and 3 give null.
  if (opposing == nullptr || turretIndex < 0 || turretIndex >= static_cast<int>(opposing->Turrets().size())) return nullptr;
  return opposing->Turrets()[static_cast<std::size_t>(turretIndex)].Get();
}

OptionalCombatActorList StandInController::GetOpposingTargets(Team& team) {
  CombatActorList list;
  for (const auto& other : teams) {
    if (!other || other.Get() == &team) continue;
    for (CombatActor* actor : other->GetAlliedTargets()) list.push_back(actor);
  }
  return list;
}

OptionalCombatActorList StandInController::GetNeutralTargets() {
  CombatActorList list;
  for (const auto& zone : neutralZones) {
    if (!zone) continue;
    for (CombatActor* actor : zone->GetCombatActors()) list.push_back(actor);
  }
  return list;
}

SharedActorList StandInController::GetNeutralActors() {
  // The list is created before the loop, so a battle without zones yields an empty list and not a
  // null pointer.
  auto list = std::make_shared<ActorList>();
  for (const auto& zone : neutralZones) {
    if (!zone) continue;
    for (const auto& actor : zone->Actors()) list->push_back(actor);
  }
  return list;
}

// The parameter hides the member of the same name, so the activation coordinator stays untouched
// here. A null argument leaves an earlier builderCoordinator in place.
void StandInController::BuildBattlefield(velmorra::BuilderCoordinator* coordinator) {
  if (coordinator == nullptr) return;
  builderCoordinator = coordinator;
  coordinator->Build();
}

void StandInController::RaiseReadyForBuilding() { ReadyForBuilding.Raise(*this); }

}  // namespace velmorratest

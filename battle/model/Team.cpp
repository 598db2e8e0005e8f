/*
 * Runs a group of turrets through a battle and stands between them and the controller. Beginning a
 * turret subscribes the team to its events; from then on kills are passed upward with the team
 * added, and a turret that drops out is ended and struck from the active list until that list is
 * empty. Questions about the other side are translated from a turret into its position in the list
 * and handed to the controller, which must therefore be set before gameplay begins.
 */
#include "battle/model/Team.h"

#include "battle/model/Turret.h"
#include "foundation/EventUtilities.h"

#include "engine/core/FieldCodecs.h"

#include <algorithm>

namespace velmorra {

static engine::Registration<Team> registration("Team");

void Team::Reflect(engine::TypeBuilder<Team>& type) {
  type.Base<engine::Component>().Field("turrets", &Team::turrets).Field("graveyardContainerTransform", &Team::graveyardContainer);
}

engine::Transform* Team::GraveyardContainerTransform() const {
  engine::SceneObject* graveyard = graveyardContainer.Get();
  return graveyard != nullptr ? &graveyard->GetTransform() : nullptr;
}

int Team::PositionOf(const Turret* turret) const {
  // Without this test a null argument would match an entry whose turret is missing and return that
  // entry's position.
  if (turret == nullptr) return -1;
  auto it = std::ranges::find_if(turrets, [turret](const engine::Ref<Turret>& t) { return t.Get() == turret; });
  return it == turrets.end() ? -1 : static_cast<int>(it - turrets.begin());
}

// --- gameplay -----------------------------------------------------------------------------------

void Team::BeginGameplay() {
  GameplayControllerBase* controller = GameplayController();
  velmorra::AbilityActivationCoordinator* coordinator = controller != nullptr ? controller->AbilityActivationCoordinator() : nullptr;
  if (coordinator == nullptr) return;
  const std::vector<engine::Ref<Turret>> current = turrets;
  for (const auto& turret : current) {
    // A missing turret is neither active nor begun: it could never be beaten, and the team
    // would never be out of combat.
    if (!turret) continue;
    // Listed before it begins, because TurretOutOfCombat ignores a turret that is not in the
    // active list.
    activeTurrets.push_back(turret);
    BeginTurretGameplay(turret.Get(), coordinator);
  }
}

void Team::BeginTurretGameplay(Turret* turret, velmorra::AbilityActivationCoordinator* coordinator) {
  if (turret == nullptr) return;
  turret->ActorDefeatedTarget.Add(this, &Team::TurretActorDefeated);
  turret->TurretIsOutOfCombat.Add(this, &Team::TurretOutOfCombat);
  // Team and coordinator must be set before BeginGameplay: without a team the turret does not
  // begin its blocks, and it hands its coordinator on to them.
  turret->SetTeam(this);
  turret->SetAbilityActivationCoordinator(coordinator);
  turret->BeginGameplay();
}

void Team::EndGameplay(GameplayControllerBase* controller) {
  if (controller == nullptr) return;
  // Walks the full list rather than the active one, so a turret beaten earlier is announced and
  // ended a second time. Turret::EndGameplay keeps its stored lose result in that case.
  const std::vector<engine::Ref<Turret>> current = turrets;
  for (const auto& ref : current) {
    Turret* turret = ref.Get();
    if (turret == nullptr) continue;
    EventUtilities::Notify(TurretGameplayEnded, *this, *controller, *turret);
    EndTurretGameplay(turret);
  }
}

void Team::EndTurretGameplay(Turret* turret) {
  if (turret == nullptr) return;
  // The handlers come off before the turret ends, so nothing it raises while ending is taken for a
  // kill or a defeat by this team.
  turret->ActorDefeatedTarget.Remove(this, &Team::TurretActorDefeated);
  turret->TurretIsOutOfCombat.Remove(this, &Team::TurretOutOfCombat);
  turret->EndGameplay();
}

void Team::TurretOutOfCombat(Turret& turret) {
  auto it = std::ranges::find_if(activeTurrets, [&turret](const engine::Ref<Turret>& t) { return t.Get() == &turret; });
  // A repeated report for the same turret stops here, so a turret leaves the list only once.
  if (it == activeTurrets.end()) return;
  EndTurretGameplay(&turret);
  // Found again: ending the turret runs handlers that may have changed the list.
  std::erase_if(activeTurrets, [&turret](const engine::Ref<Turret>& t) { return t.Get() == &turret; });
  // With two active turrets the first loss leaves one and raises nothing; the second empties the
  // list and raises the event.
  if (activeTurrets.empty()) EventUtilities::Notify(TeamIsOutOfCombat, *this);
}

void Team::TurretActorDefeated(ICombatZone& zone, CombatActor& actor, CombatActor& target) {
  auto* turret = dynamic_cast<Turret*>(&zone);
  // PositionOf returns -1 for null, so this one test covers both a zone that is no turret and a
  // turret of another team. The dereference below relies on it.
  if (PositionOf(turret) < 0) return;
  EventUtilities::Notify(TurretActorDefeatedTarget, *this, *turret, actor, target);
}

// --- queries ------------------------------------------------------------------------------------

Turret* Team::GetTurret(int turretIndex) const {
  for (const auto& turret : turrets) {
    // Matches the turret's own number, not its place in the list. If the turrets at positions 0
    // and 1 carry the numbers 5 and 7, GetTurret(7) returns the second, while GetFrontLineActor
    // would need 1 for it.
    if (turret && turret->Index() == turretIndex) return turret.Get();
  }
  return nullptr;
}

Turret* Team::GetEnemyTurret(Turret* turret) {
  const int position = PositionOf(turret);
  GameplayControllerBase* controller = GameplayController();
  if (position < 0 || controller == nullptr) return nullptr;
  return controller->GetEnemyTurret(*this, position);
}

CombatActor* Team::GetAutoTarget(Turret* turret, int floorIndex) {
  const int position = PositionOf(turret);
  GameplayControllerBase* controller = GameplayController();
  if (position < 0 || controller == nullptr) return nullptr;
  return controller->GetAutoTarget(*this, position, floorIndex);
}

CombatActor* Team::GetFrontLineActor(int turretIndex, int floorIndex) {
  if (turretIndex < 0 || turretIndex >= static_cast<int>(turrets.size())) return nullptr;
  Turret* turret = turrets[static_cast<std::size_t>(turretIndex)].Get();
  // Only the turret position is range-checked here; the turret clamps floorIndex itself.
  return turret != nullptr ? turret->GetFrontLineActor(floorIndex) : nullptr;
}

CombatActorList Team::GetAlliedTargets() {
  CombatActorList list;
  for (const auto& turret : turrets) {
    if (!turret) continue;
    for (CombatActor* actor : turret->GetCombatActors()) list.push_back(actor);
  }
  return list;
}

OptionalCombatActorList Team::GetOpposingTargets() {
  GameplayControllerBase* controller = GameplayController();
  // No list (nullopt) is a different answer from an empty list: it means there was no controller
  // to ask.
  return controller != nullptr ? controller->GetOpposingTargets(*this) : std::nullopt;
}

OptionalCombatActorList Team::GetNeutralTargets() {
  GameplayControllerBase* controller = GameplayController();
  return controller != nullptr ? controller->GetNeutralTargets() : std::nullopt;
}

SharedActorList Team::GetNeutralActors() {
  GameplayControllerBase* controller = GameplayController();
  return controller != nullptr ? controller->GetNeutralActors() : nullptr;
}

}  // namespace velmorra

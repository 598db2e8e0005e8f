/*
 * Connects a match template to one battle and answers questions about its players and turrets.
 * GameplayDidLoad stores the controller, subscribes to its events and hands over the teams, zones,
 * indices and inputs. From then on the controller drives the flow: its start event sets up the
 * players' turrets, and its end event is turned into MatchIsEnded with a win flag. The player list
 * is loaded lazily and shared by all player methods, while turrets are looked up afresh through
 * the authored indices.
 */
#include "app/MatchConfig.h"

#include "app/InputController.h"
#include "app/MatchConfigComponent.h"
#include "app/PlayerController.h"
#include "battle/gameplay/GameplayController.h"
#include "battle/model/Turret.h"
#include "foundation/EventUtilities.h"
#include "battle/build/BuilderCoordinator.h"
#include "battle/model/NeutralZone.h"
#include "battle/model/Team.h"

#include "engine/core/FieldCodecs.h"

namespace velmorra {

static engine::Registration<MatchConfig> registration("MatchConfig");

// These names and those in CategoryName are separate lists, so a new category has to be added to
// both.
static const bool categoryNames = engine::RegisterEnumNames<MatchConfig::MatchCategory>({
    {"None", MatchConfig::MatchCategory::None},
    {"Tutorial", MatchConfig::MatchCategory::Tutorial},
    {"Quickmatch", MatchConfig::MatchCategory::Quickmatch},
    {"Story", MatchConfig::MatchCategory::Story},
    {"Multiplayer", MatchConfig::MatchCategory::Multiplayer},
});

void MatchConfig::Reflect(engine::TypeBuilder<MatchConfig>& type) {
  type.Base<engine::Component>()
      .Field("teams", &MatchConfig::teams)
      .Field("neutralZones", &MatchConfig::neutralZones)
      .Field("builderCoordinator", &MatchConfig::builderCoordinator)
      .Field("localPlayerTeamIndex", &MatchConfig::localPlayerTeamIndex)
      .Field("localPlayerTurretIndex", &MatchConfig::localPlayerTurretIndex)
      .Field("opponentPlayerTeamIndex", &MatchConfig::opponentPlayerTeamIndex)
      .Field("opponentPlayerTurretIndex", &MatchConfig::opponentPlayerTurretIndex)
      .Field("inputControllers", &MatchConfig::inputControllers)
      .Field("category", &MatchConfig::category)
      .Field("matchConfigComponents", &MatchConfig::matchConfigComponents)
      .Field("opponentBlockIdsToHide", &MatchConfig::opponentBlockIdsToHide);
}

velmorra::BuilderCoordinator* MatchConfig::BuilderCoordinator() const { return builderCoordinator.Get(); }

}  // namespace velmorra

namespace velmorra {

const char* MatchConfig::CategoryName(MatchCategory category) {
  switch (category) {
    case MatchCategory::Tutorial: return "Tutorial";
    case MatchCategory::Quickmatch: return "Quickmatch";
    case MatchCategory::Story: return "Story";
    case MatchCategory::Multiplayer: return "Multiplayer";
    // None shares the final return with values outside the enumeration. With no default case,
    // compilers can warn about a category that has no case.
    case MatchCategory::None: break;
  }
  return "None";
}

// --- binding --------------------------------------------------------------------------------------

velmorra::GameplayController* MatchConfig::GameplayController() const { return gameplayController.Get(); }

void MatchConfig::SetGameplayController(velmorra::GameplayController* controller) {
  // Must come before the assignment: it unsubscribes from whatever gameplayController holds, so
  // afterwards it would reach the new controller and leave the old one subscribed.
  EndListeningToGameplayControllerEvents();
  gameplayController = controller;
  BeginListeningToGameplayControllerEvents();
}

void MatchConfig::GameplayDidLoad(velmorra::GameplayController* controller) {
  // Returning here also leaves an earlier binding untouched.
  if (controller == nullptr || builderCoordinator.Get() == nullptr) return;
  SetGameplayController(controller);
  SetupGameplayController();
}

void MatchConfig::SetupGameplayController() {
  velmorra::GameplayController* controller = gameplayController.Get();
  if (controller == nullptr) return;
  if (velmorra::BuilderCoordinator* coordinator = builderCoordinator.Get()) coordinator->SetGameplayController(controller);
  controller->SetTeams(teams);
  controller->SetNeutralZones(neutralZones);
  controller->SetLocalPlayerTeamIndex(localPlayerTeamIndex);
  controller->SetLocalPlayerTurretIndex(localPlayerTurretIndex);
  // The loop runs over a copy, so it stays valid even if a Setup override leads to a change of the
  // list.
  const std::vector<engine::Ref<InputController>> inputs = inputControllers;
  for (const auto& input : inputs) {
    if (!input) continue;
    // Set before Setup, so that an override can already reach the battle through its
    // GameplayController.
    input->SetGameplayController(controller);
    input->Setup();
  }
}

void MatchConfig::StartComponents() {
  const std::vector<engine::Ref<MatchConfigComponent>> components = matchConfigComponents;
  for (const auto& component : components) {
    if (component) component->OnMatchInstanceCreated(*this);
  }
}

void MatchConfig::BeginListeningToGameplayControllerEvents() {
  velmorra::GameplayController* controller = gameplayController.Get();
  if (controller == nullptr) return;
  controller->MatchWillStart.Add(this, &MatchConfig::GameplayMatchWillStart);
  controller->MatchIsEnded.Add(this, &MatchConfig::GameplayMatchIsEnded);
  listenedController = controller;
}

void MatchConfig::EndListeningToGameplayControllerEvents() {
  velmorra::GameplayController* controller = gameplayController.Get();
  if (controller == nullptr) return;
  controller->MatchWillStart.Remove(this, &MatchConfig::GameplayMatchWillStart);
  controller->MatchIsEnded.Remove(this, &MatchConfig::GameplayMatchIsEnded);
  listenedController = nullptr;
}

// Ends the subscription so that the controller does not call into a destroyed component.
void MatchConfig::OnDestroy() { EndListeningToGameplayControllerEvents(); }

// The players are loaded here at the latest, if nothing has read them before.
void MatchConfig::GameplayMatchWillStart(velmorra::GameplayController&) { SetupPlayersGameplay(); }

// The win flag depends on the local turret alone: one for which HasOnlyBaseBlocks is true gives
// false, and one with more than its base blocks left gives true.
void MatchConfig::GameplayMatchIsEnded(velmorra::GameplayController&, Turret* localTurret) {
  // Without a local turret nobody local won: the match counts as lost.
  const bool playerWon = localTurret != nullptr && !localTurret->HasOnlyBaseBlocks();
  EventUtilities::Notify(MatchIsEnded, *this, playerWon);
}

// --- players --------------------------------------------------------------------------------------

Turret* MatchConfig::TurretAt(int teamIndex, int turretIndex) const {
  // The sign is tested before the cast, since -1 as size_t would become a huge index. With two
  // teams, indices 0 and 1 pass and 2 gives null.
  if (teamIndex < 0 || teamIndex >= static_cast<int>(teams.size())) return nullptr;
  const Team* team = teams[static_cast<std::size_t>(teamIndex)].Get();
  if (team == nullptr) return nullptr;
  const auto& turrets = team->Turrets();
  if (turretIndex < 0 || turretIndex >= static_cast<int>(turrets.size())) return nullptr;
  return turrets[static_cast<std::size_t>(turretIndex)].Get();
}

Turret* MatchConfig::GetLocalPlayerTurret() const { return TurretAt(localPlayerTeamIndex, localPlayerTurretIndex); }

Turret* MatchConfig::GetOpponentPlayerTurret() const { return TurretAt(opponentPlayerTeamIndex, opponentPlayerTurretIndex); }

std::vector<std::shared_ptr<PlayerController>>& MatchConfig::Players() {
  // The optional tells "not loaded" from "loaded but empty", so an empty result is kept and
  // LoadPlayers is not called again.
  if (!players) players = LoadPlayers();
  return *players;
}

PlayerController* MatchConfig::LocalPlayer() {
  auto& list = Players();
  return list.empty() ? nullptr : list[0].get();
}

PlayerController* MatchConfig::OpponentPlayer() {
  auto& list = Players();
  // Element 1 needs at least two players: a list holding only the local player has size 1 and
  // gives null.
  return list.size() < 2 ? nullptr : list[1].get();
}

void MatchConfig::SetupPlayersGameplay() {
  // Copying the shared pointers keeps each player alive until the loop ends, even if a set-up step
  // changes the stored list.
  const std::vector<std::shared_ptr<PlayerController>> list = Players();
  for (const auto& player : list) SetupPlayerGameplay(player.get());
}

void MatchConfig::SetupPlayerGameplay(PlayerController* player) {
  if (player != nullptr) player->SetupTurret();
}

}  // namespace velmorra

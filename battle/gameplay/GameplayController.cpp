/*
 * Runs a battle from its announcement through building to its end, and answers targeting queries
 * across teams and neutral zones. OnStart numbers the turrets and fills activeTeams;
 * BuildBattlefield then listens to one coordinator, whose finish report starts the battle unless
 * gameplay is disabled. Reports of teams out of combat shrink activeTeams, and once fewer than two
 * are left EndBattle stops play, then handles music, valor and statistics. The order of the teams
 * list matters, because it decides both turret numbers and who opposes whom.
 */
#include "battle/gameplay/GameplayController.h"

#include "battle/abilities/Ability.h"
#include "battle/abilities/AbilityActivationContext.h"
#include "battle/abilities/AbilityActivationCoordinator.h"
#include "battle/build/BuilderCoordinator.h"
#include "battle/gameplay/BattleServices.h"
#include "battle/gameplay/GameplayNotification.h"
#include "battle/gameplay/MatchDurationTimer.h"
#include "battle/model/Block.h"
#include "battle/model/NeutralZone.h"
#include "battle/model/Team.h"
#include "battle/model/Turret.h"
#include "foundation/EventUtilities.h"
#include "foundation/NotificationCenter.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace velmorra {

static engine::Registration<GameplayController> registration("GameplayController");

void GameplayController::Reflect(engine::TypeBuilder<GameplayController>& type) {
  // Runtime state such as activeTeams, builderCoordinator, gameplayDisabled and rewardDisabled is
  // not registered here, so it does not come from the serialized data.
  type.Base<engine::Component>()
      .Field("teams", &GameplayController::teams)
      .Field("neutralZones", &GameplayController::neutralZones)
      .Field("abilityActivationCoordinator", &GameplayController::abilityActivationCoordinator)
      .Field("localPlayerTeamIndex", &GameplayController::localPlayerTeamIndex)
      .Field("localPlayerTurretIndex", &GameplayController::localPlayerTurretIndex)
      .Field("matchDurationTimer", &GameplayController::matchDurationTimer)
      .Field("peasantBlockName", &GameplayController::peasantBlockName)
      .Field("peasantPickUpAbility", &GameplayController::peasantPickUpAbility);
}

// --- data -----------------------------------------------------------------------------------------

velmorra::AbilityActivationCoordinator* GameplayController::AbilityActivationCoordinator() const {
  return abilityActivationCoordinator.Get();
}

void GameplayController::SetAbilityActivationCoordinator(velmorra::AbilityActivationCoordinator* value) {
  abilityActivationCoordinator = value;
}

velmorra::MatchDurationTimer* GameplayController::MatchDurationTimer() const { return matchDurationTimer.Get(); }

void GameplayController::SetMatchDurationTimer(velmorra::MatchDurationTimer* value) { matchDurationTimer = value; }

Ability* GameplayController::PeasantPickUpAbility() const { return peasantPickUpAbility.Get(); }

void GameplayController::SetPeasantPickUpAbility(Ability* value) { peasantPickUpAbility = value; }

// --- set-up ---------------------------------------------------------------------------------------

void GameplayController::OnStart() {
  // Must precede SetUpTeams, which reads the team list that receivers of the announcement may
  // still fill in.
  PublishLoadedNotification();
  // Done before ReadyForBuilding is raised, so its listeners find the turrets numbered and the
  // active teams counted.
  SetUpTeams();
  EventUtilities::Notify(ReadyForBuilding, static_cast<GameplayControllerBase&>(*this));
}

void GameplayController::OnDestroy() {
  // The coordinator and the teams can outlive this controller, so both sets of handlers are
  // removed; otherwise a later event would call into a destroyed object.
  EndListeningToBuilderCoordinator();
  for (const auto& team : teams) {
    if (team) team->TeamIsOutOfCombat.Remove(this, &GameplayController::TeamDidGoOutOfCombat);
  }
}

void GameplayController::PublishLoadedNotification() {
  // The match controller binds the live match to this controller while the announcement is
  // delivered: teams, zones, local indices and flags are set when this returns.
  NotificationCenter* center = NotificationCenter::DefaultCenter();
  if (center == nullptr) return;
  // Lives on the stack, so the pointer passed on is valid only until this method returns.
  GameplayNotification notification(this, std::string(LoadedNotificationName));
  center->PublishNotification(&notification);
}

void GameplayController::SetUpTeams() {
  const int teamCount = static_cast<int>(teams.size());
  for (int teamIndex = 0; teamIndex < teamCount; ++teamIndex) {
    Team* team = teams[static_cast<std::size_t>(teamIndex)].Get();
    // A missing team could never go out of combat, so counting it as active would keep the
    // battle from ever ending once the last real opponent is beaten.
    if (team == nullptr) continue;
    activeTeams.emplace_back(team);
    const auto& turrets = team->Turrets();
    for (std::size_t position = 0; position < turrets.size(); ++position) {
      Turret* turret = turrets[position].Get();
      if (turret == nullptr) continue;
      // Numbers run across the teams first: with two teams, the first gets 0, 2, 4 and the second
      // 1, 3, 5, so position 2 of team 1 is 1 + 2 * 2 = 5. Empty team and turret slots keep their
      // numbers unused, which leaves the other numbers unchanged.
      turret->SetIndex(teamIndex + static_cast<int>(position) * teamCount);
    }
  }
}

// --- building -------------------------------------------------------------------------------------

void GameplayController::BuildBattlefield(velmorra::BuilderCoordinator* coordinator) {
  if (coordinator == nullptr) return;
  // A second coordinator replaces the first; the first one's reports no longer count.
  EndListeningToBuilderCoordinator();
  // Stored before any handler is added, because the handlers accept reports only from the
  // coordinator kept here.
  builderCoordinator = coordinator;
  EventUtilities::Notify(BeginBattlefieldBuilding, *this);
  coordinator->BuildingZoneChanged.Add(this, &GameplayController::BuilderCoordinatorBuildingZoneChanged);
  coordinator->BuildingProgressed.Add(this, &GameplayController::BuilderCoordinatorBuildingProgressed);
  coordinator->BuildingFinished.Add(this, &GameplayController::BuilderCoordinatorBuildingFinished);
  // Comes last because building may finish inside this call, as NeutralZoneBuilder does within its
  // own Build; a report raised then would be lost if the handlers were added afterwards.
  coordinator->Build();
}

// Leaves builderCoordinator set, so a coordinator that has finished still counts as the kept one.
// OnDestroy or a second BuildBattlefield may therefore run the same removals again.
void GameplayController::EndListeningToBuilderCoordinator() {
  velmorra::BuilderCoordinator* coordinator = builderCoordinator.Get();
  if (coordinator == nullptr) return;
  coordinator->BuildingZoneChanged.Remove(this, &GameplayController::BuilderCoordinatorBuildingZoneChanged);
  coordinator->BuildingProgressed.Remove(this, &GameplayController::BuilderCoordinatorBuildingProgressed);
  coordinator->BuildingFinished.Remove(this, &GameplayController::BuilderCoordinatorBuildingFinished);
}

// Compares addresses, so that a report from a replaced coordinator is dropped even if it arrives
// while the replacement is under way.
bool GameplayController::IsKeptCoordinator(const velmorra::BuilderCoordinator& coordinator) const {
  return builderCoordinator.Get() == &coordinator;
}

void GameplayController::BuilderCoordinatorBuildingZoneChanged(velmorra::BuilderCoordinator& coordinator) {
  if (!IsKeptCoordinator(coordinator)) return;
  EventUtilities::Notify(BattlefieldChanged, *this);
}

void GameplayController::BuilderCoordinatorBuildingProgressed(velmorra::BuilderCoordinator& coordinator) {
  if (!IsKeptCoordinator(coordinator)) return;
  EventUtilities::Notify(BattlefieldProgressed, *this);
}

void GameplayController::BuilderCoordinatorBuildingFinished(velmorra::BuilderCoordinator& coordinator) {
  if (!IsKeptCoordinator(coordinator)) return;
  // Removed before the listeners run, so that a repeated finish report cannot start the battle a
  // second time.
  EndListeningToBuilderCoordinator();
  // Raised before BeginBattle reads gameplayDisabled, so a listener that sets the flag here still
  // keeps the battle from starting.
  EventUtilities::Notify(BattlefieldBuilt, *this);
  BeginBattle();
}

// --- battle ---------------------------------------------------------------------------------------

void GameplayController::BeginBattle() {
  // The head-to-head build turn stops at BattlefieldBuilt.
  if (gameplayDisabled) return;
  EventUtilities::Notify(MatchWillStart, *this);
  // The loop runs over a copy because starting a team runs code outside this class, and a change
  // to teams would invalidate the iterators. The zones below are copied for the same reason.
  const std::vector<engine::Ref<Team>> currentTeams = teams;
  for (const auto& ref : currentTeams) {
    Team* team = ref.Get();
    if (team == nullptr) continue;
    // Set before BeginGameplay, so that whatever the team starts can already use this controller's
    // queries.
    team->SetGameplayController(this);
    team->BeginGameplay();
    team->TeamIsOutOfCombat.Add(this, &GameplayController::TeamDidGoOutOfCombat);
  }
  const std::vector<engine::Ref<NeutralZone>> currentZones = neutralZones;
  for (const auto& ref : currentZones) {
    NeutralZone* zone = ref.Get();
    if (zone == nullptr) continue;
    // Zones receive the ability coordinator instead of this controller, again before they begin.
    zone->SetAbilityActivationCoordinator(abilityActivationCoordinator.Get());
    zone->BeginGameplay();
  }
  // Starts after the teams and zones have begun, so their set-up does not count towards the match
  // duration, and before MatchIsStarted, so its listeners find the clock started.
  if (velmorra::MatchDurationTimer* timer = matchDurationTimer.Get()) timer->StartTimer();
  EventUtilities::Notify(MatchIsStarted, *this);
}

void GameplayController::TeamDidGoOutOfCombat(Team& team) {
  // A team no longer in the list has already been counted out, so its repeated report is ignored
  // and cannot end the battle twice.
  auto it = std::ranges::find_if(activeTeams, [&team](const engine::Ref<Team>& t) { return t.Get() == &team; });
  if (it == activeTeams.end()) return;
  team.TeamIsOutOfCombat.Remove(this, &GameplayController::TeamDidGoOutOfCombat);
  activeTeams.erase(it);
  // A destroyed team can never report, so it no longer counts as a side still fighting.
  std::erase_if(activeTeams, [](const engine::Ref<Team>& t) { return !t; });
  // With three teams the first loss leaves two and the battle goes on; the second leaves one and
  // ends it. Testing for fewer than two also covers an empty list, when the remaining teams were
  // destroyed.
  if (activeTeams.size() < 2) EndBattle();
}

void GameplayController::EndBattle() {
  if (velmorra::MatchDurationTimer* timer = matchDurationTimer.Get()) timer->PauseTimer();
  // The turrets' valor rewards are computed while gameplay is left, so the clock above is
  // already paused at the battle's length.
  LeaveBattlefieldGameplay();
  // Null when the local indices lead to no turret; the battle then counts as lost and no valor is
  // credited.
  Turret* localTurret = GetLocalPlayerTurret();
  // Raised before the outcome and the reward are read, so what a listener changes on the local
  // turret still counts for both.
  EventUtilities::Notify(MatchWillEnd, *this, localTurret);
  // Without a local turret nobody local won (the match templates always designate one).
  const bool playerWon = localTurret != nullptr && !localTurret->HasOnlyBaseBlocks();
  BattleServices& services = BattleServices::Of(GetWorld());
  if (IBattleMusic* music = services.music.Get()) {
    music->StopMusic();
    if (playerWon) {
      music->PlayBattleVictoryMusic();
    } else {
      music->PlayBattleDefeatMusic();
    }
  } else {
    services.SayMissing(BattleServices::Service::Music);
  }
  if (!rewardDisabled) CreditReward(localTurret);
  CountMatchStatistics(playerWon);
  // Comes after crediting and counting, so listeners that read the valor balance or the statistics
  // see this battle included.
  EventUtilities::Notify(MatchIsEnded, *this, localTurret);
}

void GameplayController::CreditReward(Turret* localTurret) {
  if (localTurret == nullptr) return;
  const int reward = localTurret->Reward();
  // A negative reward (set by a MatchWillEnd listener) would take valor away: nothing earned.
  if (reward <= 0) return;
  BattleServices& services = BattleServices::Of(GetWorld());
  // A mission already won pays nothing again. Without this service the method goes on and credits
  // the reward, whereas a missing archive below ends it.
  if (const IStoryMissionProgress* story = services.storyMissions.Get()) {
    if (story->IsCurrentStoryMissionCompleted()) return;
  } else {
    services.SayMissing(BattleServices::Service::StoryMissions);
  }
  IValorArchive* archive = services.archive.Get();
  if (archive == nullptr) {
    services.SayMissing(BattleServices::Service::Archive);
    return;
  }
  // Added in 64 bits and capped: a balance of 2147483640 with a reward of 20 is stored as
  // 2147483647. The reward is positive here, so no lower limit is needed.
  const long long total = static_cast<long long>(archive->ValorPoints()) + reward;
  archive->SetValorPoints(static_cast<int>(std::min<long long>(total, std::numeric_limits<int>::max())));
  // Carries the full reward, even when the cap stored less. It is not raised on the early returns
  // above, so hearing it means that valor was stored.
  EventUtilities::Notify(MatchRewardObtained, *this, reward);
}

void GameplayController::CountMatchStatistics(bool playerWon) {
  BattleServices& services = BattleServices::Of(GetWorld());
  const IMatchCategorySource* source = services.matchCategory.Get();
  // Without a category it cannot be decided whether the match counts, so nothing is recorded and
  // the statistics service is not even looked up.
  if (source == nullptr) {
    services.SayMissing(BattleServices::Service::MatchCategory);
    return;
  }
  const std::int32_t category = source->MatchCategory();
  // Quick matches, story missions and multiplayer count; None and Tutorial do not.
  if (static_cast<std::uint32_t>(category) < 2u) return;
  IMatchStatistics* statistics = services.statistics.Get();
  if (statistics == nullptr) {
    services.SayMissing(BattleServices::Service::Statistics);
    return;
  }
  statistics->IncreaseMatchesStatistic(category, playerWon);
}

void GameplayController::LeaveBattlefieldGameplay() {
  const std::vector<engine::Ref<Team>> currentTeams = teams;
  for (const auto& ref : currentTeams) {
    Team* team = ref.Get();
    if (team == nullptr) continue;
    // Removed before EndGameplay, so that a team reporting out of combat while it shuts down
    // cannot lead back into EndBattle.
    team->TeamIsOutOfCombat.Remove(this, &GameplayController::TeamDidGoOutOfCombat);
    team->EndGameplay(this);
  }
  const std::vector<engine::Ref<NeutralZone>> currentZones = neutralZones;
  for (const auto& ref : currentZones) {
    // Zones end after the teams, the same order in which BeginBattle started them.
    if (NeutralZone* zone = ref.Get()) zone->EndGameplay();
  }
}

// --- queries --------------------------------------------------------------------------------------

Turret* GameplayController::GetLocalPlayerTurret() const {
  // The local indices are serialized values, so each is checked against its list before use. The
  // turret index is a position within the team, not the number assigned by SetUpTeams.
  if (localPlayerTeamIndex < 0 || localPlayerTeamIndex >= static_cast<int>(teams.size())) return nullptr;
  const Team* team = teams[static_cast<std::size_t>(localPlayerTeamIndex)].Get();
  if (team == nullptr) return nullptr;
  const auto& turrets = team->Turrets();
  if (localPlayerTurretIndex < 0 || localPlayerTurretIndex >= static_cast<int>(turrets.size())) return nullptr;
  return turrets[static_cast<std::size_t>(localPlayerTurretIndex)].Get();
}

Turret* GameplayController::GetTurret(int turretIndex) const {
  for (const auto& team : teams) {
    if (!team) continue;
    // Teams are asked in list order and the first one that knows the index answers; null means
    // that no team does.
    if (Turret* turret = team->GetTurret(turretIndex)) return turret;
  }
  return nullptr;
}

Team* GameplayController::GetOpposingTeam(const Team* team) const {
  if (team == nullptr) return nullptr;
  auto it = std::ranges::find_if(teams, [team](const engine::Ref<Team>& t) { return t.Get() == team; });
  if (it == teams.end()) return nullptr;
  const std::size_t position = static_cast<std::size_t>(it - teams.begin());
  // The opponent is the next team in the list, wrapping at the end: with two teams 0 faces 1 and 1
  // faces 0, with three teams 2 faces 0. An empty slot there gives null and is not skipped.
  return teams[(position + 1) % teams.size()].Get();
}

CombatActor* GameplayController::GetAutoTarget(Team& team, int turretIndex, int floorIndex) {
  Team* opposing = GetOpposingTeam(&team);
  return opposing != nullptr ? opposing->GetFrontLineActor(turretIndex, floorIndex) : nullptr;
}

OptionalCombatActorList GameplayController::GetOpposingTargets(Team& team) {
  Team* opposing = GetOpposingTeam(&team);
  // No opposing team is reported as no list at all, which callers can tell apart from an opponent
  // with an empty target list.
  if (opposing == nullptr) return std::nullopt;
  return opposing->GetAlliedTargets();
}

OptionalCombatActorList GameplayController::GetNeutralTargets() {
  // Zones without a list are passed over, so the result is a list in every case, empty when there
  // is nothing to target; this differs from GetOpposingTargets.
  CombatActorList list;
  for (const auto& zone : neutralZones) {
    if (!zone) continue;
    OptionalCombatActorList targets = zone->GetNeutralTargets();
    if (targets) list.insert(list.end(), targets->begin(), targets->end());
  }
  return list;
}

SharedActorList GameplayController::GetNeutralActors() {
  // A new list, because a zone may hand out its live one; appending to that would change the
  // zone's own actors.
  auto list = std::make_shared<ActorList>();
  for (const auto& zone : neutralZones) {
    if (!zone) continue;
    SharedActorList actors = zone->GetNeutralActors();
    if (actors) list->insert(list->end(), actors->begin(), actors->end());
  }
  return list;
}

Turret* GameplayController::GetEnemyTurret(Turret* turret) {
  if (turret == nullptr) return nullptr;
  Team* team = turret->Team();
  if (team == nullptr) return nullptr;
  const auto& turrets = team->Turrets();
  auto it = std::ranges::find_if(turrets, [turret](const engine::Ref<Turret>& t) { return t.Get() == turret; });
  if (it == turrets.end()) return nullptr;
  // Passes the position within the team, not the number from SetUpTeams, because the overload
  // below indexes the opposing team's turrets directly.
  return GetEnemyTurret(*team, static_cast<int>(it - turrets.begin()));
}

// Pairs turrets by equal position: the turret at position 1 faces the one at position 1 of the
// opposing team, or none if that team has fewer turrets.
Turret* GameplayController::GetEnemyTurret(Team& team, int turretIndex) {
  Team* opposing = GetOpposingTeam(&team);
  if (opposing == nullptr) return nullptr;
  const auto& turrets = opposing->Turrets();
  if (turretIndex < 0 || turretIndex >= static_cast<int>(turrets.size())) return nullptr;
  return turrets[static_cast<std::size_t>(turretIndex)].Get();
}

bool GameplayController::IsPeasantPickingUp() {
  const Ability* ability = peasantPickUpAbility.Get();
  if (peasantBlockName.empty() || ability == nullptr) return false;
  Turret* localTurret = GetLocalPlayerTurret();
  // Looking the block up by name works because TurretBuilder gives each placed copy its template's
  // object name.
  Block* block = localTurret != nullptr ? localTurret->GetBlock(peasantBlockName) : nullptr;
  if (block == nullptr) return false;
  velmorra::AbilityActivationCoordinator* coordinator = block->AbilityActivationCoordinator();
  if (coordinator == nullptr) return false;
  // The first unit that runs the pick-up ability decides; a peasant block holds one peasant.
  const ActorList units = block->Actors();
  for (const auto& unit : units) {
    if (!unit) continue;
    // A null context means that this unit is not running the ability, so the search moves on to
    // the next unit. The shared pointer keeps the context alive while its effects are examined.
    const std::shared_ptr<AbilityActivationContext> context = coordinator->GetActiveContext(unit.Get(), ability);
    if (context) return context->IsEffectTraitActive(AbilityEffectTrait::CollectiblePickUp);
  }
  return false;
}

}  // namespace velmorra

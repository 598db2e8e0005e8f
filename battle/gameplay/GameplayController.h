#pragma once
/// The battlefield of one battle scene: it announces itself to the match controller, numbers
/// the turrets, hands the battlefield to the builder coordinator, begins the battle once
/// building is finished, watches the teams until fewer than two are in combat and then ends
/// the battle (clock, gameplay, rewards, music, statistics and the end events, in that order).
/// While the battle runs it answers the target queries that the teams make.
///
/// What the end of a battle needs from subsystems above the battle model (music, archive,
/// story missions, match category, statistics) goes through battle/gameplay/BattleServices.h.

#include "battle/fwd.h"
#include "battle/model/GameplayControllerBase.h"
#include "foundation/Event.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace velmorra {

class BuilderCoordinator;
class MatchDurationTimer;

/// The battle controller, one per battle scene; it lives exactly as long as its scene.
///
/// Flow: start hook → announcement "GameplayControllerLoaded" → turrets numbered →
/// `ReadyForBuilding` → (a coordinator calls `BuildBattlefield`) `BeginBattlefieldBuilding`,
/// `BattlefieldChanged` / `BattlefieldProgressed`… → `BattlefieldBuilt` → unless
/// `GameplayDisabled`: `MatchWillStart`, teams and zones begin, clock starts, `MatchIsStarted`
/// → the last but one team out of combat ends the battle: clock paused, gameplay left (valor
/// rewards computed), `MatchWillEnd`, final music, valor credited (`MatchRewardObtained`),
/// statistics counted, `MatchIsEnded`.
class GameplayController : public GameplayControllerBase {
 public:
  /// The name of the announcement published when the controller starts.
  static constexpr std::string_view LoadedNotificationName = "GameplayControllerLoaded";

  // --- data -----------------------------------------------------------------------------------
  /// The battle's teams in order; a team's position is its team index.
  const std::vector<engine::Ref<Team>>& Teams() const { return teams; }
  /// Sets the teams (the match template, while it binds the battle).
  void SetTeams(std::vector<engine::Ref<Team>> value) { teams = std::move(value); }
  /// The teams still in combat.
  const std::vector<engine::Ref<Team>>& ActiveTeams() const { return activeTeams; }
  /// The coordinator that builds this battlefield; null before `BuildBattlefield`.
  velmorra::BuilderCoordinator* BuilderCoordinator() const { return builderCoordinator.Get(); }
  /// The neutral zones of the battlefield.
  const std::vector<engine::Ref<NeutralZone>>& NeutralZones() const { return neutralZones; }
  /// Sets the neutral zones.
  void SetNeutralZones(std::vector<engine::Ref<NeutralZone>> value) { neutralZones = std::move(value); }
  /// The battle's single activation coordinator (scene data).
  velmorra::AbilityActivationCoordinator* AbilityActivationCoordinator() const override;
  /// Configures the coordinator (scenes built in code).
  void SetAbilityActivationCoordinator(velmorra::AbilityActivationCoordinator* value);
  /// Position of the local player's team in `Teams`.
  int LocalPlayerTeamIndex() const { return localPlayerTeamIndex; }
  /// Sets the local team position.
  void SetLocalPlayerTeamIndex(int value) { localPlayerTeamIndex = value; }
  /// Position of the local player's turret in its team's `Turrets`.
  int LocalPlayerTurretIndex() const { return localPlayerTurretIndex; }
  /// Sets the local turret position.
  void SetLocalPlayerTurretIndex(int value) { localPlayerTurretIndex = value; }
  /// The match clock (scene data).
  velmorra::MatchDurationTimer* MatchDurationTimer() const override;
  /// Configures the clock (scenes built in code).
  void SetMatchDurationTimer(velmorra::MatchDurationTimer* value);
  /// Object name of the block kind whose units pick up collectibles.
  const std::string& PeasantBlockName() const { return peasantBlockName; }
  /// Configures the peasant block name (scenes built in code).
  void SetPeasantBlockName(std::string value) { peasantBlockName = std::move(value); }
  /// The ability with which the peasant units pick up.
  Ability* PeasantPickUpAbility() const;
  /// Configures the pick-up ability (scenes built in code).
  void SetPeasantPickUpAbility(Ability* value);
  /// True when the block selection screen is not offered; the controller never reads it.
  bool BuildingInteractionDisabled() const { return buildingInteractionDisabled; }
  /// Sets BuildingInteractionDisabled.
  void SetBuildingInteractionDisabled(bool value) { buildingInteractionDisabled = value; }
  /// True when the battle does not start once building is finished.
  bool GameplayDisabled() const { return gameplayDisabled; }
  /// Sets GameplayDisabled.
  void SetGameplayDisabled(bool value) { gameplayDisabled = value; }
  /// True when no valor is credited at the end.
  bool RewardDisabled() const { return rewardDisabled; }
  /// Sets RewardDisabled.
  void SetRewardDisabled(bool value) { rewardDisabled = value; }

  // --- flow -----------------------------------------------------------------------------------
  /// Takes the battlefield for `coordinator` (null is ignored): keeps it, raises
  /// `BeginBattlefieldBuilding`, listens to its building events and calls its `Build`.
  void BuildBattlefield(velmorra::BuilderCoordinator* coordinator) override;
  /// Stops listening to every team and ends the gameplay of every team (their turrets'
  /// valor rewards are computed there) and then of every neutral zone. Raises nothing and
  /// credits nothing: this is all that runs when the player abandons a battle.
  void LeaveBattlefieldGameplay();

  // --- queries --------------------------------------------------------------------------------
  /// The local player's turret, or null when the indices designate none.
  Turret* GetLocalPlayerTurret() const;
  /// Over the teams in order, the first turret whose `Index` is `turretIndex`, or null.
  Turret* GetTurret(int turretIndex) const;
  /// The next team in `Teams` (wrapping round), or null for a team not in the list.
  Team* GetOpposingTeam(const Team* team) const;
  /// The opposing team's front line at turret position `turretIndex` on `floorIndex`.
  CombatActor* GetAutoTarget(Team& team, int turretIndex, int floorIndex) override;
  /// The opposing team's allied targets; no list without an opposing team.
  OptionalCombatActorList GetOpposingTargets(Team& team) override;
  /// A new list of every neutral zone's targets, zone by zone.
  OptionalCombatActorList GetNeutralTargets() override;
  /// A new list of every neutral zone's actors, zone by zone.
  SharedActorList GetNeutralActors() override;
  /// The opposing team's turret at the same position as `turret` in its team, or null.
  Turret* GetEnemyTurret(Turret* turret);
  /// The opposing team's turret at position `turretIndex`, or null.
  Turret* GetEnemyTurret(Team& team, int turretIndex) override;
  /// True when a peasant block name and pick-up ability are configured, the local turret has
  /// a block in combat of that name, and the first of that block's units that runs the
  /// pick-up ability has its `CollectiblePickUp` effect active.
  bool IsPeasantPickingUp() override;

  // --- events (sender first) ------------------------------------------------------------------
  // ReadyForBuilding (controller) is raised at the end of set-up; it is declared by the
  // base, where a builder coordinator listens to it.
  /// (controller) a coordinator took the battlefield, before any builder runs.
  Event<GameplayController&> BeginBattlefieldBuilding;
  /// (controller) the coordinator reported that a builder changed its zone.
  Event<GameplayController&> BattlefieldChanged;
  /// (controller) the coordinator reported that an ordered builder progressed.
  Event<GameplayController&> BattlefieldProgressed;
  /// (controller) once, when building is finished (also when gameplay is disabled).
  Event<GameplayController&> BattlefieldBuilt;
  /// (controller) before teams and neutral zones begin gameplay.
  Event<GameplayController&> MatchWillStart;
  /// (controller) after they began and the clock started.
  Event<GameplayController&> MatchIsStarted;
  /// (controller, local turret or null) after gameplay was left, before music, reward and
  /// statistics; handlers may still change the local turret's `Reward`.
  Event<GameplayController&, Turret*> MatchWillEnd;
  /// (controller, valor) after the local player's valor was credited.
  Event<GameplayController&, int> MatchRewardObtained;
  /// (controller, local turret or null) the last step of the end of a battle.
  Event<GameplayController&, Turret*> MatchIsEnded;

  /// Registers the serialized fields ("teams", "neutralZones", "abilityActivationCoordinator",
  /// "localPlayerTeamIndex", "localPlayerTurretIndex", "matchDurationTimer",
  /// "peasantBlockName", "peasantPickUpAbility").
  static void Reflect(engine::TypeBuilder<GameplayController>& type);

 protected:
  /// Set-up: announcement, turret numbers, `ReadyForBuilding`.
  void OnStart() override;
  /// Stops listening to the coordinator and the teams.
  void OnDestroy() override;

 private:
  void PublishLoadedNotification();
  void SetUpTeams();
  void BeginBattle();
  void EndBattle();
  void CreditReward(Turret* localTurret);
  void CountMatchStatistics(bool playerWon);
  void EndListeningToBuilderCoordinator();
  bool IsKeptCoordinator(const velmorra::BuilderCoordinator& coordinator) const;

  void BuilderCoordinatorBuildingZoneChanged(velmorra::BuilderCoordinator& coordinator);
  void BuilderCoordinatorBuildingProgressed(velmorra::BuilderCoordinator& coordinator);
  void BuilderCoordinatorBuildingFinished(velmorra::BuilderCoordinator& coordinator);
  void TeamDidGoOutOfCombat(Team& team);

  std::vector<engine::Ref<Team>> teams;
  std::vector<engine::Ref<Team>> activeTeams;
  engine::Ref<velmorra::BuilderCoordinator> builderCoordinator;
  std::vector<engine::Ref<NeutralZone>> neutralZones;
  engine::Ref<velmorra::AbilityActivationCoordinator> abilityActivationCoordinator;
  int localPlayerTeamIndex = 0;
  int localPlayerTurretIndex = 0;
  engine::Ref<velmorra::MatchDurationTimer> matchDurationTimer;
  std::string peasantBlockName;
  engine::Ref<Ability> peasantPickUpAbility;
  bool buildingInteractionDisabled = false;
  bool gameplayDisabled = false;
  bool rewardDisabled = false;
};

}  // namespace velmorra

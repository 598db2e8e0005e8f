#pragma once
// Fixtures for the battle controller tests: a battle object with the real GameplayController,
// its coordinator and clock, services that record what the end of a battle asks of them, and
// two small teams.

#include "tests/battle/model_fixtures.h"
#include "tests/support/RecordingServices.h"

#include "battle/build/BuilderCoordinator.h"
#include "battle/gameplay/GameplayController.h"
#include "battle/gameplay/MatchDurationTimer.h"
#include "battle/gameplay/ValorPointsConfig.h"
#include "battle/gameplay/ValorPointsGenerator.h"

#include <string>

namespace velmorratest {

/// A battle object "Battle" with GameplayController, coordinator and clock, and recording
/// services. Team A (local) has turret A with blocks A0 (base) and A1; team B has turret B
/// with B0 (base) and B1. Nothing runs before the first Step (the controller's set-up).
class GameplayTest : public ModelTest {
 protected:
  GameplayTest() {
    engine::SceneObject* battle = world.CreateObject("Battle");
    gameplay = battle->AddComponent<velmorra::GameplayController>();
    gameplay->SetAbilityActivationCoordinator(battle->AddComponent<velmorra::AbilityActivationCoordinator>());
    timer = battle->AddComponent<velmorra::MatchDurationTimer>();
    gameplay->SetMatchDurationTimer(timer);
    services = Make<RecordingServices>("Services");
    services->note = [this](const std::string& call) { log.Add(call); };
    services->PlugIn();
    gameplay->SetTeams({teamA, teamB});
  }

  velmorra::GameplayController* gameplay = nullptr;
  velmorra::MatchDurationTimer* timer = nullptr;
  RecordingServices* services = nullptr;
  velmorra::BuilderCoordinator* coordinator = nullptr;

  velmorra::Block* a0 = MakeBlock("A0", 100, true);
  velmorra::Block* a1 = MakeBlock("A1", 100);
  velmorra::Block* b0 = MakeBlock("B0", 100, true);
  velmorra::Block* b1 = MakeBlock("B1", 100);
  velmorra::Turret* turretA = MakeTurret("Turret A", {a0, a1});
  velmorra::Turret* turretB = MakeTurret("Turret B", {b0, b1});
  velmorra::Team* teamA = MakeTeam("Team A", {turretA});
  velmorra::Team* teamB = MakeTeam("Team B", {turretB});

  /// Valor rule: turret won 20 / lost 5, team won 30 / lost 10, 4 per minute; one generator
  /// per team.
  void RewardTeams() {
    auto* config = Make<velmorra::ValorPointsConfig>("Valor Points");
    config->Configure(30, 10, 20, 5, 4);
    for (velmorra::Team* team : {teamA, teamB}) Make<velmorra::ValorPointsGenerator>("Valor " + team->Name())->Configure(team, config);
  }
  /// Set-up (the first frame), then a coordinator without builders takes the battlefield.
  void SetUpAndBuild() {
    world.Step();
    coordinator = Make<velmorra::BuilderCoordinator>("Builder Coordinator");
    gameplay->BuildBattlefield(coordinator);
  }
  /// The coordinator reports that building is finished.
  void FinishBuilding() { coordinator->BuildingFinished.Raise(*coordinator); }
  /// Set-up, building and the beginning of the battle.
  void StartBattle() {
    SetUpAndBuild();
    FinishBuilding();
  }
  /// Puts a block out of combat with one large hit.
  static void Destroy(velmorra::CombatActor* actor) {
    velmorra::FloatLinearAttribute damage(10000);
    actor->TakeDamage(nullptr, damage, nullptr);
  }
  static std::string TurretName(velmorra::Turret* turret) { return turret != nullptr ? turret->Name() : std::string("null"); }
  /// Records every event of the controller as "EventName" (with the turret or valor).
  void RecordGameplayEvents() {
    using velmorra::GameplayController;
    using velmorra::GameplayControllerBase;
    using velmorra::Turret;
    gameplay->ReadyForBuilding.AddFunction(this, [this](GameplayControllerBase&) { log.Add("ReadyForBuilding"); });
    gameplay->BeginBattlefieldBuilding.AddFunction(this, [this](GameplayController&) { log.Add("BeginBattlefieldBuilding"); });
    gameplay->BattlefieldChanged.AddFunction(this, [this](GameplayController&) { log.Add("BattlefieldChanged"); });
    gameplay->BattlefieldProgressed.AddFunction(this, [this](GameplayController&) { log.Add("BattlefieldProgressed"); });
    gameplay->BattlefieldBuilt.AddFunction(this, [this](GameplayController&) { log.Add("BattlefieldBuilt"); });
    gameplay->MatchWillStart.AddFunction(this, [this](GameplayController&) { log.Add("MatchWillStart"); });
    gameplay->MatchIsStarted.AddFunction(this, [this](GameplayController&) { log.Add("MatchIsStarted"); });
    gameplay->MatchWillEnd.AddFunction(this, [this](GameplayController&, Turret* t) { log.Add("MatchWillEnd(" + TurretName(t) + ")"); });
    gameplay->MatchRewardObtained.AddFunction(this, [this](GameplayController&, int valor) { log.Add("MatchRewardObtained(" + std::to_string(valor) + ")"); });
    gameplay->MatchIsEnded.AddFunction(this, [this](GameplayController&, Turret* t) { log.Add("MatchIsEnded(" + TurretName(t) + ")"); });
  }
};

}  // namespace velmorratest

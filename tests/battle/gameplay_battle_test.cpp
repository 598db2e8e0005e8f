// A whole battle through the real controller: two teams whose turrets are built by turret
// builders under the builder coordinator, a battle that begins 0.1 s after the last builder
// finished, archers that shoot at each other until one turret holds only its keep, and the
// end of the battle with its reward.

#include "tests/battle/gameplay_fixtures.h"

#include "battle/abilities/AutoTargetingPolicy.h"
#include "battle/abilities/UnitAttackEffect.h"
#include "battle/build/TurretBuilder.h"
#include "battle/model/CombatDamage.h"

namespace velmorratest {
namespace {

using namespace velmorra;

/// Turrets Left (local) and Right, empty until their builders place a keep and archers.
/// Left's archers hit harder. The coordinator is bound before the controller's set-up.
class BuiltBattleTest : public GameplayTest {
 protected:
  Turret* left = MakeTurret("Left", {});
  Turret* right = MakeTurret("Right", {});
  Team* leftTeam = MakeTeam("Left Team", {left});
  Team* rightTeam = MakeTeam("Right Team", {right});
  Block* keep = MakeBlock("Keep", 100, true);
  TurretBuilder* leftBuilder = Make<TurretBuilder>("Left Builder");
  TurretBuilder* rightBuilder = Make<TurretBuilder>("Right Builder");
  double lastBuilderFinished = -1;
  double battlefieldBuilt = -1;

  void SetUp() override {
    gameplay->SetTeams({leftTeam, rightTeam});
    leftBuilder->SetTurret(left);
    leftBuilder->AutoBlockPrefabs() = {keep, Archers(10)};
    rightBuilder->SetTurret(right);
    rightBuilder->AutoBlockPrefabs() = {keep, Archers(4)};
    RecordGameplayEvents();  // before the coordinator listens: the log shows each event as raised
    coordinator = Make<BuilderCoordinator>("Builder Coordinator");
    coordinator->SetOrderedBuilders({leftBuilder, rightBuilder});
    coordinator->SetGameplayController(gameplay);
    for (TurretBuilder* builder : {leftBuilder, rightBuilder}) {
      builder->BuildingFinished.AddFunction(this, [this](Builder&) { lastBuilderFinished = world.Time().time; });
    }
    gameplay->BattlefieldBuilt.AddFunction(this, [this](GameplayController&) { battlefieldBuilt = world.Time().time; });
  }

  /// A block template named "Archers" whose one ability shoots the automatic target.
  Block* Archers(float damage) {
    Block* archers = MakeBlock("Archers", 30);
    auto* packet = Make<CombatDamage>("Arrow Damage", &archers->GetSceneObject());
    packet->SetAmount(damage);
    auto* attack = Make<UnitAttackEffect>("Arrow", &archers->GetSceneObject());
    attack->SetBaseDamage(packet);
    attack->SetTargeting(Make<AutoTargetingPolicy>("Auto", &archers->GetSceneObject()));
    AddAbility(archers, "Shoot", 0, {attack});
    return archers;
  }

  /// Steps until `done` or the limit; the frames run.
  template <typename Done>
  int StepUntil(Done done, int limit = 2000) {
    int frames = 0;
    for (; !done() && frames < limit; ++frames) world.Step();
    return frames;
  }
};

TEST_F(BuiltBattleTest, TheBattleBeginsATenthOfASecondAfterTheLastBuilderFinished) {
  StepUntil([this] { return battlefieldBuilt >= 0; });
  ASSERT_GE(lastBuilderFinished, 0.0);
  EXPECT_EQ(log.Take(), "ReadyForBuilding BeginBattlefieldBuilding BattlefieldProgressed BattlefieldProgressed BattlefieldProgressed "
                        "BattlefieldProgressed BattlefieldBuilt MatchWillStart MatchIsStarted");
  EXPECT_GE(battlefieldBuilt - lastBuilderFinished, BuilderCoordinator::FinishTestDelay - 1e-6);
  EXPECT_LT(battlefieldBuilt - lastBuilderFinished, BuilderCoordinator::FinishTestDelay + world.FixedDelta());
  EXPECT_EQ(left->SortedBlocks().size(), 2u);
  EXPECT_EQ(leftTeam->ActiveTurrets().size(), 1u);
}

TEST_F(BuiltBattleTest, WithGameplayDisabledTheSameBuildEndsAtBattlefieldBuilt) {
  gameplay->SetGameplayDisabled(true);
  StepUntil([this] { return battlefieldBuilt >= 0; });
  world.Run(30);
  EXPECT_GE(battlefieldBuilt - lastBuilderFinished, BuilderCoordinator::FinishTestDelay - 1e-6);
  const std::string events = log.Take();
  EXPECT_EQ(events.substr(events.rfind(' ') + 1), "BattlefieldBuilt");
  EXPECT_TRUE(leftTeam->ActiveTurrets().empty());
  EXPECT_EQ(timer->TimeElapsed(), 0.0f);
}

TEST_F(BuiltBattleTest, TwoBuiltTeamsFightToTheEndAndTheWinnerIsRewarded) {
  auto* config = Make<ValorPointsConfig>("Valor Points");
  config->Configure(30, 10, 20, 5, 4);
  Make<ValorPointsGenerator>("Left Valor")->Configure(leftTeam, config);
  Make<ValorPointsGenerator>("Right Valor")->Configure(rightTeam, config);
  bool ended = false;
  gameplay->MatchIsEnded.AddFunction(this, [&ended](GameplayController&, Turret*) { ended = true; });
  StepUntil([this] { return battlefieldBuilt >= 0; });
  log.Take();

  // Both players keep pressing their archers' ability, as the HUD and the computer would.
  const int frames = StepUntil([&] {
    if (ended) return true;
    for (Turret* turret : {left, right}) {
      Block* archers = turret->GetBlock("Archers");
      if (archers != nullptr && !archers->Abilities().empty()) archers->ActivateAbility(archers->Abilities()[0].Get());
    }
    return false;
  });
  ASSERT_TRUE(ended) << "no end after " << frames << " frames";
  EXPECT_TRUE(right->HasOnlyBaseBlocks());
  EXPECT_FALSE(left->HasOnlyBaseBlocks());
  const float seconds = timer->TimeElapsed();
  EXPECT_GT(seconds, 0.0f);
  const int expected = 20 + 30 + config->GetTimeReward(seconds);
  EXPECT_EQ(left->Reward(), expected);
  EXPECT_EQ(log.Take(), "MatchWillEnd(Left) StopMusic VictoryMusic Valor(" + std::to_string(100 + expected) +
                            ") MatchRewardObtained(" + std::to_string(expected) + ") Statistic(2,won) MatchIsEnded(Left)");
  world.Run(5);
  EXPECT_EQ(timer->TimeElapsed(), seconds) << "the clock stays paused";
}

}  // namespace
}  // namespace velmorratest

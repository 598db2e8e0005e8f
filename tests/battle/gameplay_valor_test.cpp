// The valor reward: the turret, team and time parts as a table, and the generator that
// stores only a positive reward when a turret's gameplay ends.

#include "tests/battle/gameplay_fixtures.h"
#include "tests/support/NamedCase.h"

namespace velmorratest {
namespace {

using namespace velmorra;

// Checks the valor reward in two ways: as arithmetic asked directly of the config, and as a value
// that generators write onto turrets when their gameplay ends. Each table row holds a situation,
// the configured amounts and the expected sum, evaluated on a started battle so that team A has
// active turrets. The generator tests preset the turrets' rewards and look at which of them
// change.
struct ValorCase : testsupport::NamedCase {
  bool turretHoldsMoreThanBase;
  bool teamHasActiveTurret;
  float seconds;
  int teamWon, teamLost, turretWon, turretLost;
  float perMinute;
  int expected;
};

class ValorRewardTest : public GameplayTest, public ::testing::WithParamInterface<ValorCase> {};

// At 4 per minute, 150 seconds give a time part of 10, so a won turret and team make 20 + 30 + 10
// = 60. At 14.9 seconds the part is about 0.99 and floors to 0.
TEST_P(ValorRewardTest, TurretPartPlusTeamPartPlusFlooredTimePart) {
  const ValorCase& c = GetParam();
  auto* config = Make<ValorPointsConfig>("Valor Points");
  config->Configure(c.teamWon, c.teamLost, c.turretWon, c.turretLost, c.perMinute);
  // Team A begins (its turrets are active); a team that never began has no active turret.
  Turret* baseOnly = MakeTurret("Base Only", {MakeBlock("Base", 10, true)});
  teamA->SetTurrets({turretA, baseOnly});
  StartBattle();
  Team* idle = MakeTeam("Idle", {});
  Team* team = c.teamHasActiveTurret ? teamA : idle;
  Turret* turret = c.turretHoldsMoreThanBase ? turretA : baseOnly;
  // Set after the battle has started, so the reward is computed from the row's own time.
  timer->SetTimeElapsed(c.seconds);
  EXPECT_EQ(config->GetReward(team, gameplay, turret), c.expected);
  // The result value leaves out the time part: 60 - 10 = 50 in the first row.
  EXPECT_EQ(config->GetResultRewardValue(team, turret), c.expected - config->GetTimeReward(c.seconds));
}

INSTANTIATE_TEST_SUITE_P(
    Parts, ValorRewardTest,
    ::testing::Values(ValorCase{"WonBattleOf150Seconds", true, true, 150, 30, 10, 20, 5, 4, 60},
                      ValorCase{"TimePartZeroBelowOneValor", true, true, 14.9f, 30, 10, 20, 5, 4, 50},
                      ValorCase{"TimePartAtOneValor", true, true, 15, 30, 10, 20, 5, 4, 51},
                      ValorCase{"LostTurretOfLostTeam", false, false, 150, 30, 10, 20, 5, 4, 25},
                      ValorCase{"LostTurretOfWinningTeam", false, true, 0, 30, 10, 20, 5, 4, 35},
                      ValorCase{"FractionalRatePerMinute", true, true, 90, 0, 0, 0, 0, 2.5f, 3},
                      ValorCase{"NegativeAuthoringValues", false, false, 0, 0, -3, 0, -4, 0, -7}),
    testsupport::CaseName());

TEST_F(GameplayTest, TheRewardOfANullTurretIsZeroAndAMissingClockGivesNoTimePart) {
  auto* config = Make<ValorPointsConfig>("Valor Points");
  config->Configure(30, 10, 20, 5, 4);
  EXPECT_EQ(config->GetReward(teamA, gameplay, nullptr), 0);
  timer->SetTimeElapsed(600);
  // 600 seconds would add 40 at this rate, so a sum of 30 shows that no time is counted.
  EXPECT_EQ(config->GetReward(nullptr, nullptr, turretA), 20 + 10) << "no team: lost part; no controller: no time";
}

TEST_F(GameplayTest, TheGeneratorStoresOnlyAPositiveRewardOfItsOwnTeamsTurrets) {
  auto* config = Make<ValorPointsConfig>("Valor Points");
  config->Configure(0, -10, 0, 0, 0);  // team B, beaten, totals -10; team A totals 0
  auto* generatorA = Make<ValorPointsGenerator>("Valor A");
  generatorA->Configure(teamA, config);
  auto* unconfigured = Make<ValorPointsGenerator>("Valor B");
  unconfigured->Configure(teamB, nullptr);
  EXPECT_EQ(unconfigured->GetValorPointsReward(teamB, gameplay, turretB), 0);
  // Preset values make an unwanted write visible: a stored 0 or -10 would replace them.
  turretA->SetReward(7);
  turretB->SetReward(9);
  StartBattle();
  Destroy(b1);
  EXPECT_EQ(turretA->Reward(), 7) << "a total of 0 is not stored";
  EXPECT_EQ(turretB->Reward(), 9) << "no config, nothing computed";

  // Moving the generator to another team stops it from listening to the first.
  auto* payingConfig = Make<ValorPointsConfig>("Paying");
  // Winning and losing pay the same, so the outcome of the battle doesn't matter: 1 + 1 and no
  // time part give 2.
  payingConfig->Configure(1, 1, 1, 1, 0);
  auto* moved = Make<ValorPointsGenerator>("Moved");
  moved->Configure(teamA, payingConfig);
  moved->Configure(teamB, payingConfig);
  gameplay->LeaveBattlefieldGameplay();
  EXPECT_EQ(turretA->Reward(), 7);
  EXPECT_EQ(turretB->Reward(), 2);
}

}  // namespace
}  // namespace velmorratest

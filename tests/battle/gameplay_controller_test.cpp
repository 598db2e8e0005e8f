// The battle controller: set-up and turret numbers, the hand-over to building, the beginning
// of the battle, the match clock, the end test and the end of a battle in its order, the
// abandoned battle, the target queries and the peasant pick-up test.

#include "tests/battle/gameplay_fixtures.h"
#include "tests/battle/ability_TestWorld.h"

#include "battle/abilities/SelfTargetingPolicy.h"
#include "battle/abilities/StepBasedAbilityEffect.h"
#include "battle/gameplay/GameplayNotification.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "tests/support/NamedCase.h"

namespace velmorratest {

// Binds the battle while the controller's announcement is delivered, as the match controller
// does: the announcement's hook runs before the controller numbers the turrets.
class TestMatchBinder : public engine::Component {
 public:
  // The handler is registered under a string because the notification center is given its method
  // by name in AddSubscriber; renaming the method means changing both strings.
  static void Reflect(engine::TypeBuilder<TestMatchBinder>& type) {
    type.Base<engine::Component>().Method("GameplayControllerDidLoad", &TestMatchBinder::GameplayControllerDidLoad);
  }
  // Borrowed from the test and used without a null check, so it has to be set before the
  // controller's first frame delivers the notification.
  CallLog* log = nullptr;
  std::vector<engine::Ref<velmorra::Team>> teams;
  // Ignores a notification of another type or one without a controller. For the rest it logs first
  // and then binds, so the log entry marks the moment just before the controller receives its
  // teams.
  void GameplayControllerDidLoad(velmorra::Notification* notification) {
    auto* loaded = dynamic_cast<velmorra::GameplayNotification*>(notification);
    if (loaded == nullptr || loaded->Controller() == nullptr) return;
    log->Add(std::string("Loaded(") + (loaded->Publisher() == loaded->Controller() ? "publisher" : "other") + ")");
    loaded->Controller()->SetTeams(teams);
    // A non-zero value, so the later check of LocalPlayerTeamIndex shows that the hook's setting
    // survived the rest of the set-up.
    loaded->Controller()->SetLocalPlayerTeamIndex(1);
  }
};
// The static object registers the component during program start-up, before a test can create one.
static engine::Registration<TestMatchBinder> binderRegistration("TestMatchBinder");

namespace {

using namespace velmorra;

// --- set-up -------------------------------------------------------------------------------------

TEST_F(GameplayTest, SetUpIsAnnouncedThenNumbersTheTurretsThenIsReadyForBuilding) {
  // The controller starts without teams, so the indices 0 and 1 seen below can only come from the
  // teams that the binder hands over inside the announcement.
  gameplay->SetTeams({});
  auto* binder = Make<TestMatchBinder>("Match Controller");
  binder->log = &log;
  binder->teams = {teamA, teamB};
  NotificationCenter::DefaultCenter()->AddSubscriber(binder, GameplayController::LoadedNotificationName, "GameplayControllerDidLoad");
  RecordGameplayEvents();
  // Reads the indices while ReadyForBuilding is being raised, which proves that numbering is
  // finished by then and not merely by the end of the frame. It is added after the recorder, so
  // the event's own entry comes first in the log.
  gameplay->ReadyForBuilding.AddFunction(this, [this](GameplayControllerBase&) {
    log.Add("Indices(" + std::to_string(turretA->Index()) + "," + std::to_string(turretB->Index()) + ")");
  });
  // A coordinator bound during the announcement answers ReadyForBuilding by taking the field.
  coordinator = Make<BuilderCoordinator>("Builder Coordinator");
  // Bound last: the coordinator answers ReadyForBuilding at once, and a listener added before the
  // lambda above would put BeginBattlefieldBuilding ahead of Indices in the log.
  coordinator->SetGameplayController(gameplay);

  EXPECT_EQ(log.Take(), "") << "nothing before the controller's first frame";
  world.Step();
  EXPECT_EQ(log.Take(), "Loaded(publisher) ReadyForBuilding Indices(0,1) BeginBattlefieldBuilding");
  EXPECT_EQ(gameplay->BuilderCoordinator(), coordinator);
  EXPECT_EQ(gameplay->LocalPlayerTeamIndex(), 1);
  EXPECT_EQ(gameplay->ActiveTeams().size(), 2u);
  world.Run(3);
  EXPECT_EQ(log.Take(), "") << "set-up runs once";
}

// One battle layout with the index wanted at each position. The row lengths of `expected` decide
// how many turrets are made; a negative entry in `turretsPerTeam` only marks that the team has a
// gap at position 1.
struct NumberingCase : testsupport::NamedCase {
  std::vector<int> turretsPerTeam;  // -1 marks a missing turret
  std::vector<std::vector<int>> expected;
};

class TurretNumberingTest : public GameplayTest, public ::testing::WithParamInterface<NumberingCase> {};

// With three teams, the turret of team 1 at position 2 gets 1 + 2 x 3 = 7. Interleaving the teams
// this way keeps the numbers unique when the teams hold different numbers of turrets.
TEST_P(TurretNumberingTest, ATurretIsNumberedByTeamIndexPlusPositionTimesTeamCount) {
  const NumberingCase& param = GetParam();
  std::vector<engine::Ref<Team>> teams;
  std::vector<std::vector<Turret*>> made;
  for (std::size_t t = 0; t < param.turretsPerTeam.size(); ++t) {
    std::vector<Turret*> turrets;
    // Taken from `expected`, not from `turretsPerTeam`, whose -1 could not serve as a count.
    const int count = param.expected[t].size();
    for (int p = 0; p < count; ++p) {
      const bool missing = p == 1 && param.turretsPerTeam[t] < 0;
      turrets.push_back(missing ? nullptr : MakeTurret("T" + std::to_string(t) + std::to_string(p), {}));
      // Starts from a value that the numbering cannot produce, so a turret the controller passed
      // over fails the comparison instead of matching a default by luck.
      if (turrets.back() != nullptr) turrets.back()->SetIndex(-7);
    }
    made.push_back(turrets);
    teams.emplace_back(MakeTeam("Team " + std::to_string(t), turrets));
  }
  gameplay->SetTeams(teams);
  world.Step();
  for (std::size_t t = 0; t < made.size(); ++t) {
    for (std::size_t p = 0; p < made[t].size(); ++p) {
      // The expected number at a gap, such as the second 0 in {0, 0, 4}, is a filler that is never
      // compared. The turret after the gap still gets 0 + 2 x 2 = 4.
      if (made[t][p] == nullptr) continue;
      EXPECT_EQ(made[t][p]->Index(), param.expected[t][p]) << "team " << t << " position " << p;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Teams, TurretNumberingTest,
                         ::testing::Values(NumberingCase{"TwoTeamsOfOne", {1, 1}, {{0}, {1}}},
                                           NumberingCase{"TwoTeamsOfTwo", {2, 2}, {{0, 2}, {1, 3}}},
                                           NumberingCase{"ThreeTeamsOfThree", {3, 3, 3}, {{0, 3, 6}, {1, 4, 7}, {2, 5, 8}}},
                                           // a missing turret is skipped but keeps its position
                                           NumberingCase{"AMissingTurretKeepsItsPosition", {-1, 3}, {{0, 0, 4}, {1, 3, 5}}}),
                         testsupport::CaseName());

// A null entry in the team list has two effects to keep apart: it takes up a team index, so Team
// B's first turret gets 2 + 0 x 3 = 2, but it is left out of the active teams that decide when the
// battle is over.
TEST_F(GameplayTest, AMissingTeamIsNotCountedAsInCombat) {
  gameplay->SetTeams({teamA, nullptr, teamB});
  world.Step();
  EXPECT_EQ(turretB->Index(), 2) << "team index counts the gap";
  ASSERT_EQ(gameplay->ActiveTeams().size(), 2u);
  SetUpAndBuild();
  FinishBuilding();
  RecordGameplayEvents();
  // Two active teams become one here. Had the gap been counted there would still be two, and the
  // battle would go on.
  Destroy(b1);
  EXPECT_NE(log.Take().find("MatchIsEnded(Turret A)"), std::string::npos) << "the missing team does not keep the battle going";
}

// --- building and the beginning of the battle -----------------------------------------------

TEST_F(GameplayTest, BuildingReportsOfTheKeptCoordinatorAreRelayedAndItsFinishBeginsTheBattle) {
  // The neutral zone and its coin are here to show where the zones' actors come in the start
  // order: after the turrets of both teams and before MatchIsStarted.
  NeutralZone* zone = MakeNeutralZone("Middle");
  gameplay->SetNeutralZones({zone});
  auto* coin = Make<Actor>("Coin");
  zone->AddActor(coin);
  RecordGameplayEvents();
  turretA->TurretGameplayStarted.AddFunction(this, [this](Turret& t) { log.Add("Started(" + t.Name() + ")"); });
  turretB->TurretGameplayStarted.AddFunction(this, [this](Turret& t) { log.Add("Started(" + t.Name() + ")"); });
  coin->GameplayBegan.AddFunction(this, [this](Actor& a) { log.Add("Began(" + a.Name() + ")"); });
  // No coordinator is bound yet, so ReadyForBuilding goes unanswered and building has to be
  // started by hand below.
  world.Step();
  EXPECT_EQ(log.Take(), "ReadyForBuilding") << "nobody answered: the battlefield stays set up";

  // A null coordinator is accepted and starts nothing: the log taken further down holds a single
  // BeginBattlefieldBuilding, the one from the second call.
  gameplay->BuildBattlefield(nullptr);
  EXPECT_EQ(gameplay->BuilderCoordinator(), nullptr);
  coordinator = Make<BuilderCoordinator>("Builder Coordinator");
  // Never passed to the controller, so its three events must leave no trace. Its BuildingFinished
  // matters most, as relaying it would begin the battle too early.
  auto* stranger = Make<BuilderCoordinator>("Other Coordinator");
  gameplay->BuildBattlefield(coordinator);
  EXPECT_EQ(gameplay->BuilderCoordinator(), coordinator);
  // The two reports are passed on under the controller's own event names: a zone change as
  // BattlefieldChanged, progress as BattlefieldProgressed.
  coordinator->BuildingZoneChanged.Raise(*coordinator);
  coordinator->BuildingProgressed.Raise(*coordinator);
  stranger->BuildingZoneChanged.Raise(*stranger);
  stranger->BuildingProgressed.Raise(*stranger);
  stranger->BuildingFinished.Raise(*stranger);
  EXPECT_EQ(log.Take(), "BeginBattlefieldBuilding BattlefieldChanged BattlefieldProgressed");
  // Teams get their controller when the battle begins, not when they are set or when building
  // starts; the same getter returns the controller after FinishBuilding.
  EXPECT_EQ(teamA->GameplayController(), nullptr);

  FinishBuilding();
  EXPECT_EQ(log.Take(), "BattlefieldBuilt MatchWillStart Started(Turret A) Started(Turret B) Began(Coin) MatchIsStarted");
  EXPECT_EQ(teamA->GameplayController(), gameplay);
  EXPECT_EQ(zone->AbilityActivationCoordinator(), gameplay->AbilityActivationCoordinator());
  EXPECT_TRUE(timer->IsRunning());

  // Finished: the coordinator is no longer listened to.
  coordinator->BuildingProgressed.Raise(*coordinator);
  // A second finish must not begin the battle again; the empty log shows that neither
  // BattlefieldBuilt nor the start events are repeated.
  coordinator->BuildingFinished.Raise(*coordinator);
  EXPECT_EQ(log.Take(), "");
}

// The disabled flag cuts the sequence after BattlefieldBuilt: no team is given the controller, no
// turret becomes active and the clock stays at zero. The ten extra frames leave room for a delayed
// start to show itself.
TEST_F(GameplayTest, WithGameplayDisabledTheBattlefieldIsBuiltButTheBattleNeverStarts) {
  gameplay->SetGameplayDisabled(true);
  RecordGameplayEvents();
  StartBattle();
  world.Run(10);
  EXPECT_EQ(log.Take(), "ReadyForBuilding BeginBattlefieldBuilding BattlefieldBuilt");
  EXPECT_EQ(teamA->GameplayController(), nullptr);
  EXPECT_TRUE(teamA->ActiveTurrets().empty()) << "no team began";
  EXPECT_FALSE(timer->IsRunning());
  EXPECT_EQ(timer->TimeElapsed(), 0.0f);
}

// --- the match clock ------------------------------------------------------------------------

TEST_F(GameplayTest, TheMatchClockCountsScaledTimeFromTheBeginningOfTheBattleUntilItsEnd) {
  // Building is finished by a separate call here, so that five frames can pass in between and
  // prove that building time is not counted.
  SetUpAndBuild();
  world.Run(5);
  EXPECT_EQ(timer->TimeElapsed(), 0.0f) << "nothing before the battle begins";
  FinishBuilding();
  // At half speed, eight frames count as four fixed steps, so a clock that used unscaled time
  // would show twice the expected value.
  world.SetTimeScale(0.5f);
  world.Run(8);
  const float expected = 8 * world.FixedDelta() * 0.5f;
  EXPECT_NEAR(timer->TimeElapsed(), expected, 1e-5f);
  Destroy(b1);
  EXPECT_FALSE(timer->IsRunning()) << "paused by the end of the battle";
  // Four more frames would add two fixed steps if the clock still ran, far more than the tolerance
  // allows.
  world.Run(4);
  EXPECT_NEAR(timer->TimeElapsed(), expected, 1e-5f);
}

// --- the end of a battle --------------------------------------------------------------------

TEST_F(GameplayTest, TheBattleEndsInTheOrderOfItsStepsAndMatchWillEndMayChangeTheReward) {
  // Sets up the rewards before the battle starts; tests that leave this call out see no Valor or
  // MatchRewardObtained entry at the end.
  RewardTeams();
  // Added before the controller listens, so the team's event shows before its handling.
  teamB->TeamIsOutOfCombat.AddFunction(this, [this](Team& t) { log.Add("TeamIsOutOfCombat(" + t.Name() + ")"); });
  StartBattle();
  RecordGameplayEvents();
  // Each entry captures the state at the moment of the event: the clock is already paused and the
  // turret's reward already computed when TurretGameplayEnded is raised, and both come before
  // MatchWillEnd.
  for (Team* team : {teamA, teamB}) {
    team->TurretGameplayEnded.AddFunction(this, [this](Team&, GameplayControllerBase&, Turret& t) {
      log.Add("GameplayEnded(" + t.Name() + (timer->IsRunning() ? ",running" : ",paused") + "," + std::to_string(t.Reward()) + ")");
    });
  }
  // The tutorial's way of giving a reward of its own: the credit reads the changed value.
  gameplay->MatchWillEnd.AddFunction(this, [](GameplayController&, Turret* local) { local->SetReward(local->Reward() + 15); });
  // Set by hand so that the time part is a known number without running thousands of frames.
  timer->SetTimeElapsed(150);  // 2.5 minutes: a time part of 10

  Destroy(b1);
  // A: 20 + 30 + 10; B: 5 + 10 + 10. Valor 100 + 75.
  EXPECT_EQ(log.Take(),
            "TeamIsOutOfCombat(Team B) GameplayEnded(Turret A,paused,60) GameplayEnded(Turret B,paused,25) "
            "MatchWillEnd(Turret A) StopMusic VictoryMusic Valor(175) MatchRewardObtained(75) Statistic(2,won) "
            "MatchIsEnded(Turret A)");
  // The handler's 15 is added to the local turret alone: 60 + 15 = 75 is credited, while the other
  // turret keeps its 25.
  EXPECT_EQ(turretA->Reward(), 75);
  EXPECT_EQ(turretB->Reward(), 25);
  EXPECT_TRUE(gameplay->ActiveTeams().size() == 1u && gameplay->ActiveTeams()[0] == teamA);
  // The losing team left at once; these two checks cover the winner, whose turret and blocks must
  // also be detached from their zones when the battle ends.
  EXPECT_EQ(turretA->Zone(), nullptr);
  EXPECT_EQ(a1->Zone(), nullptr) << "the winner's gameplay was left too";
}

// One outcome and the whole log it must produce. As the full string is compared, an event that is
// missing, extra or out of order fails the case.
struct EndCase : testsupport::NamedCase {
  bool localLoses;
  // Empty leaves the computed reward alone. That differs from 0, which replaces it and so
  // suppresses both the credit and MatchRewardObtained.
  std::optional<int> rewardSetOnWillEnd;
  bool rewardDisabled;
  // Tried together with category 3, where it stops the credit although the battle was won; the
  // music and the statistic are unaffected.
  bool storyCompleted;
  // Passed on as the first value of the Statistic entry. In the cases below 2, 3 and 4 are
  // counted, while 0 and 1 leave the entry out but still credit the reward.
  std::int32_t category;
  const char* expected;
};

class BattleEndTest : public GameplayTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(BattleEndTest, MusicRewardAndStatisticsFollowTheOutcome) {
  const EndCase& param = GetParam();
  RewardTeams();
  services->storyCompleted = param.storyCompleted;
  services->category = param.category;
  gameplay->SetRewardDisabled(param.rewardDisabled);
  StartBattle();
  // Added before the recorder, and it changes the reward during MatchWillEnd, which is the last
  // point at which a change reaches the credit.
  gameplay->MatchWillEnd.AddFunction(this, [&param](GameplayController&, Turret* local) {
    if (param.rewardSetOnWillEnd) local->SetReward(*param.rewardSetOnWillEnd);
  });
  RecordGameplayEvents();
  // Destroying the block of one side puts that side's team out of combat: a1 makes the local team
  // lose, b1 makes it win.
  Destroy(param.localLoses ? a1 : b1);
  EXPECT_EQ(log.Take(), param.expected);
}

// The valor numbers start from 100. A win without a time part gives 20 + 30 = 50, hence
// Valor(150); a defeat gives 5 + 10 = 15, hence Valor(115). A reward of zero or less is not
// credited, so -40 does not lower the valor to 60.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, BattleEndTest,
    ::testing::Values(
        EndCase{"Won", false, {}, false, false, 2,
                "MatchWillEnd(Turret A) StopMusic VictoryMusic Valor(150) MatchRewardObtained(50) Statistic(2,won) MatchIsEnded(Turret A)"},
        EndCase{"Lost", true, {}, false, false, 2,
                "MatchWillEnd(Turret A) StopMusic DefeatMusic Valor(115) MatchRewardObtained(15) Statistic(2,lost) MatchIsEnded(Turret A)"},
        EndCase{"NoReward", false, 0, false, false, 2,
                "MatchWillEnd(Turret A) StopMusic VictoryMusic Statistic(2,won) MatchIsEnded(Turret A)"},
        EndCase{"NegativeRewardTakesNothing", false, -40, false, false, 2,
                "MatchWillEnd(Turret A) StopMusic VictoryMusic Statistic(2,won) MatchIsEnded(Turret A)"},
        EndCase{"RewardDisabled", false, {}, true, false, 4,
                "MatchWillEnd(Turret A) StopMusic VictoryMusic Statistic(4,won) MatchIsEnded(Turret A)"},
        EndCase{"StoryWonAgain", false, {}, false, true, 3,
                "MatchWillEnd(Turret A) StopMusic VictoryMusic Statistic(3,won) MatchIsEnded(Turret A)"},
        EndCase{"Tutorial", false, {}, false, false, 1,
                "MatchWillEnd(Turret A) StopMusic VictoryMusic Valor(150) MatchRewardObtained(50) MatchIsEnded(Turret A)"},
        EndCase{"NoCategory", true, {}, false, false, 0,
                "MatchWillEnd(Turret A) StopMusic DefeatMusic Valor(115) MatchRewardObtained(15) MatchIsEnded(Turret A)"}),
    testsupport::CaseName());

TEST_F(GameplayTest, WithoutPluggedServicesTheBattleStillEndsAndSaysWhatWasNotDone) {
  // Assigning an empty value unplugs every service of this world at once, before the battle
  // starts.
  velmorra::BattleServices::Of(world) = {};
  RewardTeams();
  StartBattle();
  RecordGameplayEvents();
  // Capturing starts just before the end, because the messages are compared as one exact list and
  // a line logged earlier would break it.
  engine::LogCapture capture;
  Destroy(b1);
  EXPECT_EQ(log.Take(), "MatchWillEnd(Turret A) MatchIsEnded(Turret A)");
  std::vector<std::string> said;
  for (const auto& line : capture.Lines()) said.push_back(line.text);
  // The messages follow the order of the end steps: music, story check, credit, statistics.
  // Without an archive nothing is credited, so MatchRewardObtained is not raised even though
  // rewards were set up.
  EXPECT_EQ(said, (std::vector<std::string>{
                      "No battle music is plugged in: battles end without victory or defeat music",
                      "No story mission progress is plugged in: valor is credited as for a mission not yet won",
                      "No archive is plugged in: valor rewards of battles are not credited",
                      "No match category is plugged in: match statistics are not counted"}));
}

TEST_F(GameplayTest, AMissingServiceIsReportedOncePerWorldNotAtEveryBattle) {
  // This local reference hides the fixture's member of the same name, which is why the fixture's
  // object is reached through `this->services` below.
  velmorra::BattleServices& services = velmorra::BattleServices::Of(world);
  services = {};
  services.matchCategory = this->services;  // statistics are asked for, but no account answers
  engine::LogCapture capture;
  // Asks three times for each of two services without playing three battles. The real battle that
  // follows needs them again, so a count of 1 covers both the direct calls and the controller's
  // own.
  for (int battle = 0; battle < 3; ++battle) {
    for (auto service : {velmorra::BattleServices::Service::Music, velmorra::BattleServices::Service::Statistics}) {
      services.SayMissing(service);
    }
  }
  RewardTeams();
  StartBattle();
  Destroy(b1);
  EXPECT_EQ(capture.Count("No battle music"), 1);
  // With a category present the statistics step gets further and reports the account instead, so
  // the message depends on which part is missing.
  EXPECT_EQ(capture.Count("No account is plugged in"), 1);
  EXPECT_EQ(capture.Count("No archive is plugged in"), 1);
  EXPECT_EQ(capture.Count("No match category"), 0) << "the category was plugged in";
}

TEST_F(GameplayTest, AServiceThatIsDestroyedIsNoLongerCalled) {
  StartBattle();
  // The services were plugged in when the battle started and vanish during it. The end must then
  // skip music, credit and statistics instead of calling a destroyed object.
  world.Destroy(&services->GetSceneObject());
  world.Step();
  engine::LogCapture capture;
  RecordGameplayEvents();
  Destroy(b1);
  EXPECT_EQ(log.Take(), "MatchWillEnd(Turret A) MatchIsEnded(Turret A)");
}

TEST_F(GameplayTest, OnlyTheLastButOneTeamGoingOutOfCombatEndsTheBattleAndEachTeamCountsOnce) {
  Turret* turretC = MakeTurret("Turret C", {MakeBlock("C0", 100, true), MakeBlock("C1", 100)});
  Team* teamC = MakeTeam("Team C", {turretC});
  // Not in the controller's list, so its event must not reduce the number of teams in combat.
  auto* stranger = MakeTeam("Stranger", {});
  gameplay->SetTeams({teamA, teamB, teamC});
  StartBattle();
  RecordGameplayEvents();
  // Raised directly, without destroying blocks, so that the same team can report twice. The count
  // goes from three to two and stays there; counting the repeat would end the battle with Team B
  // still fighting.
  teamC->TeamIsOutOfCombat.Raise(*teamC);
  teamC->TeamIsOutOfCombat.Raise(*teamC);
  stranger->TeamIsOutOfCombat.Raise(*stranger);
  EXPECT_EQ(log.Take(), "") << "two teams are still in combat";
  EXPECT_EQ(gameplay->ActiveTeams().size(), 2u);
  // The second distinct team leaves one in combat, and that ends the battle. No valor is logged
  // because this test sets up no rewards.
  teamB->TeamIsOutOfCombat.Raise(*teamB);
  EXPECT_EQ(log.Take(), "MatchWillEnd(Turret A) StopMusic VictoryMusic Statistic(2,won) MatchIsEnded(Turret A)");
}

TEST_F(GameplayTest, ABattleOfOneTeamEndsWhenThatTeamGoesOutOfCombat) {
  gameplay->SetTeams({teamA});
  StartBattle();
  RecordGameplayEvents();
  // The opposing team is the next one in the list, wrapping at the end; with a single team that
  // leads back to the team itself.
  EXPECT_EQ(gameplay->GetOpposingTeam(teamA), teamA);
  // The only team is also the local one, so its fall both ends the battle and makes it a defeat.
  Destroy(a1);
  EXPECT_EQ(log.Take(), "MatchWillEnd(Turret A) StopMusic DefeatMusic Statistic(2,lost) MatchIsEnded(Turret A)");
}

TEST_F(GameplayTest, WithoutALocalTurretTheEndIsADefeatAndNothingIsCredited) {
  // Team A has no turret at position 3, so the local turret is null. Listeners of MatchWillEnd and
  // MatchIsEnded receive that null and have to allow for it.
  gameplay->SetLocalPlayerTurretIndex(3);
  RewardTeams();
  StartBattle();
  RecordGameplayEvents();
  Destroy(b1);
  EXPECT_EQ(log.Take(), "MatchWillEnd(null) StopMusic DefeatMusic Statistic(2,lost) MatchIsEnded(null)");
}

TEST_F(GameplayTest, AbandoningTheBattleComputesRewardsButCreditsNothingAndRaisesNothing) {
  RewardTeams();
  StartBattle();
  world.Run(2);
  RecordGameplayEvents();
  // Leaves the battle without a loser. Rewards are still written to the turrets, 20 + 30 = 50 for
  // each, but the valor stays at 100 and no end event is raised.
  gameplay->LeaveBattlefieldGameplay();
  EXPECT_EQ(log.Take(), "");
  EXPECT_EQ(services->valor, 100);
  EXPECT_EQ(turretA->Reward(), 50) << "both teams still active: both get the team-won part";
  EXPECT_EQ(turretB->Reward(), 50);
  EXPECT_TRUE(timer->IsRunning()) << "leaving does not pause the clock";
  // Would end a running battle; after leaving, the controller has dropped its team listeners and
  // nothing follows.
  Destroy(b1);
  EXPECT_EQ(log.Take(), "") << "no team is listened to any more";
}

// --- queries --------------------------------------------------------------------------------

TEST_F(GameplayTest, OpposingTeamsFollowTheListRoundAndEnemyTurretsPairByPosition) {
  Turret* a2 = MakeTurret("Turret A2", {MakeBlock("A20", 10, true)});
  Turret* b2 = MakeTurret("Turret B2", {MakeBlock("B20", 10, true)});
  teamA->SetTurrets({turretA, a2});
  teamB->SetTurrets({turretB, b2});
  // Has no turrets but keeps its place in the round, so it shows that the opposing team is chosen
  // by list order and not by whether it can fight.
  Team* teamC = MakeTeam("Team C", {});
  Team* stranger = MakeTeam("Stranger", {});
  gameplay->SetTeams({teamA, teamB, teamC});
  StartBattle();

  EXPECT_EQ(gameplay->GetOpposingTeam(teamA), teamB);
  EXPECT_EQ(gameplay->GetOpposingTeam(teamB), teamC);
  EXPECT_EQ(gameplay->GetOpposingTeam(teamC), teamA);
  EXPECT_EQ(gameplay->GetOpposingTeam(stranger), nullptr);
  EXPECT_EQ(gameplay->GetOpposingTeam(nullptr), nullptr);

  // The partner is the turret at the same position in the opposing team: A2 stands at position 1
  // of Team A, so it gets position 1 of Team B.
  EXPECT_EQ(gameplay->GetEnemyTurret(a2), b2);
  EXPECT_EQ(gameplay->GetEnemyTurret(turretB), nullptr) << "team C has no turret at position 0";
  // Positions outside the list, -1 and 2 for a team of two, return null instead of reading past
  // the ends.
  EXPECT_EQ(gameplay->GetEnemyTurret(*teamA, -1), nullptr);
  EXPECT_EQ(gameplay->GetEnemyTurret(*teamA, 2), nullptr);
  EXPECT_EQ(gameplay->GetEnemyTurret(*stranger, 0), nullptr);
  EXPECT_EQ(turretA->EnemyTurret(), turretB) << "turrets reach it through their team";

  EXPECT_EQ(gameplay->GetTurret(0), turretA);
  EXPECT_EQ(gameplay->GetTurret(4), b2) << "team index 1 + position 1 x 3 teams";
  // Index 9 would be team 0 at position 3 (0 + 3 x 3), and Team A has only positions 0 and 1.
  EXPECT_EQ(gameplay->GetTurret(9), nullptr);

  EXPECT_EQ(gameplay->GetAutoTarget(*teamA, 0, 1), b1);
  EXPECT_EQ(gameplay->GetAutoTarget(*stranger, 0, 1), nullptr);
  // The result is optional so that a team without an opponent gives no list at all, which a caller
  // can tell from an opponent with nothing to shoot at.
  ASSERT_TRUE(gameplay->GetOpposingTargets(*teamA).has_value());
  EXPECT_EQ(gameplay->GetOpposingTargets(*teamA)->size(), 3u) << "B0, B1 and B2's base";
  EXPECT_FALSE(gameplay->GetOpposingTargets(*stranger).has_value());
}

TEST_F(GameplayTest, TheLocalTurretIsFoundOnlyForIndicesThatDesignateOne) {
  // The null turret and the null team below make gaps inside the valid range, so the query has to
  // check the entry as well as the index.
  teamB->SetTurrets({turretB, nullptr});
  gameplay->SetTeams({teamA, teamB, nullptr});
  struct Case {
    int team, turret;
    Turret* expected;
  };
  // The first two cases find a turret. Then come a gap and a position past the end in Team B,
  // negative indices for turret and team, the missing team, and a team index past the end.
  for (const Case& c : {Case{0, 0, turretA}, Case{1, 0, turretB}, Case{1, 1, nullptr}, Case{1, 2, nullptr}, Case{0, -1, nullptr},
                        Case{-1, 0, nullptr}, Case{2, 0, nullptr}, Case{3, 0, nullptr}}) {
    gameplay->SetLocalPlayerTeamIndex(c.team);
    gameplay->SetLocalPlayerTurretIndex(c.turret);
    EXPECT_EQ(gameplay->GetLocalPlayerTurret(), c.expected) << c.team << "/" << c.turret;
  }
}

TEST_F(GameplayTest, NeutralQueriesListEveryZoneInOrderInANewList) {
  NeutralZone* first = MakeNeutralZone("First");
  NeutralZone* second = MakeNeutralZone("Second");
  // The gap between the zones must be skipped without disturbing the order of the other two.
  gameplay->SetNeutralZones({first, nullptr, second});
  StartBattle();
  auto* coin = Make<CombatActor>("Coin");
  coin->SetToughness(5);
  // A plain Actor, not a CombatActor: it has to appear among the neutral actors but not among the
  // targets.
  auto* generator = Make<Actor>("Generator");
  auto* gem = Make<CombatActor>("Gem");
  gem->SetToughness(5);
  // The gem is added before the coin on purpose: the lists must follow the order of the zones,
  // coin first, not the order of adding.
  second->AddActor(gem);
  first->AddActor(coin);
  first->AddActor(generator);

  OptionalCombatActorList targets = gameplay->GetNeutralTargets();
  ASSERT_TRUE(targets.has_value());
  EXPECT_EQ(*targets, (CombatActorList{coin, gem}));
  SharedActorList actors = gameplay->GetNeutralActors();
  ASSERT_EQ(actors->size(), 3u);
  EXPECT_EQ((*actors)[2], gem);
  // The first list is still held here, so a different address proves that the second call built a
  // new one.
  EXPECT_NE(actors.get(), gameplay->GetNeutralActors().get());
  actors->clear();
  EXPECT_EQ(first->Actors().size(), 2u) << "the zones' live lists are not handed out";
}

// --- the peasant pick-up test ---------------------------------------------------------------

/// The local turret A holds a "Peasant" block with two units; the pick-up ability searches
/// (a step that takes 0.1 s) before it picks up (a step that never ends).
class PeasantTest : public GameplayTest {
 protected:
  // Not on a turret yet; SetUp puts it on the local turret at position 2, before the battle
  // starts.
  Block* peasant = MakeBlock("Peasant", 50);
  Unit* first = MakeUnit("First", 10);
  Unit* second = MakeUnit("Second", 10);
  Ability* pickUp = nullptr;
  Ability* other = nullptr;

  void SetUp() override {
    turretA->SetBlock(2, peasant);
    auto* search = Make<CountingEffect>("Search", &peasant->GetSceneObject());
    search->SetDelay(0.1f);
    search->SetTraits({AbilityEffect::Trait::CollectibleSearching});
    auto* pick = Make<CountingEffect>("Pick", &peasant->GetSceneObject());
    // Keeps the pick-up step active once reached, so a test can take its time to ask about it.
    pick->completeOn = 0;
    pick->SetTraits({AbilityEffect::Trait::CollectiblePickUp});
    auto* step = Make<StepBasedAbilityEffect>("Gather", &peasant->GetSceneObject());
    step->SetTargeting(Make<SelfTargetingPolicy>("Self", &peasant->GetSceneObject()));
    // The order sets the phases: the picking trait becomes active only after the search has run
    // for its delay.
    step->SetEffects({engine::Ref<AbilityEffect>(search), engine::Ref<AbilityEffect>(pick)});
    pickUp = AddAbility(peasant, "Pick Up", 0, {step});
    // Shares the very same step with the pick-up ability, so the two differ only in identity. That
    // lets a test show that the ability itself is compared, not its effects.
    other = AddAbility(peasant, "Other", 0, {step});
    gameplay->SetPeasantBlockName("Peasant");
    gameplay->SetPeasantPickUpAbility(pickUp);
    StartBattle();
    // The units join in this order, which makes `first` the one asked first when both run the
    // ability.
    peasant->AddActor(first);
    peasant->AddActor(second);
  }
  void Run(Unit* unit, Ability* ability) { gameplay->AbilityActivationCoordinator()->AddAbilityActivationContext(unit, ability); }
  // Asks the coordinator directly, apart from the query under test, so the tests can wait for the
  // phase they need. A unit that is not running the ability has no context and counts as not
  // picking.
  bool Picking(Unit* unit) {
    auto context = gameplay->AbilityActivationCoordinator()->GetActiveContext(unit, pickUp);
    return context && context->IsEffectTraitActive(AbilityEffect::Trait::CollectiblePickUp);
  }
};

TEST_F(PeasantTest, TheFirstUnitRunningThePickUpAbilityDecides) {
  EXPECT_FALSE(gameplay->IsPeasantPickingUp()) << "no unit runs the ability";
  Run(second, pickUp);
  EXPECT_FALSE(gameplay->IsPeasantPickingUp()) << "still searching";
  // Stops at the first picking frame; the limit of 60 turns a search that never ends into a failed
  // assertion instead of a hang.
  for (int frame = 0; frame < 60 && !Picking(second); ++frame) world.Step();
  ASSERT_TRUE(Picking(second));
  EXPECT_TRUE(gameplay->IsPeasantPickingUp()) << "the only unit running it picks up";
  // The first unit of the block now runs the ability too and is still searching: it is the
  // one asked, and later units are not looked at.
  Run(first, pickUp);
  // No frame has passed since the first unit started, so it is surely still in its search;
  // otherwise the false below would not show that it hides the second unit.
  ASSERT_FALSE(Picking(first));
  EXPECT_FALSE(gameplay->IsPeasantPickingUp());
}

TEST_F(PeasantTest, PickingUpCountsOnlyWithTheConfiguredAbilityOnTheLocalPeasantBlockInCombat) {
  Run(second, other);
  // Runs the full 60 frames because Picking looks only at the pick-up ability; by then the other
  // ability has long reached its picking step.
  for (int frame = 0; frame < 60; ++frame) world.Step();
  EXPECT_FALSE(gameplay->IsPeasantPickingUp()) << "another ability with the same effects";
  Run(second, pickUp);
  for (int frame = 0; frame < 60 && !Picking(second); ++frame) world.Step();
  ASSERT_TRUE(gameplay->IsPeasantPickingUp());

  // From here one condition is broken at a time and then restored, so each false has a single
  // cause. No frame runs in between: the query reads the current settings at every call.
  gameplay->SetPeasantBlockName("");
  EXPECT_FALSE(gameplay->IsPeasantPickingUp());
  gameplay->SetPeasantBlockName("Peasant");
  gameplay->SetPeasantPickUpAbility(nullptr);
  EXPECT_FALSE(gameplay->IsPeasantPickingUp());
  gameplay->SetPeasantPickUpAbility(pickUp);
  gameplay->SetLocalPlayerTeamIndex(1);
  EXPECT_FALSE(gameplay->IsPeasantPickingUp()) << "the peasant block is not on the local turret";
  gameplay->SetLocalPlayerTeamIndex(0);
  // Confirms that the restored settings give true again, so the last false can only come from
  // destroying the block.
  ASSERT_TRUE(gameplay->IsPeasantPickingUp());
  Destroy(peasant);
  EXPECT_FALSE(gameplay->IsPeasantPickingUp()) << "a destroyed peasant block is not in combat";
}

}  // namespace
}  // namespace velmorratest

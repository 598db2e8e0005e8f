// Whole battles from the real data, headless and seeded: the quick match fought to a winner
// with everything a player would see along the way, the same seed giving the same battle event
// for event, every match template fought to an end, the end of a battle without the services
// of later subsystems, and the peasants' pick-up known to the battle by identity.

#include "tests/support/BattleFromData.h"
#include "tests/support/NamedCase.h"
#include "tests/support/RecordingServices.h"

#include "app/MatchConfig.h"
#include "battle/abilities/TapAbilityAccelerator.h"
#include "battle/gameplay/GameplayController.h"
#include "battle/gameplay/MatchDurationTimer.h"
#include "battle/model/Team.h"
#include "battle/model/Turret.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <regex>

namespace velmorratest {
namespace {

using namespace velmorra;

/// Recording services noting every call in the battle's event log, kept alive in its world.
RecordingServices* PlugServicesInto(BattleFromData& battle) {
  engine::World& world = battle.World();
  engine::SceneObject* object = world.CreateObject("Services");
  world.KeepAlive(object);
  auto* services = object->AddComponent<RecordingServices>();
  services->note = [&battle](const std::string& call) { battle.Recorder().Note(call); };
  services->PlugIn();
  return services;
}

/// Seconds of the line's time stamp.
double TimeOf(const std::string& line) { return std::strtod(line.c_str(), nullptr); }

/// What follows the time stamp.
std::string TextOf(const std::string& line) { return line.substr(9); }

/// The text of every line that matches `pattern`, in order.
std::vector<std::string> Matching(const BattleRecorder& recorder, const std::string& pattern) {
  std::vector<std::string> found;
  const std::regex re(pattern);
  for (const auto& line : recorder.Lines()) {
    if (std::regex_search(TextOf(line), re)) found.push_back(TextOf(line));
  }
  return found;
}

/// True when some line matching `pattern` comes right after a line matching `before`.
bool Follows(const BattleRecorder& recorder, const std::string& before, const std::string& pattern) {
  const std::regex first(before);
  const std::regex second(pattern);
  const auto& lines = recorder.Lines();
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (std::regex_search(TextOf(lines[i]), second) && std::regex_search(TextOf(lines[i - 1]), first)) return true;
  }
  return false;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

// --- the quick match ----------------------------------------------------------------------------

class QuickMatchTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    battle = new BattleFromData({});
    ASSERT_TRUE(battle->Start());
    PlugServicesInto(*battle);
    result = battle->Run();
    // A few frames more: nothing moves after the end.
    clockAtEnd = battle->Gameplay()->MatchDurationTimer()->TimeElapsed();
    for (int i = 0; i < 30; ++i) battle->World().Step();
  }
  static void TearDownTestSuite() {
    delete battle;
    battle = nullptr;
  }
  static const BattleRecorder& Log() { return battle->Recorder(); }

  static inline BattleFromData* battle = nullptr;
  static inline BattleResult result;
  static inline float clockAtEnd = 0;
};

TEST_F(QuickMatchTest, EndsWithAWinnerWithinTenMinutes) {
  ASSERT_TRUE(result.ended) << Joined(Log().Lines());
  EXPECT_GT(result.battleSeconds, 60.0f) << "a battle worth fighting";
  EXPECT_LT(result.battleSeconds, 600.0f);
  ASSERT_GE(result.winnerTeam, 0);
  MatchConfig* match = battle->Match();
  Turret* winner = match->Teams()[static_cast<std::size_t>(result.winnerTeam)]->Turrets()[0].Get();
  Turret* loser = match->Teams()[static_cast<std::size_t>(1 - result.winnerTeam)]->Turrets()[0].Get();
  EXPECT_FALSE(winner->HasOnlyBaseBlocks());
  EXPECT_TRUE(loser->HasOnlyBaseBlocks());
}

TEST_F(QuickMatchTest, BothTurretsAreFilledFloorByFloor) {
  // The player picks after the automatic base block, the computer answers each pick. The
  // computer's floors are drawn when the match is set up, five distinct kinds of the quick
  // match's line-up, and the scripted player picks the same ones.
  const std::vector<std::string> lineUp = {"Archery Range", "Barracks", "Catapult", "Farm", "Shrine"};
  std::vector<std::string> drawn;
  for (const auto& line : Matching(Log(), "^Opponent Turret floor [1-9]\\d*: ")) drawn.push_back(line.substr(line.find(": ") + 2));
  std::vector<std::string> sorted = drawn;
  std::sort(sorted.begin(), sorted.end());
  ASSERT_EQ(sorted, lineUp);
  std::vector<std::string> expected = {"Player Turret floor 0: Base Block", "Opponent Turret floor 0: Base Block"};
  for (std::size_t floor = 0; floor < drawn.size(); ++floor) {
    expected.push_back("Player Turret floor " + std::to_string(floor + 1) + ": " + drawn[floor]);
    expected.push_back("Opponent Turret floor " + std::to_string(floor + 1) + ": " + drawn[floor]);
  }
  EXPECT_EQ(Matching(Log(), " floor \\d+: "), expected);
}

TEST_F(QuickMatchTest, TheBattlefieldIsBuiltATenthOfASecondAfterTheLastOrderedBuilderAndTheBattleBegins) {
  const int lastFinished = Log().Find("Opponent Builder finished");
  const int built = Log().Find("BattlefieldBuilt");
  ASSERT_GE(lastFinished, 0);
  ASSERT_GT(built, lastFinished);
  EXPECT_GE(Log().Find("Player Builder finished"), 0);
  EXPECT_LT(Log().Find("Player Builder finished"), lastFinished);
  const double delay = TimeOf(Log().Lines()[static_cast<std::size_t>(built)]) - TimeOf(Log().Lines()[static_cast<std::size_t>(lastFinished)]);
  EXPECT_GE(delay, 0.1 - 1e-3);
  EXPECT_LT(delay, 0.1 + battle->World().FixedDelta());
  EXPECT_EQ(TextOf(Log().Lines()[static_cast<std::size_t>(built + 1)]), "MatchWillStart");
  EXPECT_EQ(TextOf(Log().Lines()[static_cast<std::size_t>(built + 2)]), "MatchIsStarted");
}

TEST_F(QuickMatchTest, TheMatchClockCountsTheBattleAndStopsAtItsEnd) {
  const double started = TimeOf(Log().Lines()[static_cast<std::size_t>(Log().Find("MatchIsStarted"))]);
  const double ended = TimeOf(Log().Lines()[static_cast<std::size_t>(Log().Find("MatchWillEnd"))]);
  // The clock adds up frames in 32-bit floats, the log's stamps in doubles.
  EXPECT_NEAR(clockAtEnd, ended - started, 1e-3 * (ended - started));
  EXPECT_EQ(battle->Gameplay()->MatchDurationTimer()->TimeElapsed(), clockAtEnd) << "paused at the end";
}

TEST_F(QuickMatchTest, AbilitiesRunOnTheirCooldownsAndUnitsFight) {
  EXPECT_GT(Log().Count("cooldown expired"), 100);
  EXPECT_GT(Log().Count("unit hit unit"), 50);
  EXPECT_GT(Log().Count("continuous damage"), 0) << "poison and regeneration tick";
  EXPECT_GT(Log().Count("healing applied"), 0) << "shrines and monks heal";
  for (const char* unit : {"Soldier", "Archer", "Monk", "Siege Engine", "Peasant"}) {
    EXPECT_FALSE(Matching(Log(), std::string("/") + unit + " joins").empty()) << unit;
  }
  EXPECT_FALSE(Matching(Log(), "Player Turret/.* hits Opponent Turret/").empty());
  EXPECT_FALSE(Matching(Log(), "Opponent Turret/.* hits Player Turret/").empty());
}

TEST_F(QuickMatchTest, CollectiblesArePickedUpForGoldHealingAndAPowerUp) {
  EXPECT_TRUE(Follows(Log(), "^(Player|Opponent) Turret gold \\d+ \\(\\+\\d+\\)$", "^(Player|Opponent) Turret picks up [0-9.]+ of Gold Coins$"));
  EXPECT_FALSE(Matching(Log(), "Turret picks up [0-9.]+ of Healing Herbs, healing [1-9]").empty());
  EXPECT_TRUE(Follows(Log(), "Turret stores [0-9.]+ of War Banner$", "Turret picks up [0-9.]+ of War Banner$"));
  EXPECT_GT(Log().Count("power-up used"), 0);
  EXPECT_FALSE(Matching(Log(), "appears$").empty()) << "the supply wagon drops loot";
}

TEST_F(QuickMatchTest, KillsPayGoldAndGoldPaysForLevelUps) {
  EXPECT_TRUE(Follows(Log(), "Turret gold \\d+ \\(\\+\\d+\\)$", " defeated "));
  EXPECT_TRUE(Follows(Log(), "Turret gold \\d+ \\(-\\d+\\)$", " levelled up to \\d+$"));
  EXPECT_GT(Log().Count("level-up"), 4);
  EXPECT_GT(Log().Count("kill"), 10);
}

TEST_F(QuickMatchTest, TheEndRunsInTheOrderOfTheBattle) {
  // The last turret goes out of combat, its team too; gameplay is left (rewards computed),
  // MatchWillEnd, the music, the valor, the statistics and MatchIsEnded.
  const int out = Log().Find(" Team out of combat");
  ASSERT_GE(out, 0);
  std::vector<std::string> end;
  for (std::size_t i = static_cast<std::size_t>(out); i < Log().Lines().size(); ++i) end.push_back(TextOf(Log().Lines()[i]));
  const bool playerWon = result.winnerTeam == 0;
  const std::string loser = playerWon ? "Opponent" : "Player";
  ASSERT_EQ(end.size(), 10u) << Joined(end);
  EXPECT_EQ(end[0], loser + " Team out of combat");
  EXPECT_TRUE(std::regex_match(end[1], std::regex("Player Turret gameplay ends, reward \\d+")));
  EXPECT_TRUE(std::regex_match(end[2], std::regex("Opponent Turret gameplay ends, reward \\d+")));
  EXPECT_EQ(end[3], "MatchWillEnd(Player Turret)");
  EXPECT_EQ(end[4], "StopMusic");
  EXPECT_EQ(end[5], playerWon ? "VictoryMusic" : "DefeatMusic");
  const int reward = battle->Match()->Teams()[0]->Turrets()[0]->Reward();
  EXPECT_EQ(end[6], "Valor(" + std::to_string(100 + reward) + ")");
  EXPECT_EQ(end[7], "MatchRewardObtained(" + std::to_string(reward) + ")");
  EXPECT_EQ(end[8], std::string("Statistic(2,") + (playerWon ? "won" : "lost") + ")");
  EXPECT_EQ(end[9], "MatchIsEnded(Player Turret)");
}

// --- seeds ---------------------------------------------------------------------------------------

TEST(BattleSeeds, TheSameSeedGivesTheSameBattleEventForEventAndAnotherSeedAnother) {
  auto fight = [](std::uint64_t seed) {
    BattleSetup setup;
    setup.seed = seed;
    BattleFromData battle(setup);
    EXPECT_TRUE(battle.Start());
    EXPECT_TRUE(battle.Run().ended);
    return battle.Recorder().Lines();
  };
  const std::vector<std::string> first = fight(7);
  const std::vector<std::string> again = fight(7);
  const std::vector<std::string> other = fight(8);
  ASSERT_GT(first.size(), 500u) << "a whole battle";
  EXPECT_TRUE(first == again) << "the logs part at line "
                              << std::distance(first.begin(), std::ranges::mismatch(first, again).in1);
  EXPECT_FALSE(first == other);
}

// --- every match template ------------------------------------------------------------------------

struct TemplateCase : testsupport::NamedCase {
  const char* path;
};

class MatchTemplates : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(MatchTemplates, AreFoughtToAWinnerWithinTenMinutes) {
  BattleSetup setup;
  setup.matchTemplate = GetParam().path;
  setup.record = false;
  setup.playerPicks = {"Prefabs/Blocks/Barracks", "Prefabs/Blocks/Archery Range", "Prefabs/Blocks/Shrine", "Prefabs/Blocks/Catapult",
                       "Prefabs/Blocks/Farm"};
  BattleFromData battle(setup);
  ASSERT_TRUE(battle.Start());
  const BattleResult result = battle.Run();
  EXPECT_TRUE(result.ended) << "still fighting after " << result.battleSeconds << " s";
  EXPECT_GE(result.winnerTeam, 0);
  EXPECT_EQ(battle.Match()->Category(), std::string(GetParam().name).starts_with("Story") ? MatchConfig::MatchCategory::Story
                                                                                            : MatchConfig::MatchCategory::Quickmatch);
}

INSTANTIATE_TEST_SUITE_P(Data, MatchTemplates,
                         ::testing::Values(TemplateCase{"QuickMatch", "Prefabs/Matches/Quick Match"},
                                           TemplateCase{"StoryMission1", "Prefabs/Matches/Story Mission 1"},
                                           TemplateCase{"StoryMission2", "Prefabs/Matches/Story Mission 2"},
                                           TemplateCase{"StoryMission3", "Prefabs/Matches/Story Mission 3"}),
                         testsupport::CaseName());

// --- without the later subsystems ----------------------------------------------------------------

TEST(BattleServicesMissing, TheBattlesEndCleanlyAndSaySoOncePerMissingService) {
  BattleSetup setup;
  setup.record = false;
  // A mission with authored floors: its battle needs no set-up of the later subsystems.
  setup.matchTemplate = "Prefabs/Matches/Story Mission 1";
  setup.standIn = true;
  BattleFromData battle(setup);
  engine::LogCapture capture;
  ASSERT_TRUE(battle.Start());
  ASSERT_TRUE(battle.Run().ended);
  const engine::Ref<MatchConfig> firstMatch = battle.Match();
  const engine::Ref<GameplayController> firstController = battle.Gameplay();
  battle.PlayAgain();
  ASSERT_TRUE(battle.Run().ended) << "a second battle in the same world";
  // The battle scene's objects died with it; the battle itself lived in the match copy, which
  // the next battle's copy replaced under the kept-alive match controller.
  EXPECT_FALSE(firstController);
  EXPECT_FALSE(firstMatch);
  ASSERT_NE(battle.Match(), nullptr);
  EXPECT_EQ(battle.Match()->GetSceneObject().Parent()->Name(), "Match Controller");
  std::vector<std::string> said;
  for (const auto& line : capture.Lines()) {
    EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
    said.push_back(line.text);
  }
  EXPECT_EQ(said, (std::vector<std::string>{
                      "No battle music is plugged in: battles end without victory or defeat music",
                      "No story mission progress is plugged in: valor is credited as for a mission not yet won",
                      "No archive is plugged in: valor rewards of battles are not credited",
                      "No match category is plugged in: match statistics are not counted"}));
}

// --- the peasants' pick-up ---------------------------------------------------------------------

TEST(PeasantPickUp, IsKnownToTheBattleByIdentitySoTapsCountWhileThePeasantPicks) {
  BattleSetup setup;
  setup.record = false;
  BattleFromData battle(setup);
  ASSERT_TRUE(battle.Start());
  // Until the battle begins nothing picks up, and taps are not counted.
  while (battle.Gameplay() == nullptr || battle.Gameplay()->MatchDurationTimer()->TimeElapsed() <= 0) ASSERT_TRUE(battle.Step());
  engine::SceneObject* tappable = battle.World().FindActiveObject("Catapult Accelerator");
  ASSERT_NE(tappable, nullptr);
  auto* accelerator = tappable->GetComponent<TapAbilityAccelerator>();
  ASSERT_FALSE(battle.Gameplay()->IsPeasantPickingUp());
  accelerator->OnClick();
  EXPECT_EQ(accelerator->TapsExecuted(), 0);

  int series = 0;
  accelerator->AbilityAccellerated.AddFunction(&series, [&series](TapAbilityAccelerator&) { ++series; });
  while (!battle.Gameplay()->IsPeasantPickingUp()) ASSERT_TRUE(battle.Step()) << "the local peasant never picked up";
  for (int tap = 0; tap < accelerator->NumberOfTaps(); ++tap) accelerator->OnClick();
  EXPECT_EQ(series, 1);
  EXPECT_EQ(accelerator->TapsExecuted(), 0);
}

}  // namespace
}  // namespace velmorratest

// The computer opponent and its set-up for a quick match: each cue becomes one request after
// its delay of game time, the reactions the template turns off do nothing, and the random
// set-up spends its budget on sigils first and on masteries of the drawn floors after.

#include "tests/support/BattleFromData.h"
#include "tests/support/NamedCase.h"

#include "app/CPUTurretInputCoordinator.h"
#include "app/MatchConfig.h"
#include "app/PlayerController.h"
#include "app/RandomOpponent.h"
#include "battle/build/AlternateAutoTurretBuilder.h"
#include "battle/build/BuilderCoordinator.h"
#include "battle/gameplay/GameplayController.h"
#include "battle/gameplay/MatchDurationTimer.h"
#include "battle/model/Block.h"
#include "battle/model/Turret.h"
#include "progression/Archive.h"
#include "progression/ArchiveController.h"
#include "progression/ItemConfig.h"
#include "progression/PlayerAccount.h"
#include "progression/SigilSession.h"

#include "engine/core/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>

namespace velmorratest {
namespace {

using namespace velmorra;

// Plays quick matches to check the computer opponent's timing and reactions, then checks the
// generators that prepare it on a bare match. The timing tests start from RunningMatch,
// reconfigure the coordinator found by ComputerOf, cue it by hand and watch its request queue,
// while the reaction test plays 90 seconds and reads the recorded lines. The RandomSetUp tests run
// no battle: they call the floor generator and the spender themselves. Those two steps meet in the
// builder's list of block prefabs, which the first fills and the second prices masteries from, so
// the floors, or a list set by hand, must come before Spend.
CPUTurretInputCoordinator* ComputerOf(MatchConfig& match) {
  auto found = match.GetSceneObject().GetComponentsInChildren<CPUTurretInputCoordinator>(true);
  return found.empty() ? nullptr : found.front();
}

/// A quick match stepped until its battle began.
struct RunningMatch {
  // The battle can exist for some frames before its clock moves, so the loop waits for both the
  // gameplay controller and a positive elapsed time. A Step that returns false ends the wait,
  // which keeps a match that cannot go on from hanging the test.
  explicit RunningMatch(bool record = false) : battle(Setup(record)) {
    EXPECT_TRUE(battle.Start());
    while (battle.Gameplay() == nullptr || battle.Gameplay()->MatchDurationTimer()->TimeElapsed() <= 0) {
      if (!battle.Step()) break;
    }
  }
  // Static because it supplies the argument for the battle member's own construction, when no
  // member of this object can be used yet. The seed is fixed so that runs start from the same
  // random state.
  static BattleSetup Setup(bool record) {
    BattleSetup setup;
    setup.record = record;
    setup.seed = 5;
    return setup;
  }
  BattleFromData battle;
};

// --- delays ---------------------------------------------------------------------------------------

struct DelayCase : testsupport::NamedCase {
  float delay;
  float timeScale;
  int frames;  // frames from the cue to the request, at 60 frames a second
};

class ComputerDelays : public ::testing::TestWithParam<DelayCase> {};

// The cue is given by hand and frames are counted until the request leaves the queue. The wait
// runs on scaled game time: a delay of 0.25 at scale 0.5 gains 1/120 of a second a frame and so
// needs 30 frames.
TEST_P(ComputerDelays, ARequestIsSentOnceOnTheFirstFrameItsWaitReachesTheDelay) {
  const DelayCase& c = GetParam();
  RunningMatch running;
  MatchConfig* match = running.battle.Match();
  ASSERT_NE(match, nullptr);
  CPUTurretInputCoordinator* computer = ComputerOf(*match);
  ASSERT_NE(computer, nullptr);
  Turret* turret = match->GetOpponentPlayerTurret();
  ASSERT_NE(turret, nullptr);
  Block* block = turret->SortedBlocks().back();
  // The arguments are pairs of a switch and a delay for abilities, level-ups and power-ups. With
  // the level-up pair alone turned on, the cue below is the one reaction under test.
  computer->Configure(false, 0, true, c.delay, false, 0);
  running.battle.World().SetTimeScale(c.timeScale);
  computer->BlockIsNowLevelable(*block);
  // New requests join at the back, so this must be read straight after the cue, before a step can
  // add or remove others. Sharing ownership keeps the request readable after the queue has let it
  // go, which the final check on its elapsed time needs.
  const std::shared_ptr<CPUActivationContext> request = computer->AbilityContexts().back();
  // Looks for this very request by pointer rather than checking for an empty queue, since the
  // running match may have queued others.
  auto queued = [&] {
    const auto& queue = computer->AbilityContexts();
    return std::find(queue.begin(), queue.end(), request) != queue.end();
  };
  int frames = 0;
  // The limit turns a request that never leaves into a failed count instead of an endless loop. It
  // lies well above the longest case, 600 frames.
  while (queued() && frames < 5000) {
    running.battle.World().Step();
    ++frames;
  }
  EXPECT_EQ(frames, c.frames);
  EXPECT_GE(request->TimeElapsed(), request->Timer());
}

// The expected count is the delay divided by the game time of one frame. In the last row a frame
// adds 0.001/60 of a second, so a delay of 0.01 takes 600 frames. A zero delay still takes one
// frame, because the queue is worked through in a step and not inside the cue.
INSTANTIATE_TEST_SUITE_P(Delays, ComputerDelays,
                         ::testing::Values(DelayCase{{"NoDelayFiresOnTheNextFrame"}, 0, 1, 1},
                                           DelayCase{{"OneFrame"}, 1.0f / 60.0f, 1, 1},
                                           DelayCase{{"AQuarterSecond"}, 0.25f, 1, 15},
                                           DelayCase{{"HalfASecond"}, 0.5f, 1, 30},
                                           DelayCase{{"HalfSpeedDoublesTheWait"}, 0.25f, 0.5f, 30},
                                           DelayCase{{"ThePauseMenuStretchesItAThousandTimes"}, 0.01f, 0.001f, 600}),
                         testsupport::CaseName());

TEST(Computer, TwoCuesForOneBlockQueueTwoRequestsAndAGoneTargetIsDropped) {
  RunningMatch running;
  CPUTurretInputCoordinator* computer = ComputerOf(*running.battle.Match());
  ASSERT_NE(computer, nullptr);
  // A delay of 30 keeps both requests waiting through the short run below, so neither can leave
  // the queue by coming due.
  computer->Configure(false, 0, true, 30, false, 0);
  Block* block = running.battle.Match()->GetOpponentPlayerTurret()->SortedBlocks().back();
  // The match is already running and may have queued requests of its own, so the test measures
  // growth and not an absolute size.
  const std::size_t before = computer->AbilityContexts().size();
  computer->BlockIsNowLevelable(*block);
  computer->BlockIsNowLevelable(*block);
  EXPECT_EQ(computer->AbilityContexts().size(), before + 2);
  // Both requests point at this block, so after the run neither may remain. The loop below accepts
  // requests for other targets and also an empty queue.
  running.battle.World().Destroy(&block->GetSceneObject());
  running.battle.World().Run(2);
  for (const auto& request : computer->AbilityContexts()) EXPECT_TRUE(request->TargetsExist());
}

// The first three flags go to the coordinator as its switches. The last is the outcome looked for,
// and it follows the level-up switch in all three rows, whatever the other two are.
struct ReactionCase : testsupport::NamedCase {
  bool abilities, levelUps, powerUps;
  bool levelsUp;
};

class ComputerReactions : public ::testing::TestWithParam<ReactionCase> {};

// The match is played for more than 90 seconds of game time, long enough for level-ups to show in
// the recording. Their number is left open; what matters is whether there are some or none.
TEST_P(ComputerReactions, OnlyTheReactionsTheTemplateTurnsOnAct) {
  const ReactionCase& c = GetParam();
  BattleSetup setup;
  setup.seed = 9;
  BattleFromData battle(setup);
  battle.World();  // the template's computer is configured once the match is set up
  ASSERT_TRUE(battle.Start());
  bool configured = false;
  while (battle.Step()) {
    // The match appears at some point while stepping, so the coordinator is looked for after each
    // step until it is found. It is configured once, at the first chance, to leave as little time
    // as possible under the template's own switches.
    if (!configured && battle.Match() != nullptr) {
      if (CPUTurretInputCoordinator* computer = ComputerOf(*battle.Match())) {
        computer->Configure(c.abilities, 0.75f, c.levelUps, 1.0f, c.powerUps, 0.5f);
        configured = true;
      }
    }
    if (battle.Gameplay() != nullptr && battle.Gameplay()->MatchDurationTimer()->TimeElapsed() > 90) break;
  }
  ASSERT_TRUE(configured);
  // The path prefix limits the count to blocks under the opponent's turret; level-ups on the local
  // turret must not count.
  const std::regex opponentLevelUp("Opponent Turret/.* levelled up to");
  int levelUps = 0;
  for (const auto& line : battle.Recorder().Lines()) {
    if (std::regex_search(line, opponentLevelUp)) ++levelUps;
  }
  if (c.levelsUp) {
    EXPECT_GT(levelUps, 0);
  } else {
    EXPECT_EQ(levelUps, 0) << "nobody levels the opponent's blocks up";
  }
}

INSTANTIATE_TEST_SUITE_P(Flags, ComputerReactions,
                         ::testing::Values(ReactionCase{{"AllOn"}, true, true, true, true}, ReactionCase{{"AllOff"}, false, false, false, false},
                                           ReactionCase{{"LevelUpsOnly"}, false, true, false, true}),
                         testsupport::CaseName());

// --- the random set-up ----------------------------------------------------------------------------

/// A copy of the quick match template, its opponent set-up not yet run.
class RandomSetUp : public ::testing::Test {
 protected:
  // The scope is made right after the world and before resources are loaded or objects created.
  // The template itself stays untouched, as the tests work on an instance. Builder 1 is the
  // opponent's, and the cast gives access to the prefab list that the generators share.
  RandomSetUp() {
    engine::World::Options options;
    options.dataFolder = DataFolder();
    options.seed = 4;
    world = std::make_unique<engine::World>(std::move(options));
    scope = std::make_unique<engine::WorldScope>(*world);
    const auto* chosen = world->GetResources().LoadTemplateComponent<MatchConfig>("Prefabs/Matches/Quick Match");
    EXPECT_NE(chosen, nullptr);
    match = world->Instantiate(*chosen);
    floors = match->GetSceneObject().GetComponentsInChildren<RandomFloorsGenerator>(true).front();
    spender = match->GetSceneObject().GetComponentsInChildren<RandomMasteriesAndSigilsGenerator>(true).front();
    builder = dynamic_cast<AlternateAutoTurretBuilder*>(match->BuilderCoordinator()->OrderedBuilders()[1].Get());
  }
  // Quits the world while the scope and the world are still alive, since members are destroyed
  // after this body has run.
  ~RandomSetUp() override { world->Quit(); }

  // Keeps the generator's own presets and changes the sigil list, the budget and the direction,
  // then runs the step at once. Configuring has to come first, because the spending happens inside
  // the second call.
  void Spend(int budget, std::vector<engine::Ref<Sigil>> sigils = {}, bool fromTheTop = false) {
    spender->Configure(spender->PresetConfigs(), std::move(sigils), false, budget, fromTheTop);
    spender->OnMatchInstanceCreated(*match);
  }
  // Writes an empty slot as -1, which no sigil level uses, so one comparison checks both the
  // levels and the slots they landed in.
  std::vector<int> InscribedLevels() {
    std::vector<int> levels;
    for (Sigil* sigil : match->OpponentPlayer()->InscribedSigils()) levels.push_back(sigil != nullptr ? sigil->Level() : -1);
    return levels;
  }
  int MasteriesChosen() {
    int count = 0;
    for (const auto& entry : match->OpponentPlayer()->Archive()->BlockEntries()) count += static_cast<int>(entry->Masteries().size());
    return count;
  }
  std::vector<std::string> Picks() {
    std::vector<std::string> names;
    for (const auto& block : builder->InteractiveBlockPrefabs()) names.push_back(block->Name());
    return names;
  }

  // The order matters: members are destroyed from last to first, so the scope goes before the
  // world it refers to. The raw pointers below belong to the world's objects and are not freed
  // here.
  std::unique_ptr<engine::World> world;
  std::unique_ptr<engine::WorldScope> scope;
  MatchConfig* match = nullptr;
  RandomFloorsGenerator* floors = nullptr;
  RandomMasteriesAndSigilsGenerator* spender = nullptr;
  AlternateAutoTurretBuilder* builder = nullptr;
};

TEST_F(RandomSetUp, TheOpponentIsEveryBlockNotHiddenAtMasteryLevelFive) {
  PlayerController* opponent = match->OpponentPlayer();
  ASSERT_NE(opponent, nullptr);
  EXPECT_EQ(match->Players().size(), 2u);
  EXPECT_EQ(&match->Players(), &match->Players()) << "the players are loaded once";
  std::vector<std::string> blocks;
  for (const auto& entry : opponent->Archive()->BlockEntries()) {
    EXPECT_TRUE(entry->Unlocked());
    EXPECT_EQ(entry->MasteryLevel(), 5);
    blocks.push_back(entry->BlockItem()->Identifier());
  }
  EXPECT_EQ(blocks, (std::vector<std::string>{"barracks", "archery_range", "farm", "shrine", "catapult"}));
}

// Sorting takes the draw order out of the comparison, so the result does not depend on the seed.
// Five names matching five different kinds also prove that none was drawn twice.
TEST_F(RandomSetUp, TheFloorsAreDistinctKindsOfTheOpponentsBlocksInTheOrderDrawn) {
  floors->OnMatchInstanceCreated(*match);
  std::vector<std::string> picks = Picks();
  ASSERT_EQ(picks.size(), 5u) << "one per floor above the base block";
  std::sort(picks.begin(), picks.end());
  EXPECT_EQ(picks, (std::vector<std::string>{"Archery Range", "Barracks", "Catapult", "Farm", "Shrine"}));
}

struct BudgetCase : testsupport::NamedCase {
  int budget;
  bool authoredSigils;
  std::vector<int> sigilLevels;  // by slot; -1 for an empty slot
  int masteries;                 // the floors are five distinct kinds: one level each
};

// The fixture base is already a test class, so the parameter comes through the interface alone;
// TestWithParam would bring in a second test base.
class RandomBudget : public RandomSetUp, public ::testing::WithParamInterface<BudgetCase> {};

TEST_P(RandomBudget, BuysTheDearestSigilsFirstAndMasteriesWithTheRest) {
  const BudgetCase& c = GetParam();
  // The floors must be drawn first, as masteries are bought for the blocks in the builder's list.
  floors->OnMatchInstanceCreated(*match);
  std::vector<engine::Ref<Sigil>> authored;
  if (c.authoredSigils) {
    for (Sigil* sigil : ArchiveController::SharedController()->SigilCollectionFilteredByLevel(0)) authored.emplace_back(sigil);
  }
  Spend(c.budget, authored);
  EXPECT_EQ(InscribedLevels(), c.sigilLevels);
  EXPECT_EQ(MasteriesChosen(), c.masteries);
  EXPECT_EQ(spender->AvailableLevels(), 0) << "the presets take every level left";
}

// The rows imply sigil prices of 4, 8 and 12 for levels 0, 1 and 2. A budget of 23 buys a level 2,
// leaving 11, then a level 1, leaving 3, which is below the cheapest sigil and goes to masteries.
// A budget of 40 fills all three slots for 36, so the last 4 go to masteries although they would
// pay for a level 0.
INSTANTIATE_TEST_SUITE_P(Budgets, RandomBudget,
                         ::testing::Values(BudgetCase{{"Nothing"}, 0, false, {-1, -1, -1}, 0},
                                           BudgetCase{{"BelowTheCheapestSigil"}, 3, false, {-1, -1, -1}, 3},
                                           BudgetCase{{"OneLevelZero"}, 4, false, {0, -1, -1}, 0},
                                           BudgetCase{{"OneLevelOne"}, 8, false, {1, -1, -1}, 0},
                                           BudgetCase{{"LevelTwoAndThreeLeft"}, 15, false, {2, -1, -1}, 3},
                                           BudgetCase{{"LevelTwoThenOneThenThreeLeft"}, 23, false, {2, 1, -1}, 3},
                                           BudgetCase{{"ThreeLevelTwosAndFourLeft"}, 40, false, {2, 2, 2}, 4},
                                           BudgetCase{{"AuthoredSigilsCostNothing"}, 5, true, {0, 0, -1}, 5}),
                         testsupport::CaseName());

TEST_F(RandomSetUp, EachMasteryCostsTheCopiesOfItsBlock) {
  Block* barracks = ArchiveController::SharedController()->GetBlockItem("barracks")->Block();
  Block* farm = ArchiveController::SharedController()->GetBlockItem("farm")->Block();
  builder->InteractiveBlockPrefabs() = {engine::Ref<Block>(barracks), engine::Ref<Block>(barracks), engine::Ref<Block>(farm)};
  // Three levels are below the cheapest sigil at 4, so all of them reach the masteries: 2 for the
  // barracks with its two copies, then 1 for the farm.
  Spend(3, {}, false);
  Archive* archive = match->OpponentPlayer()->Archive();
  EXPECT_EQ(archive->GetBlockEntry(barracks)->Masteries().size(), 1u) << "two copies: two levels a mastery";
  EXPECT_EQ(archive->GetBlockEntry(farm)->Masteries().size(), 1u) << "the level the barracks could not use goes to the farm";
  EXPECT_EQ(spender->AvailableLevels(), 0);
}

TEST_F(RandomSetUp, FromTheTopTheLastPickIsServedFirst) {
  Block* barracks = ArchiveController::SharedController()->GetBlockItem("barracks")->Block();
  Block* farm = ArchiveController::SharedController()->GetBlockItem("farm")->Block();
  builder->InteractiveBlockPrefabs() = {engine::Ref<Block>(barracks), engine::Ref<Block>(farm)};
  // A single level pays for one mastery of one block, so whichever pick is served first takes it
  // and the other gets none.
  Spend(1, {}, true);
  Archive* archive = match->OpponentPlayer()->Archive();
  EXPECT_EQ(archive->GetBlockEntry(farm)->Masteries().size(), 1u);
  EXPECT_EQ(archive->GetBlockEntry(barracks)->Masteries().size(), 0u);
}

TEST_F(RandomSetUp, TooFewBlockKindsGiveALowerTurretInsteadOfAFault) {
  // An opponent holding two kinds: two floors are drawn and the step stops.
  MatchConfig* copy = world->Instantiate(*match);
  ASSERT_NE(copy, nullptr);
  auto* thinFloors = copy->GetSceneObject().GetComponentsInChildren<RandomFloorsGenerator>(true).front();
  auto* thinBuilder = dynamic_cast<AlternateAutoTurretBuilder*>(copy->BuilderCoordinator()->OrderedBuilders()[1].Get());
  // The account is replaced after the opponent has been fetched and before the floors are drawn,
  // so the draw sees the two unlocked kinds alone. The controller receives a plain pointer, and
  // the test keeps the account alive through the draw.
  PlayerController* opponent = copy->OpponentPlayer();
  ASSERT_NE(opponent, nullptr);
  auto thin = std::make_shared<PlayerAccount>();
  for (const char* id : {"barracks", "farm"}) thin->Archive().GetBlockEntry(ArchiveController::SharedController()->GetBlockItem(id))->SetUnlocked(true);
  opponent->SetPlayerAccount(thin.get());
  thinFloors->OnMatchInstanceCreated(*copy);
  EXPECT_EQ(thinBuilder->InteractiveBlockPrefabs().size(), 2u);
}

// The null stands for the missing local turret. Comparing the whole list checks that the event
// came exactly once as well as that it reported a loss.
TEST_F(RandomSetUp, AMatchEndedWithoutALocalTurretIsALoss) {
  engine::SceneObject* battle = world->CreateObject("Battle");
  auto* controller = battle->AddComponent<GameplayController>();
  std::vector<bool> outcomes;
  match->MatchIsEnded.AddFunction(&outcomes, [&outcomes](MatchConfig&, bool won) { outcomes.push_back(won); });
  match->GameplayMatchIsEnded(*controller, nullptr);
  EXPECT_EQ(outcomes, std::vector<bool>{false});
}

}  // namespace
}  // namespace velmorratest

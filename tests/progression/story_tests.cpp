// Story missions: the chain of wins on the real story, replays that pay nothing, and a whole
// battle from the data whose end reaches the saved account.

#include "tests/progression/AccountText.h"
#include "tests/progression/ChosenMatchStandIn.h"
#include "tests/progression/ProgressionWorld.h"
#include "tests/support/BattleFromData.h"
#include "tests/support/NamedCase.h"

#include "progression/AccountJSONAdapters.h"

#include "app/MatchConfig.h"
#include "battle/gameplay/GameplayController.h"

#include "engine/core/Resources.h"

#include <gtest/gtest.h>

namespace velmorratest {
namespace {

using velmorra::MatchCategory;
using velmorra::StoryMissionItem;
using velmorra::StoryMissionsController;

// Gives two characters for a mission, in the order of StoryMissionItems: U or - for unlocked, then
// C or - for completed. With three missions and the first one won, the text is "UC U- --". Each
// item is expected to have an entry in the account, because the entry is used without a null
// check.
std::string StoryText(velmorra::PlayerAccount& account, StoryMissionsController& story) {
  std::vector<std::string> parts;
  for (const auto& item : story.StoryMissionItems()) {
    velmorra::StoryMissionEntry* entry = account.GetStoryMissionEntry(item.Get());
    parts.push_back(std::string(entry->Unlocked() ? "U" : "-") + (entry->Completed() ? "C" : "-"));
  }
  return Join(parts, " ");
}

// Loads the prefab's MatchConfig but hands it on as a plain Component, which is the form that
// Choose is given below.
const engine::Component* Template(engine::World& world, const std::string& path) {
  return world.GetResources().LoadTemplateComponent<velmorra::MatchConfig>(path);
}

struct EndCase : testsupport::NamedCase {
  // Read one character at a time, so a mission is a single digit from 1 to 3 and anything between
  // digits is skipped.
  const char* before;    // missions completed before, by position ("" or "1 2")
  const char* played;    // the chosen template
  MatchCategory category;
  bool won;
  const char* story;     // flags of the three missions afterwards
  // Counting starts after the missions in `before` are won, so their changes are not part of this
  // number.
  int storyChanges;      // StoryMissionsEntriesChanged raised by the end
};

class MatchEnds : public ::testing::TestWithParam<EndCase> {};

TEST_P(MatchEnds, MoveTheStoryOnOnlyForAWonStoryMission) {
  ProgressionWorld w;
  StoryMissionsController& story = w.Story();
  velmorra::PlayerAccount& account = w.Account();
  ChosenMatchStandIn* match = ChosenMatchStandIn::Create(w.world);
  for (char c : std::string(GetParam().before)) {
    // For "1 2" this plays mission 1, skips the space and plays mission 2. An empty string plays
    // nothing.
    if (c < '1' || c > '3') continue;
    match->Choose(Template(w.world, "Prefabs/Matches/Story Mission " + std::string(1, c)), MatchCategory::Story);
    match->EndMatch(true);
  }
  match->Choose(Template(w.world, GetParam().played), GetParam().category);
  int changes = 0;
  // Subscribed after the loop above, because winning the earlier missions raises this same event.
  account.StoryMissionsEntriesChanged.AddFunction(&changes, [&changes](velmorra::PlayerAccount&) { ++changes; });
  match->EndMatch(GetParam().won);
  EXPECT_EQ(StoryText(account, story), GetParam().story);
  EXPECT_EQ(changes, GetParam().storyChanges);
}

// The counts follow from what a win touches. Winning mission 1 changes two entries, its own
// completion and the unlocking of mission 2, hence 2. Mission 3 has no successor, hence 1. A loss
// or a quick match touches no entry, hence 0.
INSTANTIATE_TEST_SUITE_P(
    Story, MatchEnds,
    ::testing::Values(
        EndCase{{"TheFirstMissionStartsUnlocked"}, "", "Prefabs/Matches/Quick Match", MatchCategory::Quickmatch, true, "U- -- --", 0},
        EndCase{{"WinningTheFirstCompletesItAndUnlocksTheSecond"}, "", "Prefabs/Matches/Story Mission 1", MatchCategory::Story, true, "UC U- --", 2},
        EndCase{{"LosingChangesNothing"}, "", "Prefabs/Matches/Story Mission 1", MatchCategory::Story, false, "U- -- --", 0},
        EndCase{{"AQuickMatchWonChangesNothing"}, "1", "Prefabs/Matches/Quick Match", MatchCategory::Quickmatch, true, "UC U- --", 0},
        EndCase{{"WinningTheLastUnlocksNothing"}, "1 2", "Prefabs/Matches/Story Mission 3", MatchCategory::Story, true, "UC UC UC", 1},
        // A replay still raises the entry's change (so the account is saved), flags unchanged.
        EndCase{{"WinningACompletedMissionAgain"}, "1", "Prefabs/Matches/Story Mission 1", MatchCategory::Story, true, "UC U- --", 1}),
    testsupport::CaseName());

TEST(Story, AReplayOfACompletedMissionIsKnownAsSuchAndAQuickMatchNever) {
  ProgressionWorld w;
  StoryMissionsController& story = w.Story();
  ChosenMatchStandIn* match = ChosenMatchStandIn::Create(w.world);
  EXPECT_FALSE(story.IsCurrentStoryMissionCompleted()) << "no template chosen";
  match->Choose(Template(w.world, "Prefabs/Matches/Story Mission 1"), MatchCategory::Story);
  EXPECT_FALSE(story.IsCurrentStoryMissionCompleted());
  // The match is not chosen again after this win, so the answer below changes because of the
  // completed entry alone.
  match->EndMatch(true);
  EXPECT_TRUE(story.IsCurrentStoryMissionCompleted());
  match->Choose(Template(w.world, "Prefabs/Matches/Quick Match"), MatchCategory::Quickmatch);
  EXPECT_FALSE(story.IsCurrentStoryMissionCompleted());
  // The category says Story but the template belongs to no mission. The answer must come from the
  // template, and finding no mission for it has to read as not completed.
  match->Choose(Template(w.world, "Prefabs/Matches/Quick Match"), MatchCategory::Story);
  EXPECT_FALSE(story.IsCurrentStoryMissionCompleted()) << "a template no mission uses";
}

TEST(Story, UnlockingAnswersOnlyForAChange) {
  ProgressionWorld w;
  StoryMissionsController& story = w.Story();
  StoryMissionItem* first = story.GetStoryMissionItem("story_mission_1");
  StoryMissionItem* second = story.GetStoryMissionItem("story_mission_2");
  int changes = 0;
  // Listens to the account's general Changed event, so a call that answers false can also be shown
  // to leave the account untouched.
  w.Account().Changed.AddFunction(&changes, [&changes](velmorra::PlayerAccount&) { ++changes; });
  EXPECT_FALSE(story.UnlockItem(first)) << "it starts unlocked";
  EXPECT_EQ(changes, 0);
  EXPECT_FALSE(story.IsItemUnlocked(second));
  EXPECT_TRUE(story.UnlockItem(second));
  EXPECT_TRUE(story.IsItemUnlocked(second));
  // A null item is refused, and an empty identifier finds no item. Neither may crash or raise a
  // change.
  EXPECT_FALSE(story.UnlockItem(nullptr));
  EXPECT_EQ(story.GetStoryMissionItem(""), nullptr);
  // Checked last, so the one change is the unlocking of the second mission and the null and empty
  // calls before this line are covered too.
  EXPECT_EQ(changes, 1);
}

// --- singletons -------------------------------------------------------------------------------

TEST(Singletons, AreCreatedOnFirstUseAndComeBackAfterBeingDestroyed) {
  ProgressionWorld w;
  // These questions come before any SharedController call, since that call creates what it is
  // asked for. They also show that building the world creates none of the three.
  EXPECT_FALSE(velmorra::ArchiveController::IsSharedControllerCreated());
  EXPECT_FALSE(velmorra::PlayerAccountController::IsSharedControllerCreated());
  EXPECT_FALSE(StoryMissionsController::IsSharedControllerCreated());
  velmorra::ArchiveController* archives = velmorra::ArchiveController::SharedController();
  velmorra::PlayerAccountController* accounts = velmorra::PlayerAccountController::SharedController();
  StoryMissionsController* story = StoryMissionsController::SharedController();
  ASSERT_TRUE(archives && accounts && story);
  EXPECT_TRUE(velmorra::ArchiveController::IsSharedControllerCreated());
  // They are the battle's services of their world.
  velmorra::BattleServices& services = velmorra::BattleServices::Of(w.world);
  EXPECT_EQ(services.archive.Get(), archives);
  EXPECT_EQ(services.statistics.Get(), accounts);
  EXPECT_EQ(services.storyMissions.Get(), story);
  // None of them refuses to come back: the account outlives everything else.
  w.world.Destroy(&archives->GetSceneObject());
  // The step lets the destruction take effect before the checks that follow.
  w.world.Step();
  EXPECT_FALSE(velmorra::ArchiveController::IsSharedControllerCreated());
  // The service reference was taken before the destruction, and its handle must now read as null
  // instead of keeping the old address.
  EXPECT_EQ(services.archive.Get(), nullptr);
  velmorra::ArchiveController* again = velmorra::ArchiveController::SharedController();
  ASSERT_NE(again, nullptr);
  // Compares addresses: the new controller works on the very archive the account holds, so
  // destroying the controller loses no archive data.
  EXPECT_EQ(&again->Archive(), &accounts->Account().Archive());
}

// --- a battle from the data -------------------------------------------------------------------

struct BattleCase : testsupport::NamedCase {
  bool alreadyCompleted;  // the mission was won before this battle
};

class StoryBattle : public ::testing::TestWithParam<BattleCase> {};

TEST_P(StoryBattle, CreditsTheValorOfAFirstPlayOnlyAndCountsTheMatchInTheSavedAccount) {
  BattleSetup setup;
  setup.matchTemplate = "Prefabs/Matches/Story Mission 1";
  setup.record = false;
  BattleFromData battle(setup);
  ASSERT_TRUE(battle.Start());
  engine::World& world = battle.World();
  ChosenMatchStandIn* match = ChosenMatchStandIn::Create(world);
  match->Choose(Template(world, setup.matchTemplate), MatchCategory::Story);
  velmorra::ArchiveController& archives = *velmorra::ArchiveController::SharedController();
  velmorra::PlayerAccountController& accounts = *velmorra::PlayerAccountController::SharedController();
  StoryMissionsController& story = *StoryMissionsController::SharedController();
  // Wins the mission ahead of the battle to make it a replay. It comes before the points are set,
  // so whatever this win does to them is overwritten by the 10.
  if (GetParam().alreadyCompleted) match->EndMatch(true);
  archives.SetValorPoints(10);
  int reward = 0;
  bool subscribed = false;
  while (battle.Step()) {
    // The gameplay controller may not exist in the first steps, so the test subscribes at the
    // first step that shows one, and the flag keeps it to a single subscription.
    if (!subscribed && battle.Gameplay() != nullptr) {
      subscribed = true;
      battle.Gameplay()->MatchRewardObtained.AddFunction(&reward, [&reward](velmorra::GameplayController&, int value) { reward = value; });
    }
  }
  ASSERT_TRUE(battle.Result().ended);
  // Without a subscription the reward would stay 0 and the replay case would pass without having
  // tested anything.
  ASSERT_TRUE(subscribed);
  // The winner is not fixed by the test, so the later expectations are written to hold for a win
  // and for a loss.
  const bool won = battle.Result().winnerTeam == battle.Match()->LocalPlayerTeamIndex();
  match->EndMatch(won);
  if (GetParam().alreadyCompleted) {
    EXPECT_EQ(reward, 0) << "a replay of a completed mission paid";
    EXPECT_EQ(archives.ValorPoints(), 10);
  } else {
    EXPECT_GT(reward, 0);
    EXPECT_EQ(archives.ValorPoints(), 10 + reward);
  }
  velmorra::PlayerAccount& account = accounts.Account();
  EXPECT_EQ(account.CompletedMatches().at(MatchCategory::Story), 1);
  EXPECT_EQ(account.WonMatches().at(MatchCategory::Story), won ? 1 : 0);
  EXPECT_EQ(story.IsCurrentStoryMissionCompleted(), won || GetParam().alreadyCompleted);
  // Taken before the extra frames, so the saved text is compared with the account as the battle
  // left it.
  const std::string expected = AccountText(account);

  // Further frames give the account's save time to reach the preferences.
  for (int frame = 0; frame < 12; ++frame) world.Step();
  const std::string saved = world.GetPreferences().GetString("PlayerAccount");
  ASSERT_NE(saved, "");
  // A second world starts from nothing but the saved text, so equal account texts show that the
  // result survives saving and loading.
  ProgressionWorld reader(StoreHolding(saved));
  EXPECT_EQ(AccountText(reader.Account()), expected);
}

INSTANTIATE_TEST_SUITE_P(Story, StoryBattle,
                         ::testing::Values(BattleCase{{"FirstPlay"}, false}, BattleCase{{"ReplayOfAWonMission"}, true}),
                         testsupport::CaseName());

}  // namespace
}  // namespace velmorratest

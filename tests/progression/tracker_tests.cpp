// Achievement and leaderboard trackers: each kind's progress or score out of the local account
// and archive, recomputed inside the change that moves it; completion events; the centres
// relaying their trackers' events; settings checked when the trackers start; the centres'
// refusal to come back once gone; and a teardown that creates nothing.

#include "tests/progression/ProgressionWorld.h"
#include "tests/support/CallLog.h"
#include "tests/support/Files.h"
#include "tests/support/NamedCase.h"

#include "engine/core/DataLoader.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "foundation/SingletonUtility.h"
#include "progression/AchievementCenter.h"
#include "progression/AchievementTrackers.h"
#include "progression/ItemConfig.h"
#include "progression/LeaderboardCenter.h"
#include "progression/LeaderboardTrackers.h"
#include "progression/SigilSession.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using velmorra::AchievementCenter;
using velmorra::AchievementController;
using velmorra::GameResult;
using velmorra::LeaderboardCenter;
using velmorra::LeaderboardController;
using velmorra::MatchCategory;
using velmorra::PlayerAccount;
using Level = velmorra::PlayerAccount::AccountLevel;

// Writes what the centres relay, as the game network service hears it.
class CentreLog {
 public:
  // Handlers are registered as the pair of this object and a method. Leave has to pass the same
  // pairs to take them off again.
  void Listen(AchievementCenter& centre) {
    centre.AchievementProgressUpdated.Add(this, &CentreLog::ProgressUpdated);
    centre.AchievementCompleted.Add(this, &CentreLog::Completed);
  }
  void Listen(LeaderboardCenter& centre) { centre.LeaderboardScoreUpdated.Add(this, &CentreLog::ScoreUpdated); }
  // Tests call this before they end: the log is destroyed before the world, and a centre must not
  // be left with a handler on a log that is gone.
  void Leave(AchievementCenter& centre) {
    centre.AchievementProgressUpdated.Remove(this, &CentreLog::ProgressUpdated);
    centre.AchievementCompleted.Remove(this, &CentreLog::Completed);
  }
  void Leave(LeaderboardCenter& centre) { centre.LeaderboardScoreUpdated.Remove(this, &CentreLog::ScoreUpdated); }

  void ProgressUpdated(AchievementCenter& centre, AchievementController& tracker) {
    // Four significant digits keep the expected texts short: two thirds is written as 0.6667, a
    // half as 0.5 and a full progress as 1.
    log.Add(fmt::format("{}:{}={:.4g}", Sender(centre), tracker.Name(), tracker.Progress()));
  }
  void Completed(AchievementCenter& centre, AchievementController& tracker) {
    // The exclamation mark sets a completion apart from a progress update, so one line of text
    // shows both kinds and their order.
    log.Add(fmt::format("{}:{}!", Sender(centre), tracker.Name()));
  }
  void ScoreUpdated(LeaderboardCenter& centre, LeaderboardController& tracker) {
    log.Add(fmt::format("{}:{}={}", Sender(centre), tracker.Name(), tracker.Score()));
  }

  // Hands over the entries joined by spaces and starts afresh, so a test can check what a single
  // change caused.
  std::string Take() { return log.Take(); }

 private:
  template <typename Centre>
  static std::string Sender(Centre& centre) {
    // Recognises the shared centre by address, not by name. Asking for DefaultCenter creates it
    // where none exists yet, so logging an event of a test's own centre can bring the shared one
    // to life. Its trackers stay out of the log unless the test listens to it.
    return &centre == Centre::DefaultCenter() ? "default" : centre.Name();
  }
  testsupport::CallLog log;
};

// A world on the real data, with centres made from trees written in the test.
class TrackerTest : public ::testing::Test {
 protected:
  // A live copy of a tree written as a template document; its creation hooks have run.
  engine::SceneObject* Place(const std::string& document) {
    // Works in two stages: the loader turns the text into an inert template tree, and Instantiate
    // makes the live copy from it. The template is held here just long enough to be copied.
    engine::DataLoader loader(game.world, game.world.GetResources());
    engine::SceneObjectPtr inert = loader.LoadTemplate(document, "test tree");
    // The loader's own messages are added to the failure, since a mistake in a test's JSON is
    // otherwise hard to find.
    EXPECT_NE(inert, nullptr) << fmt::format("{}", fmt::join(loader.LastErrors(), "\n"));
    // A fatal gtest assertion cannot be used in a function that returns a value, so the null is
    // passed on by hand.
    if (!inert) return nullptr;
    return game.world.Instantiate(*inert);
  }

  // A centre of its own (not the shared one) with one tracker named `name`.
  AchievementCenter& Centre(const std::string& tracker, const std::string& name = "Tracker") {
    // Doubled braces are format escapes for single ones. The tracker text is pasted in as it
    // stands, so it must be one whole JSON object, with its own braces. The tracker sits on a
    // child, and the child's name is what Name() gives in the log.
    engine::SceneObject* root = Place(fmt::format(
        R"({{"name": "Test Centre", "components": [{{"type": "AchievementCenter"}}],
             "children": [{{"name": "{}", "components": [{}]}}]}})",
        name, tracker));
    // The root is used unchecked, so the document has to load. A malformed tracker text fails in
    // Place and then stops here.
    return *root->GetComponent<AchievementCenter>();
  }
  // For centres built by Centre above, which have exactly one tracker. On the shared centre it
  // would give whichever comes first.
  AchievementController& Tracker(AchievementCenter& centre) { return *centre.Achievements()[0]; }

  velmorra::Sigil* MakeSigil(int level) {
    // The running number gives each sigil object its own name.
    auto* sigil = game.world.CreateObject(fmt::format("Sigil {}", sigils++))->AddComponent<velmorra::Sigil>();
    sigil->SetLevel(level);
    return sigil;
  }
  velmorra::SigilSession& Session() { return game.Archives().Archive().GetSigilSession(); }
  // The index is a position in the list of block items. The entry belongs to the local account's
  // archive, so changing it raises the events the trackers hear.
  velmorra::BlockArchiveEntry& Entry(int index) {
    return *game.Archives().Archive().GetBlockEntry(game.Archives().BlockArchiveItems()[index].Get());
  }

  // Declared first and so destroyed last: the world outlives the log.
  velmorratest::ProgressionWorld game;
  CentreLog log;
  int sigils = 0;
};

// --- The centres of the data ---------------------------------------------------------------

TEST_F(TrackerTest, TheDataGivesOneTrackerOfEachKindInNaturalOrderAndStartsClean) {
  // Capturing starts before the centres are asked for, because settings are checked as the
  // trackers start and an error would otherwise be missed.
  engine::LogCapture capture;
  AchievementCenter* achievements = AchievementCenter::DefaultCenter();
  LeaderboardCenter* leaderboards = LeaderboardCenter::DefaultCenter();
  ASSERT_NE(achievements, nullptr);
  ASSERT_NE(leaderboards, nullptr);
  // Just errors fail the test. Lines of other levels may appear.
  for (const auto& line : capture.Lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;

  std::vector<std::string> kinds;
  std::vector<std::string> names;
  for (AchievementController* tracker : achievements->Achievements()) {
    ASSERT_NE(tracker, nullptr);
    names.push_back(tracker->Name());
    kinds.push_back(tracker->GetTypeInfo().Name());
    EXPECT_FALSE(tracker->GooglePlayIdentifier().empty()) << tracker->Name();
    // Zero is compared exactly, since a tracker on a fresh account has nothing to count.
    EXPECT_EQ(tracker->Progress(), 0.0f) << tracker->Name();  // a fresh account
  }
  // Compared unsorted, because the order of the list is part of what is tested.
  EXPECT_EQ(names, (std::vector<std::string>{"Master Of A Block", "Multiplayer Veteran", "Rookie", "Sigil Scribe",
                                             "Story Complete"}));
  // Sorted before comparing, because here it matters which kinds are present and not which tracker
  // has which kind.
  std::ranges::sort(kinds);
  EXPECT_EQ(kinds, (std::vector<std::string>{"InscribedSigilsAchievementController", "MasteryLevelAchievementController",
                                             "MatchesStatisticsAchievementController", "RookieAchievementController",
                                             "StoryMissionsAchievementController"}));
  ASSERT_EQ(leaderboards->Leaderboards().Count(), 1);
  EXPECT_EQ(leaderboards->Leaderboards()[0]->GetTypeInfo().Name(), "WonMatchesLeaderboardController");
  EXPECT_EQ(leaderboards->Leaderboards()[0]->Score(), 0);
  EXPECT_FALSE(leaderboards->Leaderboards()[0]->GooglePlayIdentifier().empty());
}

// Uses no fixture, because it needs two worlds one after the other on the same preferences file.
// The first plays and saves, the second must find the values.
TEST(TrackerStart, ValuesComeFromTheSavedAccountAtTheNextStart) {
  // Declared before both worlds, so the folder is still there while either of them uses the file.
  testsupport::ScratchFolder folder("velmorra-trackers");
  const auto file = folder.Path() / "preferences.json";
  {
    // The inner scope ends this world before the next one opens the file.
    velmorratest::ProgressionWorld game(engine::Preferences::OpenFile(file));
    game.Accounts().SetLevel(Level::Unlocked);
    // Three multiplayer games, two of them won. The different totals let the checks below tell
    // finished games from won ones.
    game.Account().IncreaseGamesStatistic(MatchCategory::Multiplayer, GameResult::Won);
    game.Account().IncreaseGamesStatistic(MatchCategory::Multiplayer, GameResult::Lost);
    game.Account().IncreaseGamesStatistic(MatchCategory::Multiplayer, GameResult::Won);
    // Lets time pass so that the account is written to the file.
    game.Advance(0.5f);
    EXPECT_FALSE(AchievementCenter::DefaultCenterCreated());  // nothing asked for them here
  }
  velmorratest::ProgressionWorld next(engine::Preferences::OpenFile(file));
  AchievementCenter* achievements = AchievementCenter::DefaultCenter();
  LeaderboardCenter* leaderboards = LeaderboardCenter::DefaultCenter();
  ASSERT_NE(achievements, nullptr);
  ASSERT_NE(leaderboards, nullptr);
  EXPECT_TRUE(achievements->Achievements()["Rookie"]->IsCompleted());
  // Three finished games out of the ten that the data asks for give 0.3. The lost game counts
  // here.
  EXPECT_EQ(achievements->Achievements()["Multiplayer Veteran"]->Progress(), 0.3f);
  // The leaderboard counts the two wins and leaves out the lost game.
  EXPECT_EQ(leaderboards->Leaderboards()["Multiplayer Wins"]->Score(), 2);
  // Trackers save nothing of their own.
  const std::string stored = next.world.GetPreferences().GetString("PlayerAccount");
  // Progress is worked out again from the account at each start, so neither the account text nor a
  // key of the centre's own may hold it.
  EXPECT_EQ(stored.find("progress"), std::string::npos);
  EXPECT_EQ(next.world.GetPreferences().Find("AchievementCenter"), std::nullopt);
}

// --- Each kind of tracker --------------------------------------------------------------------

TEST_F(TrackerTest, RookieFollowsTheAccountLevelAndCompletesOnce) {
  AchievementCenter& centre = Centre(R"({"type": "RookieAchievementController", "googlePlayIdentifier": "rookie"})", "Rookie");
  log.Listen(centre);
  EXPECT_EQ(Tracker(centre).Progress(), 0.0f);
  // The middle level is worth half. The event arrives inside SetLevel, so the log can be read at
  // once without stepping the world.
  game.Accounts().SetLevel(Level::UnlockSecondBlocks);
  EXPECT_EQ(log.Take(), "Test Centre:Rookie=0.5");
  game.Accounts().SetLevel(Level::Unlocked);
  // The update comes before the completion, so a listener that hears of the completion has already
  // been told the value 1.
  EXPECT_EQ(log.Take(), "Test Centre:Rookie=1 Test Centre:Rookie!");
  game.Accounts().SetLevel(Level::Unlocked);  // the same level again: updated, not completed again
  EXPECT_EQ(log.Take(), "Test Centre:Rookie=1");
  EXPECT_TRUE(Tracker(centre).IsCompleted());
  log.Leave(centre);
}

// Network games of several results and categories against one statistics tracker.
struct GamesCase : testsupport::NamedCase {
  // Bare JSON fields without surrounding braces. They are pasted in after the identifier field.
  const char* settings;  // fields of the tracker
  std::vector<std::pair<MatchCategory, GameResult>> games;
  float expected;
};

class MatchesStatisticsTest : public TrackerTest, public ::testing::WithParamInterface<GamesCase> {};

// The tracker exists before the games are recorded, so the result has to come from following the
// account's changes and not from the first reading at start.
TEST_P(MatchesStatisticsTest, CountsTheNetworkGamesOfItsCategory) {
  AchievementCenter& centre = Centre(
      fmt::format(R"({{"type": "MatchesStatisticsAchievementController", "googlePlayIdentifier": "games", {}}})", GetParam().settings));
  for (const auto& [category, result] : GetParam().games) game.Account().IncreaseGamesStatistic(category, result);
  // Battles against the computer only move the match statistics, which no tracker reads.
  game.Account().IncreaseMatchesStatistic(MatchCategory::Quickmatch, true);
  game.Account().IncreaseMatchesStatistic(MatchCategory::Story, true);
  // An exact comparison works because the expected values 0, 0.5, 0.75 and 1 have no rounding as
  // floats.
  EXPECT_EQ(Tracker(centre).Progress(), GetParam().expected);
}

// Progress is the counted games divided by wantedQuantity and capped at 1. Three finished of 4
// give 0.75, two won of 4 give 0.5, and five finished of 3 stay at 1. A result of None is not
// counted even when the category matches.
INSTANTIATE_TEST_SUITE_P(
    Trackers, MatchesStatisticsTest,
    ::testing::Values(
        GamesCase{{"FinishedGamesWhateverTheResult"},
                  R"("category": "Multiplayer", "wantedQuantity": 4, "checkWon": false)",
                  {{MatchCategory::Multiplayer, GameResult::Won},
                   {MatchCategory::Multiplayer, GameResult::Lost},
                   {MatchCategory::Multiplayer, GameResult::Tied}},
                  0.75f},
        GamesCase{{"OnlyWonGames"},
                  R"("category": "Multiplayer", "wantedQuantity": 4, "checkWon": true)",
                  {{MatchCategory::Multiplayer, GameResult::Won},
                   {MatchCategory::Multiplayer, GameResult::Lost},
                   {MatchCategory::Multiplayer, GameResult::Tied},
                   {MatchCategory::Multiplayer, GameResult::Won}},
                  0.5f},
        GamesCase{{"MoreThanWantedStaysAtOne"},
                  R"("category": "Multiplayer", "wantedQuantity": 3, "checkWon": false)",
                  {{MatchCategory::Multiplayer, GameResult::Won},
                   {MatchCategory::Multiplayer, GameResult::Won},
                   {MatchCategory::Multiplayer, GameResult::Lost},
                   {MatchCategory::Multiplayer, GameResult::Lost},
                   {MatchCategory::Multiplayer, GameResult::Won}},
                  1.0f},
        GamesCase{{"OtherCategoriesAndNoResultDoNotCount"},
                  R"("category": "Multiplayer", "wantedQuantity": 2, "checkWon": false)",
                  {{MatchCategory::Quickmatch, GameResult::Won},
                   {MatchCategory::Story, GameResult::Won},
                   {MatchCategory::Tutorial, GameResult::Won},
                   {MatchCategory::Multiplayer, GameResult::None}},
                  0.0f},
        GamesCase{{"QuickmatchCategory"},
                  R"("category": "Quickmatch", "wantedQuantity": 2, "checkWon": true)",
                  {{MatchCategory::Quickmatch, GameResult::Won}, {MatchCategory::Multiplayer, GameResult::Won}},
                  0.5f}),
    testsupport::CaseName());

// Progress is the best level among unlocked blocks divided by the wanted level, here 5. A locked
// block has to be passed over even when its level is higher.
TEST_F(TrackerTest, MasteryCountsTheHighestLevelOfUnlockedBlocksOnly) {
  AchievementCenter& centre = Centre(
      R"({"type": "MasteryLevelAchievementController", "googlePlayIdentifier": "mastery", "wantedMasteryLevel": 5})", "Mastery");
  log.Listen(centre);
  velmorra::BlockArchiveEntry& unlocked = Entry(0);
  velmorra::BlockArchiveEntry& locked = Entry(1);
  // Both flags are set explicitly, so the test does not depend on which blocks a fresh account has
  // unlocked.
  unlocked.SetUnlocked(true);
  locked.SetUnlocked(false);
  // Throws away whatever setting the flags logged, so the next check sees the level changes alone.
  log.Take();
  // The locked block reaches the wanted level first and must still give 0. The unlocked block at
  // level 2 then gives 2 / 5 = 0.4.
  locked.SetMasteryLevel(5);
  unlocked.SetMasteryLevel(2);
  EXPECT_EQ(log.Take(), "Test Centre:Mastery=0 Test Centre:Mastery=0.4");
  // No level changes here. Unlocking alone makes the level 5 count, so the tracker has to
  // recompute on that change as well: 5 / 5 = 1.
  locked.SetUnlocked(true);
  EXPECT_EQ(log.Take(), "Test Centre:Mastery=1 Test Centre:Mastery!");
  log.Leave(centre);
}

// Counts the slots that hold a sigil of at least sigilsLevel and divides by wantedQuantity. With
// level 1 and three slots wanted, each fitting slot is worth a third.
TEST_F(TrackerTest, InscribedSigilsCountSlotsOfTheLevelAndCanCompleteAgain) {
  AchievementCenter& centre = Centre(
      R"({"type": "InscribedSigilsAchievementController", "googlePlayIdentifier": "sigils", "wantedQuantity": 3, "sigilsLevel": 1})",
      "Sigils");
  AchievementController& tracker = Tracker(centre);
  log.Listen(centre);
  // Kept in a variable because the same sigil is put back later.
  velmorra::Sigil* strong = MakeSigil(2);
  Session().AddInscribedSigil(strong, 0);
  // Level 0 is below the wanted 1, so this slot adds nothing and the log shows 0.3333 twice.
  Session().AddInscribedSigil(MakeSigil(0), 1);
  Session().AddInscribedSigil(MakeSigil(1), 2);
  EXPECT_FLOAT_EQ(tracker.Progress(), 2.0f / 3.0f);
  // The tracker must reach the same float as this division, not just a close one.
  EXPECT_EQ(tracker.Progress(), 2.0f / 3.0f);
  // Replaces the level 0 sigil in slot 1, so all three slots count. A level above the wanted one
  // is as good as an equal one.
  Session().AddInscribedSigil(MakeSigil(3), 1);
  EXPECT_TRUE(tracker.IsCompleted());
  Session().AddInscribedSigil(nullptr, 0);  // taken out: below 1 again
  EXPECT_EQ(tracker.Progress(), 2.0f / 3.0f);
  // Progress rises from two thirds back to 1, which is a new completion. The event belongs to the
  // step from below 1 up to 1, not to the first time ever.
  Session().AddInscribedSigil(strong, 0);
  // Swapping two filled slots leaves the count at three. The change is still reported as an update
  // with the value 1.
  Session().SwitchInscribedSigils(0, 2);  // still complete: no new completion
  EXPECT_EQ(log.Take(),
            "Test Centre:Sigils=0.3333 Test Centre:Sigils=0.3333 Test Centre:Sigils=0.6667 "
            "Test Centre:Sigils=1 Test Centre:Sigils! Test Centre:Sigils=0.6667 "
            "Test Centre:Sigils=1 Test Centre:Sigils! Test Centre:Sigils=1");
  log.Leave(centre);
}

// Progress is the number of completed missions among the listed ones divided by the length of the
// list. The unknown identifier keeps its place in the divisor, so this tracker can get no further
// than 3 / 4.
TEST_F(TrackerTest, StoryCountsCompletedListedMissionsAndAnUnknownOneNever) {
  engine::LogCapture capture;
  AchievementCenter& centre = Centre(
      R"({"type": "StoryMissionsAchievementController", "googlePlayIdentifier": "story",
          "storyMissionIdentifiers": ["story_mission_1", "story_mission_2", "no_such_mission", "story_mission_3"]})",
      "Story");
  // Exactly one report: the later recomputations must not repeat it, and a missing mission must
  // not stop the tracker.
  AchievementController& tracker = Tracker(centre);
  // The unknown identifier is reported when the tracker starts, and counts as not completed.
  EXPECT_EQ(capture.Count("names no story mission 'no_such_mission'"), 1) << capture.Text();
  EXPECT_TRUE(capture.Contains("Test Centre/Story"));
  EXPECT_EQ(tracker.Progress(), 0.0f);

  // Sets the entry directly, with no match played, so missions can be completed in an order the
  // story itself would not give.
  const auto complete = [&](const char* identifier) {
    game.Account().GetStoryMissionEntry(game.Story().GetStoryMissionItem(identifier))->SetCompleted(true);
  };
  complete("story_mission_1");
  complete("story_mission_3");
  // Two of the four listed identifiers are completed, although mission 2 between them is not.
  EXPECT_EQ(tracker.Progress(), 0.5f);
  complete("story_mission_2");
  EXPECT_EQ(tracker.Progress(), 0.75f);
  EXPECT_FALSE(tracker.IsCompleted());
}

// Two boards of different categories hang on one centre, which shows that both react to a change
// of the games statistics even when it concerns just one of them.
TEST_F(TrackerTest, WonMatchesScoreIsSetAgainOnEveryChangeOfTheGamesStatistics) {
  engine::SceneObject* root = Place(R"({"name": "Boards", "components": [{"type": "LeaderboardCenter"}],
      "children": [{"name": "Wins", "components": [{"type": "WonMatchesLeaderboardController",
                                                    "googlePlayIdentifier": "wins", "category": "Multiplayer"}]},
                   {"name": "Quick Wins", "components": [{"type": "WonMatchesLeaderboardController",
                                                          "googlePlayIdentifier": "quick", "category": "Quickmatch"}]}]})");
  LeaderboardCenter& centre = *root->GetComponent<LeaderboardCenter>();
  log.Listen(centre);
  game.Account().IncreaseGamesStatistic(MatchCategory::Multiplayer, GameResult::Won);
  // The quick board is set to 0 again and says so. A listener must expect score events whose value
  // has not changed.
  EXPECT_EQ(log.Take(), "Boards:Wins=1 Boards:Quick Wins=0");
  game.Account().IncreaseGamesStatistic(MatchCategory::Multiplayer, GameResult::Lost);
  EXPECT_EQ(log.Take(), "Boards:Wins=1 Boards:Quick Wins=0");
  // A won battle in the same category, recorded in the other statistic, must leave the board
  // silent and its score at 1.
  game.Account().IncreaseMatchesStatistic(MatchCategory::Multiplayer, true);  // a battle: no games change
  EXPECT_EQ(log.Take(), "");
  EXPECT_EQ(centre.Leaderboards()["Wins"]->Score(), 1);
  log.Leave(centre);
}

// --- Settings checked at start ---------------------------------------------------------------

// A tracker whose settings break a limit: one clear error naming it, and it stays at 0
// whatever happens to the account (a wanted quantity of 0 must not read as completed).
struct BrokenCase : testsupport::NamedCase {
  // The whole component as JSON, given to Centre as it stands.
  const char* tracker;
  // A part of the expected message. It must appear exactly once in the captured log.
  const char* problem;
};

class BrokenSettingsTest : public TrackerTest, public ::testing::WithParamInterface<BrokenCase> {};

// The centre still loads with a broken tracker in it. The test then moves several sources that
// trackers read and expects neither progress nor events.
TEST_P(BrokenSettingsTest, IsReportedAtStartAndNeverMoves) {
  engine::LogCapture capture;
  AchievementCenter& centre = Centre(GetParam().tracker, "Broken");
  log.Listen(centre);
  EXPECT_EQ(capture.Count(GetParam().problem), 1) << capture.Text();
  // The error names the tracker by its path from the root, so the faulty object can be found in
  // the data.
  EXPECT_TRUE(capture.Contains("achievement tracker 'Test Centre/Broken'")) << capture.Text();

  game.Accounts().SetLevel(Level::Unlocked);
  game.Account().IncreaseGamesStatistic(MatchCategory::Multiplayer, GameResult::Won);
  // A tutorial game is included for the TutorialCategory case, where one such game would otherwise
  // meet the wanted quantity of 1.
  game.Account().IncreaseGamesStatistic(MatchCategory::Tutorial, GameResult::Won);
  Entry(0).SetUnlocked(true);
  Entry(0).SetMasteryLevel(3);
  Session().AddInscribedSigil(MakeSigil(2), 0);
  EXPECT_EQ(Tracker(centre).Progress(), 0.0f);
  // An empty log means that not even an update with the value 0 was raised.
  EXPECT_EQ(log.Take(), "");
  log.Leave(centre);
}

// The cases cover zero and negative limits, a category outside the allowed ones, an empty list and
// a missing service identifier. The last has no wrong number in it, yet the tracker must stay
// still all the same.
INSTANTIATE_TEST_SUITE_P(
    Trackers, BrokenSettingsTest,
    ::testing::Values(
        BrokenCase{{"WantedGamesZero"},
                   R"({"type": "MatchesStatisticsAchievementController", "googlePlayIdentifier": "x", "category": "Multiplayer", "wantedQuantity": 0})",
                   "wantedQuantity must be positive, it is 0"},
        BrokenCase{{"TutorialCategory"},
                   R"({"type": "MatchesStatisticsAchievementController", "googlePlayIdentifier": "x", "category": "Tutorial", "wantedQuantity": 1})",
                   "category must be Quickmatch, Story or Multiplayer"},
        BrokenCase{{"WantedSigilsNegative"},
                   R"({"type": "InscribedSigilsAchievementController", "googlePlayIdentifier": "x", "wantedQuantity": -2, "sigilsLevel": 0})",
                   "wantedQuantity must be positive, it is -2"},
        BrokenCase{{"WantedMasteryZero"},
                   R"({"type": "MasteryLevelAchievementController", "googlePlayIdentifier": "x", "wantedMasteryLevel": 0})",
                   "wantedMasteryLevel must be positive, it is 0"},
        BrokenCase{{"NoStoryMissions"},
                   R"({"type": "StoryMissionsAchievementController", "googlePlayIdentifier": "x", "storyMissionIdentifiers": []})",
                   "storyMissionIdentifiers is empty"},
        BrokenCase{{"NoServiceIdentifier"}, R"({"type": "RookieAchievementController"})", "googlePlayIdentifier is empty"}),
    testsupport::CaseName());

// The leaderboard counterpart of the broken achievement trackers: the category None is reported
// with the tracker's path and type.
TEST_F(TrackerTest, ALeaderboardOfACategoryWithoutStatisticsIsReported) {
  engine::LogCapture capture;
  engine::SceneObject* root = Place(R"({"name": "Boards", "components": [{"type": "LeaderboardCenter"}],
      "children": [{"name": "Wins", "components": [{"type": "WonMatchesLeaderboardController",
                                                    "googlePlayIdentifier": "wins", "category": "None"}]}]})");
  LeaderboardCenter& centre = *root->GetComponent<LeaderboardCenter>();
  EXPECT_TRUE(capture.Contains("leaderboard tracker 'Boards/Wins' (WonMatchesLeaderboardController): category must be"))
      << capture.Text();
  log.Listen(centre);
  game.Account().IncreaseGamesStatistic(MatchCategory::Multiplayer, GameResult::Won);
  // The tracker was rejected at start, so a games change that a sound board would answer brings no
  // score event.
  EXPECT_EQ(log.Take(), "");
  log.Leave(centre);
}

// --- Centres -------------------------------------------------------------------------------------

TEST_F(TrackerTest, TheSharedCentresRelayTheirTrackersWithThemselvesFirst) {
  AchievementCenter* achievements = AchievementCenter::DefaultCenter();
  LeaderboardCenter* leaderboards = LeaderboardCenter::DefaultCenter();
  ASSERT_NE(achievements, nullptr);
  ASSERT_NE(leaderboards, nullptr);
  // Listening starts once both centres exist, so nothing from their start appears in the log.
  log.Listen(*achievements);
  log.Listen(*leaderboards);
  game.Accounts().SetLevel(Level::Unlocked);
  game.Account().IncreaseGamesStatistic(MatchCategory::Multiplayer, GameResult::Won);
  // The level change gives the two Rookie lines. The one multiplayer game then moves two trackers:
  // one of ten wanted games gives 0.1, and one win gives the score 1. The sender reads "default"
  // because the event carries the shared centre itself.
  EXPECT_EQ(log.Take(),
            "default:Rookie=1 default:Rookie! default:Multiplayer Veteran=0.1 default:Multiplayer Wins=1");
  log.Leave(*achievements);
  log.Leave(*leaderboards);
}

// A centre relays the trackers it found when it started. One that joins later shows up in its list
// but is not heard through it.
TEST_F(TrackerTest, TrackersAddedAfterTheCentreStartedAreNotRelayed) {
  AchievementCenter& centre = Centre(R"({"type": "RookieAchievementController", "googlePlayIdentifier": "rookie"})", "Rookie");
  log.Listen(centre);
  engine::SceneObject* late = Place(R"({"name": "Late", "components": [{"type": "RookieAchievementController",
                                                                         "googlePlayIdentifier": "late"}]})");
  // The late tracker starts under a root of its own and is moved below the centre afterwards, so
  // the centre had already started without it.
  late->SetParent(&centre.GetSceneObject(), false);
  // Makes the list look at the children again, so the count of 2 below includes the newcomer.
  centre.Achievements().SetNeedsRefresh();
  EXPECT_EQ(centre.Achievements().Count(), 2);
  game.Accounts().SetLevel(Level::UnlockSecondBlocks);
  // The level change reaches both trackers, but one line is logged, that of the tracker present at
  // the start.
  EXPECT_EQ(log.Take(), "Test Centre:Rookie=0.5");
  EXPECT_EQ(late->GetComponent<AchievementController>()->Progress(), 0.5f);  // it still tracks
  log.Leave(centre);
}

// Each kind of tracker listens to one event while it lives and leaves it when destroyed.
struct ListeningCase : testsupport::NamedCase {
  const char* centre;   // centre type
  const char* tracker;  // tracker component
  // Returns how many handlers the tracker's event has at the moment, so the test can see a
  // subscription come and go.
  std::function<int(velmorratest::ProgressionWorld&)> handlers;
};

class TrackerListeningTest : public TrackerTest, public ::testing::WithParamInterface<ListeningCase> {};

TEST_P(TrackerListeningTest, ListensToItsEventUntilDestroyed) {
  const ListeningCase& c = GetParam();
  // Other handlers may already be on the event, so the test compares with this number instead of
  // with zero.
  const int before = c.handlers(game);
  engine::SceneObject* root = Place(fmt::format(
      R"({{"name": "Centre", "components": [{{"type": "{}"}}], "children": [{{"name": "Tracker", "components": [{}]}}]}})",
      c.centre, c.tracker));
  ASSERT_NE(root, nullptr);
  // Exactly one more: the tracker subscribes once, and its centre adds nothing to the same event.
  EXPECT_EQ(c.handlers(game), before + 1);
  game.world.Destroy(root);
  // The destruction is complete after the step. A tracker that stayed subscribed would leave the
  // count one too high and be called after its end.
  game.world.Step();
  EXPECT_EQ(c.handlers(game), before);
}

// Each row pairs a tracker with the event behind its value. MatchesStatistics and WonMatches use
// the same one, GamesStatisticsChanged, though they hang on different kinds of centre.
INSTANTIATE_TEST_SUITE_P(
    Trackers, TrackerListeningTest,
    ::testing::Values(
        ListeningCase{{"Rookie"}, "AchievementCenter", R"({"type": "RookieAchievementController", "googlePlayIdentifier": "x"})",
                      [](velmorratest::ProgressionWorld& g) { return g.Account().LevelChanged.HandlerCount(); }},
        ListeningCase{{"MatchesStatistics"},
                      "AchievementCenter",
                      R"({"type": "MatchesStatisticsAchievementController", "googlePlayIdentifier": "x", "category": "Story", "wantedQuantity": 2})",
                      [](velmorratest::ProgressionWorld& g) { return g.Account().GamesStatisticsChanged.HandlerCount(); }},
        ListeningCase{{"StoryMissions"},
                      "AchievementCenter",
                      R"({"type": "StoryMissionsAchievementController", "googlePlayIdentifier": "x", "storyMissionIdentifiers": ["story_mission_1"]})",
                      [](velmorratest::ProgressionWorld& g) { return g.Account().StoryMissionsEntriesChanged.HandlerCount(); }},
        ListeningCase{{"MasteryLevel"},
                      "AchievementCenter",
                      R"({"type": "MasteryLevelAchievementController", "googlePlayIdentifier": "x", "wantedMasteryLevel": 3})",
                      [](velmorratest::ProgressionWorld& g) { return g.Archives().Archive().BlockEntriesChanged.HandlerCount(); }},
        ListeningCase{{"InscribedSigils"},
                      "AchievementCenter",
                      R"({"type": "InscribedSigilsAchievementController", "googlePlayIdentifier": "x", "wantedQuantity": 3})",
                      [](velmorratest::ProgressionWorld& g) { return g.Archives().Archive().SigilSessionChanged.HandlerCount(); }},
        ListeningCase{{"WonMatches"},
                      "LeaderboardCenter",
                      R"({"type": "WonMatchesLeaderboardController", "googlePlayIdentifier": "x", "category": "Multiplayer"})",
                      [](velmorratest::ProgressionWorld& g) { return g.Account().GamesStatisticsChanged.HandlerCount(); }}),
    testsupport::CaseName());

struct CentreCase : testsupport::NamedCase {
  // Returns the common base type, so one test body serves both kinds of centre.
  std::function<engine::Component*()> shared;
  // Asks whether the shared centre exists without creating it, unlike `shared`.
  std::function<bool()> created;
  const char* type;
};

class CentreRefusalTest : public TrackerTest, public ::testing::WithParamInterface<CentreCase> {};

TEST_P(CentreRefusalTest, IsMadeOnceAndNeverAgainAfterTheSharedOneIsDestroyed) {
  const CentreCase& c = GetParam();
  // Must come before the first call of `shared`, which makes the centre.
  EXPECT_FALSE(c.created());
  engine::Component* shared = c.shared();
  ASSERT_NE(shared, nullptr);
  EXPECT_TRUE(c.created());
  EXPECT_EQ(c.shared(), shared);

  // Another centre's end refuses nothing.
  engine::SceneObject* other = Place(fmt::format(R"({{"name": "Other", "components": [{{"type": "{}"}}]}})", c.type));
  game.world.Destroy(other);
  game.world.Step();
  EXPECT_EQ(c.shared(), shared);

  // From here on the shared centre itself is gone, and asking for it gives null instead of a new
  // one.
  game.world.Destroy(&shared->GetSceneObject());
  game.world.Step();
  EXPECT_FALSE(c.created());
  EXPECT_EQ(c.shared(), nullptr);
  // Asked twice on purpose: the first refusal must not clear the way for a new centre at the next
  // call.
  EXPECT_EQ(c.shared(), nullptr);
  // Searches the world as well, in case a centre was made although the call returned null.
  EXPECT_EQ(game.world.FindActiveObject(c.type), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Trackers, CentreRefusalTest,
    ::testing::Values(CentreCase{{"Achievements"},
                                 [] { return static_cast<engine::Component*>(AchievementCenter::DefaultCenter()); },
                                 [] { return AchievementCenter::DefaultCenterCreated(); },
                                 "AchievementCenter"},
                      CentreCase{{"Leaderboards"},
                                 [] { return static_cast<engine::Component*>(LeaderboardCenter::DefaultCenter()); },
                                 [] { return LeaderboardCenter::DefaultCenterCreated(); },
                                 "LeaderboardCenter"}),
    testsupport::CaseName());

TEST_F(TrackerTest, QuittingCreatesNoServiceAgain) {
  // Both centres are made first, so the teardown has trackers that must leave the events of the
  // account and the archive. Looking those services up by their creating call at that point could
  // bring them back.
  ASSERT_NE(AchievementCenter::DefaultCenter(), nullptr);
  ASSERT_NE(LeaderboardCenter::DefaultCenter(), nullptr);
  game.world.Quit();
  // The creation flags are read before DefaultCenter is called below, so these calls cannot
  // influence what they report.
  EXPECT_FALSE(velmorra::PlayerAccountController::IsSharedControllerCreated());
  EXPECT_FALSE(velmorra::ArchiveController::IsSharedControllerCreated());
  EXPECT_FALSE(AchievementCenter::DefaultCenterCreated());
  // After Quit the centres stay refused, so late callers get null and have to cope with it.
  EXPECT_EQ(AchievementCenter::DefaultCenter(), nullptr);
  EXPECT_EQ(LeaderboardCenter::DefaultCenter(), nullptr);
}

}  // namespace

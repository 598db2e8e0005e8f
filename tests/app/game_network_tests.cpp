// The game network service's base: its log lines, the tracker centres it binds at creation,
// and the push of achievements and leaderboard scores when the player has signed in.

#include "tests/support/BattleFromData.h"

#include "app/GameNetwork.h"
#include "progression/AchievementCenter.h"
#include "progression/AchievementTrackers.h"
#include "progression/LeaderboardCenter.h"
#include "progression/LeaderboardTrackers.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

namespace velmorratest {
namespace {

using namespace velmorra;

/// A service that notes what it would send.
class NotingNetwork : public GameNetwork {
 public:
  // Null until the fixture assigns it after AddComponent has returned, so Note drops whatever the
  // service sends while it is being created.
  std::vector<std::string>* log = nullptr;
  void SyncAchievementProgress(AchievementController* achievement) override { Note("progress " + achievement->Name()); }
  void SyncAchievementCompletion(AchievementController* achievement) override { Note("completion " + achievement->Name()); }
  void SyncLeaderboardScore(LeaderboardController* leaderboard) override { Note("score " + leaderboard->Name()); }
  void SignedIn() { NotifyLocalPlayerAuthenticated(); }

 private:
  void Note(const std::string& what) {
    if (log != nullptr) log->push_back(what);
  }
};

engine::Registration<NotingNetwork> registration("NotingNetwork");

// Members are built in declaration order and destroyed in reverse: log outlives the world whose
// component points to it, and scope is made from a world that already exists.
struct NetworkTest : ::testing::Test {
  NetworkTest() : world(Options()), scope(world) {
    engine::SceneObject* object = world.CreateObject(std::string(GameNetwork::InstanceName));
    network = object->AddComponent<NotingNetwork>();
    network->log = &log;
  }
  // Quits in the destructor's body, while scope, world and log are all still alive; the members go
  // after it.
  ~NetworkTest() override { world.Quit(); }
  static engine::World::Options Options() {
    engine::World::Options options;
    options.dataFolder = DataFolder();
    return options;
  }
  std::vector<std::string> log;
  engine::World world;
  engine::WorldScope scope;
  NotingNetwork* network = nullptr;
};

// The body asks for neither centre before the checks, so adding the service in the fixture has to
// be what created them.
TEST_F(NetworkTest, TheServiceInTheSceneIsTheInstanceAndItBindsBothCentresAtCreation) {
  EXPECT_EQ(GameNetwork::Instance(), network);
  EXPECT_TRUE(AchievementCenter::DefaultCenterCreated());
  EXPECT_TRUE(LeaderboardCenter::DefaultCenterCreated());
}

TEST_F(NetworkTest, InitialiseAnswersAtOnceAndSignInPushesEveryTrackerBeforeItIsAnnounced) {
  // Captured after the fixture has built the service, so log lines written during creation stay
  // out of the exact comparison below.
  engine::LogCapture capture;
  // Both handlers write to the list that Note fills, so a single comparison checks the order of
  // events and pushes together.
  network->LocalPlayerAuthenticated.AddFunction(this, [this](GameNetwork&) { log.push_back("LocalPlayerAuthenticated"); });
  network->Initialized.AddFunction(this, [this](GameNetwork&) { log.push_back("Initialized"); });
  network->Initialize();
  network->SignedIn();
  std::vector<std::string> expected = {"Initialized"};
  // Completions follow in a second pass, after all the progress. With trackers A and B and B alone
  // completed, the list runs Initialized, progress A, progress B, completion B, then the scores.
  for (AchievementController* tracker : AchievementCenter::DefaultCenter()->Achievements()) expected.push_back("progress " + tracker->Name());
  for (AchievementController* tracker : AchievementCenter::DefaultCenter()->Achievements()) {
    if (tracker->IsCompleted()) expected.push_back("completion " + tracker->Name());
  }
  for (LeaderboardController* tracker : LeaderboardCenter::DefaultCenter()->Leaderboards()) expected.push_back("score " + tracker->Name());
  expected.push_back("LocalPlayerAuthenticated");
  // The two event names alone make a size of 2, so passing 3 takes at least two tracker entries
  // and empty data cannot satisfy the test.
  ASSERT_GT(expected.size(), 3u) << "the data has trackers";
  EXPECT_EQ(log, expected);
  std::vector<std::string> lines;
  for (const auto& line : capture.Lines()) lines.push_back(line.text);
  EXPECT_EQ(lines, (std::vector<std::string>{"GameNetwork.Initialize()", "GameNetwork.NotifyInitialized()",
                                             "GameNetwork.NotifyLocalPlayerAuthenticated()"}));
}

TEST_F(NetworkTest, ATrackersCompletionIsPushedOnlyWhenItIsCompleted) {
  AchievementCenter* center = AchievementCenter::DefaultCenter();
  AchievementController* tracker = center->Achievements()[0];
  ASSERT_NE(tracker, nullptr);
  network->AchievementCompleted(center, tracker);
  // A null centre or a null tracker must add nothing. Of the three calls the first alone may push,
  // and a completed tracker therefore gives one entry, not two.
  network->AchievementCompleted(nullptr, tracker);
  network->AchievementProgressUpdated(center, nullptr);
  const std::vector<std::string> expected =
      tracker->IsCompleted() ? std::vector<std::string>{"completion " + tracker->Name()} : std::vector<std::string>{};
  EXPECT_EQ(log, expected);
}

TEST_F(NetworkTest, OnceDestroyedTheServiceIsNotMadeAgainAndTeardownMakesNoCentre) {
  // The centres go first, so if the service's own teardown asked for one and created it, the
  // checks at the end would see it.
  world.Destroy(&AchievementCenter::DefaultCenter()->GetSceneObject());
  world.Destroy(&LeaderboardCenter::DefaultCenter()->GetSceneObject());
  world.Step();
  world.Destroy(&network->GetSceneObject());
  world.Step();
  EXPECT_FALSE(AchievementCenter::DefaultCenterCreated());
  EXPECT_FALSE(LeaderboardCenter::DefaultCenterCreated());
  EXPECT_EQ(GameNetwork::Instance(), nullptr);
}

}  // namespace
}  // namespace velmorratest

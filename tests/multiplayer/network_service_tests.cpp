// The game network service's bookkeeping and its back-end's sign-in and list set-up: what is
// logged and raised, and what the list holds after reloads.

#include "tests/multiplayer/MatchTestSupport.h"
#include "tests/services/ServiceTestSupport.h"

#include "engine/core/Log.h"
#include "engine/services/DeviceServices.h"
#include "engine/services/LocalGameService.h"
#include "multiplayer/network/GameServiceNetwork.h"
#include "progression/LeaderboardCenter.h"
#include "progression/LeaderboardTrackers.h"

namespace mptest {
namespace {

// Both halves check the notices' quiet paths. An empty error is neither logged nor raised, and a
// notice about a missing new match is logged without reaching the subscribers.
TEST(NetworkServiceTest, EmptyErrorsAndMissingNewMatchesReportNothing) {
  MatchWorld w;
  engine::WorldScope scope(w.world);
  std::vector<std::string> errors;
  int processing = 0;
  // The address of the captured local doubles as the subscription's key, and RemoveAll takes the
  // same address at the end of the test.
  w.network->ErrorRaised.AddFunction(&errors, [&](velmorra::MultiplayerNetwork&, const std::string& e) { errors.push_back(e); });
  w.network->NewMatchProcessing.AddFunction(&processing, [&](velmorra::MultiplayerNetwork&, GameNetworkMatch&) { ++processing; });
  engine::LogCapture log;
  w.network->NotifyErrorRaised("");
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_TRUE(errors.empty());
  w.network->NotifyErrorRaised("no network");
  EXPECT_EQ(errors, std::vector<std::string>{"no network"});
  EXPECT_TRUE(log.Contains("GameNetwork.NotifyErrorRaised() error = no network"));
  // The earlier error line has to go, because the next checks count the lines and read them by
  // index.
  log.Clear();
  w.network->NotifyNewMatchProcessing();
  w.network->NotifyNewMatchFound();
  // This is an ASSERT because the two lines below index into the list.
  ASSERT_EQ(log.Lines().size(), 2u);
  EXPECT_EQ(log.Lines()[0].text, "GameNetwork.NotifyNewMatchProcessing() - new match is null");
  EXPECT_EQ(log.Lines()[1].text, "GameNetwork.NotifyNewMatchFound() - new match is null");
  EXPECT_EQ(processing, 0);
  // The one listed match comes from MatchWorld itself, so the count shows that neither notice
  // added or removed anything.
  EXPECT_EQ(w.network->AvailableMatches().size(), 1u);
  // The passive service makes no matches: an unknown identifier lists nothing.
  EXPECT_EQ(w.network->GetMatch("unknown"), nullptr);
  EXPECT_EQ(w.network->GetMatch(""), nullptr);
  EXPECT_EQ(w.network->AvailableMatches().size(), 1u);
  // The handlers capture locals declared after the world, which are destroyed before it.
  // Unsubscribing here keeps the network from holding references to dead variables.
  w.network->ErrorRaised.RemoveAll(&errors);
  w.network->NewMatchProcessing.RemoveAll(&processing);
}

// A device with the real back-end on an in-memory hub.
struct ServiceDevice {
  // Members are built in declaration order, so the folder must precede the devices that take its
  // path. Destruction runs backwards: the world goes first and the folder last.
  servicetest::ScratchFolder folder;
  servicetest::Devices devices{servicetest::ServiceKind::InMemoryHub, folder.Path()};
  engine::World world{DataOptions()};
  velmorra::GameServiceNetwork* network = nullptr;

  // A non-empty signInError makes this device's sign-in fail; with the default, the tests below
  // expect it to succeed.
  explicit ServiceDevice(std::string signInError = {}) {
    engine::DeviceServices::Of(world).gameService = devices.Connect("Ann", std::move(signInError));
    engine::WorldScope scope(world);
    network = world.CreateObject("GameNetwork")->AddComponent<velmorra::GameServiceNetwork>();
    network->SetProgression(std::make_shared<TestProgression>());
  }
  // Requests are answered only as the world is stepped, so callers settle after each one. The loop
  // gives up after 200 frames without reporting it, which is why the tests assert the outcome
  // afterwards. It opens no WorldScope and relies on the caller's.
  void Settle() {
    for (int frame = 0; frame < 200 && network->HasPendingRequests(); ++frame) world.Step();
  }
};

TEST(GameServiceBackEndTest, AFailedSignInRaisesNothing) {
  ServiceDevice device("the service is down");
  engine::WorldScope scope(device.world);
  int signedIn = 0;
  device.network->LocalPlayerAuthenticated.AddFunction(&signedIn, [&](velmorra::GameNetwork&) { ++signedIn; });
  engine::LogCapture log;
  device.network->AuthenticateLocalPlayer();
  device.Settle();
  EXPECT_TRUE(log.Contains("GameNetwork.PlayGamesAuthenticationFailed()"));
  EXPECT_FALSE(device.network->IsLocalPlayerAuthenticated());
  EXPECT_EQ(signedIn, 0);
  // Match-making while signed out does nothing.
  device.network->FindNewMatch();
  // There is no Settle in between on purpose: the request must not even have been queued, whatever
  // its answer would have been.
  EXPECT_FALSE(device.network->HasPendingRequests());
  device.network->LocalPlayerAuthenticated.RemoveAll(&signedIn);
}

TEST(GameServiceBackEndTest, ReloadsKeepOneParticipantPerPlayerAndAnOpenSeatHasNoRemote) {
  ServiceDevice device;
  engine::WorldScope scope(device.world);
  device.network->AuthenticateLocalPlayer();
  device.Settle();
  ASSERT_TRUE(device.network->IsLocalPlayerAuthenticated());
  device.network->FindNewMatch();
  device.Settle();
  ASSERT_EQ(device.network->AvailableMatches().size(), 1u);
  // Two reloads make a merge error visible: if each one appended what it loaded, one match would
  // become three entries, and its single participant could multiply in the same way.
  device.network->LoadAvailableMatches();
  device.Settle();
  device.network->LoadAvailableMatches();
  device.Settle();
  ASSERT_EQ(device.network->AvailableMatches().size(), 1u);
  // The reference is taken after the last reload, so the checks below look at the object that is
  // listed now.
  GameNetworkMatch& match = *device.network->AvailableMatches()[0];
  EXPECT_EQ(match.Participants().size(), 1u);
  EXPECT_NE(match.LocalParticipant(), nullptr);
  EXPECT_EQ(match.RemoteParticipant(), nullptr);
  EXPECT_EQ(match.CurrentParticipant(), match.LocalParticipant()) << "the first turn is the creator's";
  EXPECT_EQ(match.CurrentPhase(), MatchPhase::Build);
  // The comparison is by address: after the reloads the new match is still the listed object, not
  // a stale copy.
  EXPECT_EQ(device.network->NewMatch(), &match);
}

// Signing in pushes the trackers to the service: every leaderboard's score and every completed
// achievement, each once, logged before the sign-in is announced; signed out, nothing is sent.
TEST(GameServiceBackEndTest, SigningInSendsTheLeaderboardScoresAndOnlyCompletedAchievements) {
  ServiceDevice device;
  engine::WorldScope scope(device.world);
  // The cast is unchecked and holds only while Devices::Connect returns a LocalGameServiceClient.
  // The test needs that type for its record of submitted scores and unlocks.
  auto* client = static_cast<engine::LocalGameServiceClient*>(engine::DeviceServices::Of(device.world).gameService.get());
  // Before the sign-in the same pushes go nowhere.
  if (auto* leaderboards = velmorra::LeaderboardCenter::DefaultCenter()) {
    for (velmorra::LeaderboardController* board : leaderboards->Leaderboards()) device.network->SyncLeaderboardScore(board);
  }
  EXPECT_TRUE(client->ScoreSubmissions().empty());
  engine::LogCapture log;
  device.network->AuthenticateLocalPlayer();
  device.Settle();
  ASSERT_TRUE(device.network->IsLocalPlayerAuthenticated());
  // A score of 0 is expected too: a board is pushed even when nothing has been won. Comparing the
  // whole vector also catches a second submission of the same score.
  const std::vector<engine::ScoreSubmission> expected{{"CgkIw8SrqcUUEAIQBg", 0}};
  EXPECT_EQ(client->ScoreSubmissions(), expected);
  EXPECT_TRUE(client->AchievementUnlocks().empty()) << "a fresh account has completed nothing";
  EXPECT_EQ(log.Count("GameNetwork.SyncLeaderboardScore() Multiplayer Wins: 0"), 1);
  EXPECT_EQ(log.Count(".SyncAchievementCompletion()"), 0);
  const std::string text = log.Text();
  const auto sync = text.find(".SyncLeaderboardScore()");
  const auto notified = text.find("GameNetwork.NotifyLocalPlayerAuthenticated()");
  // find returns npos, the largest value, for missing text. Without this check a missing push
  // would satisfy the order comparison below.
  ASSERT_NE(sync, std::string::npos);
  ASSERT_NE(notified, std::string::npos);
  // A smaller offset in the joined log text means an earlier line.
  EXPECT_LT(notified, sync) << "the notice is logged first, then the trackers are pushed";
}

}  // namespace
}  // namespace mptest

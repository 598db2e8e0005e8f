// A whole head-to-head match between two worlds through the game service: on the in-memory hub,
// and on the file-backed store with each world holding its own store client on one folder.
// Each world has the real service back-end; the turns are what the head-to-head templates do
// (store the turret, record the results, end the turn), and closing the results finishes the
// match and pays its valor once the service confirmed the finish.

#include "tests/multiplayer/MatchTestSupport.h"
#include "tests/services/ServiceTestSupport.h"

#include "engine/core/Log.h"
#include "engine/services/DeviceServices.h"
#include "multiplayer/network/GameServiceNetwork.h"

#include <functional>

namespace mptest {
namespace {

using servicetest::Devices;
using servicetest::ScratchFolder;
using servicetest::ServiceKind;
using velmorra::GameNetworkParticipant;
using velmorra::GameServiceNetwork;
using Outcome = GameNetworkParticipant::MatchOutcome;

// One device: a world with the service back-end, its client and its progression.
struct Device {
  engine::World world{DataOptions()};
  GameServiceNetwork* network = nullptr;
  std::shared_ptr<TestProgression> progression = std::make_shared<TestProgression>();
  std::vector<std::string> errors;
  int paid = 0;  // valor paid out by closing finished matches' results
  int payments = 0;

  Device(Devices& devices, const std::string& name) {
    engine::DeviceServices::Of(world).gameService = devices.Connect(name);
    engine::WorldScope scope(world);
    network = world.CreateObject("GameNetwork")->AddComponent<GameServiceNetwork>();
    network->SetProgression(progression);
    network->ErrorRaised.AddFunction(this, [this](velmorra::MultiplayerNetwork&, const std::string& e) { errors.push_back(e); });
  }
  ~Device() {
    if (network) network->ErrorRaised.RemoveAll(this);
  }
  void Do(const std::function<void()>& act) {
    engine::WorldScope scope(world);
    act();
  }
  GameNetworkMatch* Match() {
    return network->AvailableMatches().empty() ? nullptr : network->AvailableMatches().front().get();
  }
  // What the multiplayer screens do when the player closes a finished match's results.
  void CloseResults() {
    Do([&] {
      GameNetworkMatch* match = Match();
      ASSERT_NE(match, nullptr);
      match->FinishConfirmed.AddFunction(this, [this](GameNetworkMatch& m) {
        paid += m.GetTotalValor(m.LocalParticipant());
        ++payments;
      });
      match->Remove();
    });
  }
};

class ServiceMatchTest : public ::testing::TestWithParam<ServiceKind> {
 protected:
  ScratchFolder folder_;
  Devices devices_{GetParam(), folder_.Path()};
  Device a_{devices_, "Ann"};
  Device b_{devices_, "Ben"};

  // Steps both worlds until the condition holds (at most a few seconds of frames).
  bool Until(const std::function<bool()>& done) {
    for (int frame = 0; frame < 600; ++frame) {
      if (done()) return true;
      a_.world.Step();
      b_.world.Step();
    }
    return done();
  }
  bool Settled() { return Until([&] { return !a_.network->HasPendingRequests() && !b_.network->HasPendingRequests(); }); }
  bool LocalTurn(Device& d) {
    return Until([&] {
      GameNetworkMatch* m = d.Match();
      return m && m->CurrentParticipant() && m->CurrentParticipant() == m->LocalParticipant();
    });
  }

  void SignIn(Device& d) {
    d.Do([&] { d.network->AuthenticateLocalPlayer(); });
    ASSERT_TRUE(Until([&] { return d.network->IsLocalPlayerAuthenticated(); }));
  }
  void MakeMatch(Device& d) {
    d.Do([&] { d.network->FindNewMatch(); });
    ASSERT_TRUE(Until([&] { return d.network->NewMatch() != nullptr && !d.network->HasPendingRequests(); }));
  }
  void Build(Device& d, GameNetworkMatchTurret turret) {
    d.Do([&] {
      GameNetworkMatch* m = d.Match();
      m->SetTurret(m->LocalParticipant(), std::move(turret));
      m->EndTurn();
    });
    ASSERT_TRUE(Settled());
  }
  void Fight(Device& d, GameNetworkBattleResult local, GameNetworkBattleResult remote) {
    ASSERT_TRUE(LocalTurn(d));
    d.Do([&] {
      GameNetworkMatch* m = d.Match();
      ASSERT_EQ(m->CurrentPhase(), MatchPhase::Battle);
      m->AddBattleResult(m->LocalParticipant(), local);
      m->AddBattleResult(m->RemoteParticipant(), remote);
      m->EndTurn();
    });
    ASSERT_TRUE(Settled());
  }
  // Both players built; it is A's battle turn.
  void UpToTheBattle() {
    SignIn(a_);
    SignIn(b_);
    MakeMatch(a_);
    Build(a_, Turret(5));
    MakeMatch(b_);
    ASSERT_EQ(b_.Match()->MatchIdentifier(), a_.Match()->MatchIdentifier()) << "Ben joined Ann's match";
    Build(b_, Turret(6, "Gate"));
    ASSERT_TRUE(LocalTurn(a_));
  }
};

TEST_P(ServiceMatchTest, WholeMatchBetweenTwoWorlds) {
  ASSERT_NO_FATAL_FAILURE(UpToTheBattle());
  EXPECT_EQ(a_.Match()->CurrentPhase(), MatchPhase::Battle);
  Fight(a_, Won(35, true), Lost(10, false));
  Fight(b_, Lost(8, true), Won(25, false));
  EXPECT_EQ(b_.Match()->CurrentPhase(), MatchPhase::Result);
  ASSERT_TRUE(Until([&] { return a_.Match()->CurrentPhase() == MatchPhase::Result; }));

  // Ann's device read the result without computing outcomes; finishing computes them first.
  const std::shared_ptr<GameNetworkMatch> annMatch = a_.network->AvailableMatches().front();
  const std::shared_ptr<GameNetworkMatch> benMatch = b_.network->AvailableMatches().front();
  EXPECT_EQ(annMatch->LocalParticipant()->Outcome(), Outcome::None);

  a_.CloseResults();
  b_.CloseResults();
  ASSERT_TRUE(Until([&] { return a_.payments == 1 && b_.payments == 1; }));
  // The outcome table: Ann won both battles, Ben lost both.
  for (GameNetworkMatch* m : {annMatch.get(), benMatch.get()}) {
    EXPECT_EQ(m->GetParticipant(a_.network->LocalPlayer()->Identifier())->Outcome(), Outcome::Won);
    EXPECT_EQ(m->GetParticipant(b_.network->LocalPlayer()->Identifier())->Outcome(), Outcome::Lost);
  }
  EXPECT_EQ(a_.paid, 35 + 25);
  EXPECT_EQ(b_.paid, 10 + 8);
  EXPECT_TRUE(a_.network->AvailableMatches().empty());
  EXPECT_TRUE(b_.network->AvailableMatches().empty());

  // Reloading lists nothing again and pays nothing more.
  a_.Do([&] { a_.network->LoadAvailableMatches(); });
  b_.Do([&] { b_.network->LoadAvailableMatches(); });
  ASSERT_TRUE(Settled());
  for (int frame = 0; frame < 30; ++frame) {
    a_.world.Step();
    b_.world.Step();
  }
  EXPECT_TRUE(a_.network->AvailableMatches().empty());
  EXPECT_TRUE(b_.network->AvailableMatches().empty());
  EXPECT_EQ(a_.payments, 1);
  EXPECT_EQ(b_.payments, 1);
  EXPECT_TRUE(a_.errors.empty() && b_.errors.empty());

  // The service holds both results: Ann a win, Ben a loss.
  a_.Do([&] { engine::DeviceServices::Of(a_.world).gameService->LoadMatches(); });
  std::vector<engine::GameServiceEvent> events;
  for (int i = 0; i < 100 && events.empty(); ++i) events = engine::DeviceServices::Of(a_.world).gameService->Poll();
  ASSERT_EQ(events.size(), 1u);
  ASSERT_EQ(events[0].matches.size(), 1u);
  const auto& record = events[0].matches[0];
  EXPECT_EQ(record.status, engine::MatchStatus::Complete);
  for (const auto& seat : record.participants) {
    EXPECT_EQ(seat.status, engine::ParticipantStatus::Finished);
    EXPECT_EQ(seat.result, seat.participantId == record.localParticipantId ? engine::ParticipantResult::Win
                                                                           : engine::ParticipantResult::Loss);
  }
}

TEST_P(ServiceMatchTest, RefusedTurnIsReportedAndTheMatchReloaded) {
  ASSERT_NO_FATAL_FAILURE(UpToTheBattle());
  Fight(a_, Won(35, true), Lost(10, false));
  // Out of turn, Ann fights again: the service refuses the turn.
  a_.Do([&] {
    GameNetworkMatch* m = a_.Match();
    m->AddBattleResult(m->LocalParticipant(), Won(40, true));
    m->EndTurn();
  });
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(Until([&] { return !a_.errors.empty() && !a_.network->HasPendingRequests(); }));
  a_.Do([&] {
    GameNetworkMatch* m = a_.Match();
    ASSERT_NE(m, nullptr) << "the match stays listed";
    EXPECT_EQ(m->CurrentPhase(), MatchPhase::Battle);
    EXPECT_EQ(m->GetParticipantBattleResults(m->LocalParticipant())->size(), 1u) << "back to what the service holds";
  });
  // And the match goes on.
  Fight(b_, Lost(8, true), Won(25, false));
  ASSERT_TRUE(Until([&] { return a_.Match()->CurrentPhase() == MatchPhase::Result; }));
}

TEST_P(ServiceMatchTest, RefusedFinishKeepsTheMatchAndPaysNothing) {
  ASSERT_NO_FATAL_FAILURE(UpToTheBattle());
  Fight(a_, Won(35, true), Lost(10, false));
  Fight(b_, Lost(8, true), Won(25, false));
  ASSERT_TRUE(Until([&] { return a_.Match()->CurrentPhase() == MatchPhase::Result; }));
  // Ben leaves before Ann closed her results; her finish is refused.
  b_.Do([&] { engine::DeviceServices::Of(b_.world).gameService->Leave(b_.Match()->MatchIdentifier()); });
  ASSERT_TRUE(Until([&] { return !b_.network->HasPendingRequests(); }));
  for (int frame = 0; frame < 10; ++frame) b_.world.Step();
  engine::LogCapture log;
  a_.CloseResults();
  ASSERT_TRUE(Until([&] { return !a_.errors.empty(); }));
  ASSERT_TRUE(Settled());
  EXPECT_EQ(a_.payments, 0);
  EXPECT_EQ(a_.network->AvailableMatches().size(), 1u) << "a refused finish keeps the match listed";
  EXPECT_FALSE(log.Contains(".HandleDelete()")) << "and never cancels it";
  EXPECT_NE(a_.errors[0].find("canceled"), std::string::npos) << a_.errors[0];
}

TEST_P(ServiceMatchTest, JoiningAMatchWithUnreadableDataReportsAnError) {
  SignIn(a_);
  SignIn(b_);
  // Ann's first turn carries bytes that are no match state.
  auto& annClient = *engine::DeviceServices::Of(a_.world).gameService;
  annClient.AutoMatch();
  std::vector<engine::GameServiceEvent> made;
  for (int i = 0; i < 100 && made.empty(); ++i) made = annClient.Poll();
  ASSERT_EQ(made.size(), 1u);
  annClient.TakeTurn(made[0].match->matchId, Bytes(R"({"CurrentPhase":2,"hash":"1"})"), "");
  for (int i = 0; i < 10; ++i) annClient.Poll();
  b_.Do([&] { b_.network->FindNewMatch(); });
  ASSERT_TRUE(Until([&] { return !b_.errors.empty(); }));
  ASSERT_TRUE(Settled());
  EXPECT_TRUE(b_.network->AvailableMatches().empty());
  EXPECT_EQ(b_.network->NewMatch(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Services, ServiceMatchTest,
                         ::testing::Values(ServiceKind::InMemoryHub, ServiceKind::FileStore),
                         [](const ::testing::TestParamInfo<ServiceKind>& info) { return servicetest::KindName(info.param); });

}  // namespace
}  // namespace mptest

// Two worlds in one process are two devices: each holds its own service client in its device
// services, a component polls it every frame, and the two play one match to its end.

#include "tests/services/ServiceTestSupport.h"

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/services/DeviceServices.h"
#include "tests/support/CallLog.h"

namespace servicetest {
namespace {

using engine::GameServiceEvent;
using engine::GameServiceEventKind;
using engine::MatchRecord;
using testsupport::CallLog;

// Plays a match of `turnsEach` turns per side: each turn appends its label and number to the
// match data; the player on turn after the last one finishes, and the other finishes when it
// hears of that. Every event it gets is written to the log as "<label>:<kind>".
class TurnPlayer : public engine::Component {
 public:
  static void Reflect(engine::TypeBuilder<TurnPlayer>& type) { type.Method("FindMatch", &TurnPlayer::FindMatch); }

  std::string label;
  bool startsTheMatch = false;
  int turnsEach = 3;
  CallLog* log = nullptr;
  std::optional<MatchRecord> last;

  void FindMatch() { Client().AutoMatch(); }

 protected:
  void OnStart() override { Client().SignIn(); }
  void OnUpdate() override {
    for (const GameServiceEvent& event : Client().Poll()) Handle(event);
  }

 private:
  engine::GameServiceClient& Client() { return *engine::DeviceServices::Of(GetWorld()).gameService; }

  void Handle(const GameServiceEvent& event) {
    log->Add(label + ":" + std::string(engine::ToString(event.kind)));
    if (!event.succeeded) {
      log->Add(label + ":error(" + event.error + ")");
      return;
    }
    if (event.kind == GameServiceEventKind::SignedIn) {
      // The joining player looks for a match a little later, once the first turn was passed on.
      if (startsTheMatch) {
        Client().AutoMatch();
      } else {
        Invoke("FindMatch", 0.5f);
      }
      return;
    }
    if (event.match) Play(*event.match);
  }

  void Play(const MatchRecord& match) {
    last = match;
    if (match.status == engine::MatchStatus::Complete) {
      if (match.LocalParticipant()->status == engine::ParticipantStatus::Joined) {
        Client().Finish(match.matchId, match.data, std::vector<engine::ParticipantOutcome>{});
      }
      return;
    }
    if (!match.IsLocalTurn()) return;
    const std::string data = Text(match.data);
    const int turns = data.empty() ? 0 : static_cast<int>(std::count(data.begin(), data.end(), ' ')) + 1;
    if (turns == 2 * turnsEach) {
      Client().Finish(match.matchId, match.data, std::vector<engine::ParticipantOutcome>{});
      return;
    }
    std::string other;
    for (const auto& seat : match.participants) {
      if (seat.participantId != match.localParticipantId) other = seat.participantId;
    }
    const std::string next = data + (data.empty() ? "" : " ") + label + std::to_string(turns / 2 + 1);
    Client().TakeTurn(match.matchId, Bytes(next), other);
  }
};

static engine::Registration<TurnPlayer> turnPlayerRegistration("TurnPlayer");

class TwoWorldsTest : public ::testing::TestWithParam<ServiceKind> {
 protected:
  ScratchFolder folder_;
  Devices devices_{GetParam(), folder_.Path()};
  CallLog logA_, logB_;
  engine::World worldA_{{}};
  engine::World worldB_{{}};

  TurnPlayer* Seat(engine::World& world, const std::string& label, bool starts, CallLog& log) {
    engine::DeviceServices::Of(world).gameService = devices_.Connect(label == "A" ? "Ann" : "Ben");
    engine::WorldScope scope(world);
    auto* player = world.CreateObject("Player")->AddComponent<TurnPlayer>();
    player->label = label;
    player->startsTheMatch = starts;
    player->log = &log;
    return player;
  }
};

TEST_P(TwoWorldsTest, PlayOneMatchToItsEnd) {
  TurnPlayer* a = Seat(worldA_, "A", true, logA_);
  TurnPlayer* b = Seat(worldB_, "B", false, logB_);
  const auto finished = [](TurnPlayer* p) {
    return p->last && p->last->status == engine::MatchStatus::Complete &&
           p->last->LocalParticipant()->status == engine::ParticipantStatus::Finished;
  };
  for (int frame = 0; frame < 600 && !(finished(a) && finished(b)); ++frame) {
    worldA_.Step();
    worldB_.Step();
  }
  ASSERT_TRUE(finished(a) && finished(b)) << logA_.text << "\n" << logB_.text;
  EXPECT_EQ(Text(b->last->data), "A1 B1 A2 B2 A3 B3");
  EXPECT_EQ(a->last->matchId, b->last->matchId);
  EXPECT_EQ(logA_.Take(),
            "A:SignedIn A:MatchMade A:TurnTaken "              // A1, the turn goes to auto-matching
            "A:MatchChanged A:MatchChanged A:TurnTaken "      // Ben joined; B1 came; A2
            "A:MatchChanged A:TurnTaken A:MatchChanged "      // B2; A3; B3
            "A:MatchFinished A:MatchChanged");                // Ann finishes; Ben finished too
  EXPECT_EQ(logB_.Take(),
            "B:SignedIn B:MatchMade B:TurnTaken B:MatchChanged B:TurnTaken B:MatchChanged B:TurnTaken B:MatchChanged "
            "B:MatchFinished");
}

INSTANTIATE_TEST_SUITE_P(Services, TwoWorldsTest, ::testing::Values(ServiceKind::InMemoryHub, ServiceKind::FileStore),
                         [](const ::testing::TestParamInfo<ServiceKind>& info) { return KindName(info.param); });

}  // namespace
}  // namespace servicetest

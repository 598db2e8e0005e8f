#pragma once
// What the service tests share: a scratch folder per test, the two stand-in services behind
// one factory (so every match test runs on both), and a readable text of service events.

#include "engine/services/FileGameService.h"
#include "engine/services/InMemoryGameService.h"
#include "tests/support/Files.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace servicetest {

namespace fs = std::filesystem;

/// A folder of its own for one test, removed afterwards.
class ScratchFolder : public testsupport::ScratchFolder {
 public:
  ScratchFolder() : testsupport::ScratchFolder("velmorra-services") {}
};

/// Which stand-in a test runs on.
enum class ServiceKind { InMemoryHub, FileStore };

inline std::string KindName(ServiceKind kind) { return kind == ServiceKind::InMemoryHub ? "InMemoryHub" : "FileStore"; }
/// How the test list prints a kind.
inline std::ostream& operator<<(std::ostream& out, ServiceKind kind) { return out << KindName(kind); }

/// Makes devices (clients) of one service: all on one hub, or all on one store folder, each
/// with its own profile.
class Devices {
 public:
  Devices(ServiceKind kind, fs::path folder) : kind_(kind), folder_(std::move(folder)) {
    if (kind_ == ServiceKind::InMemoryHub) hub_ = engine::InMemoryGameServiceHub::Create();
  }

  std::unique_ptr<engine::LocalGameServiceClient> Connect(const std::string& name, std::string signInError = {}) {
    engine::GameServiceAccount account{name, std::move(signInError)};
    if (kind_ == ServiceKind::InMemoryHub) return hub_->Connect(std::move(account));
    engine::FileGameServiceOptions options;
    options.storeFolder = StoreFolder();
    options.playerFile = folder_ / name / "game-service-player.json";
    options.account = std::move(account);
    options.lockTimeout = std::chrono::milliseconds(100);
    return std::make_unique<engine::FileGameServiceClient>(std::move(options));
  }

  fs::path StoreFolder() const { return folder_ / "store"; }

 private:
  ServiceKind kind_;
  fs::path folder_;
  std::shared_ptr<engine::InMemoryGameServiceHub> hub_;
};

inline std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }
inline std::string Text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

/// The name of a seat's player, "nobody" for an empty id.
inline std::string SeatName(const engine::MatchRecord& match, const std::string& participantId) {
  if (participantId.empty()) return "nobody";
  const engine::ParticipantRecord* seat = match.FindParticipant(participantId);
  return seat != nullptr ? seat->player.displayName : "?";
}

/// "Active turn=Bob data='x' seats=Alice:Joined,Bob:Joined rev=3".
inline std::string Describe(const engine::MatchRecord& match) {
  std::string seats;
  for (const auto& seat : match.participants) {
    if (!seats.empty()) seats += ',';
    seats += seat.player.displayName + ":" + std::string(engine::ToString(seat.status));
    if (seat.result != engine::ParticipantResult::None) seats += ":" + std::string(engine::ToString(seat.result));
  }
  return std::string(engine::ToString(match.status)) + " turn=" + SeatName(match, match.pendingParticipantId) +
         " data='" + Text(match.data) + "' seats=" + seats + " rev=" + std::to_string(match.revision);
}

/// "TurnTaken ok: Active turn=Bob ..." or "TurnTaken failed: <error>".
inline std::string Describe(const engine::GameServiceEvent& event) {
  std::string text(engine::ToString(event.kind));
  if (!event.succeeded) return text + " failed: " + event.error;
  text += " ok";
  if (event.player) text += ": " + event.player->displayName;
  if (event.match) text += ": " + Describe(*event.match);
  for (const auto& match : event.matches) text += " [" + Describe(match) + "]";
  return text;
}

/// Every event of one Poll, described, separated by " | ".
inline std::string PollText(engine::GameServiceClient& client) {
  std::string text;
  for (const auto& event : client.Poll()) {
    if (!text.empty()) text += " | ";
    text += Describe(event);
  }
  return text;
}

/// The answer to one request, after polling; fails the test when Poll does not bring exactly
/// that one event.
inline engine::GameServiceEvent AnswerOf(engine::GameServiceClient& client, engine::RequestId request) {
  auto events = client.Poll();
  EXPECT_EQ(events.size(), 1u) << "expected only the answer to request " << request;
  for (auto& event : events) {
    if (event.request == request) return event;
  }
  ADD_FAILURE() << "no answer to request " << request;
  return {};
}

inline void SignIn(engine::GameServiceClient& client) {
  const auto answer = AnswerOf(client, client.SignIn());
  ASSERT_TRUE(answer.succeeded) << answer.error;
  ASSERT_TRUE(client.IsSignedIn());
}

/// Alice's match that Bob joined: her first turn ("built A") went to auto-matching, Bob took
/// the second seat and it is his turn; both devices have taken every event so far.
struct JoinedMatch {
  std::unique_ptr<engine::LocalGameServiceClient> alice, bob;
  std::string id, alicePid, bobPid;
};

inline JoinedMatch StartJoinedMatch(Devices& devices) {
  JoinedMatch match{devices.Connect("Alice"), devices.Connect("Bob"), {}, {}, {}};
  SignIn(*match.alice);
  SignIn(*match.bob);
  match.id = AnswerOf(*match.alice, match.alice->AutoMatch()).match->matchId;
  AnswerOf(*match.alice, match.alice->TakeTurn(match.id, Bytes("built A"), ""));
  const auto joined = AnswerOf(*match.bob, match.bob->AutoMatch());
  match.alicePid = joined.match->participants[0].participantId;
  match.bobPid = joined.match->localParticipantId;
  match.alice->Poll();
  return match;
}

}  // namespace servicetest

#pragma once
/// The back-end of the game network service over the world's game service client
/// (engine/services/GameService.h, installed in the world's device services): the service
/// itself, its matches, their participants and players. Requests are answered by later
/// events, which the service reads from the client once per frame (Poll); each answer goes to
/// the request that asked for it.
///
/// Decisions the back-end keeps:
/// - an accepted turn sets the match up from the service's record; a refused turn reports the
///   service's error through ErrorRaised and reloads the match list, so the match returns to
///   what the service holds;
/// - a finish is confirmed by the service before the match leaves the list (FinishConfirmed);
///   a refused finish reports the error, keeps the match listed and never cancels it;
/// - change notices of matches that are over and not listed create no match;
/// - match-making whose match cannot be read reports an error instead of waiting.

#include "multiplayer/network/MultiplayerNetwork.h"

#include "engine/services/GameService.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmorra {

class GameServiceNetwork;

/// A player of the game service; made with an identifier only.
class GameServicePlayer : public GameNetworkPlayer {
 public:
  /// The service's record of the player; setting it copies name and identifier.
  const std::optional<engine::PlayerInfo>& Player() const { return player_; }
  void SetPlayer(engine::PlayerInfo player);
  void SetupInfo() override;

 private:
  std::optional<engine::PlayerInfo> player_;
};

/// A seat of a match of the game service.
class GameServiceParticipant : public GameNetworkParticipant {
 public:
  explicit GameServiceParticipant(GameServiceNetwork* network) : network_(network) {}

  const std::optional<engine::ParticipantRecord>& Participant() const { return participant_; }
  /// Takes the service's record of the seat and sets the participant up from it.
  void SetParticipant(engine::ParticipantRecord record);
  /// The result EndMatch made.
  const std::optional<engine::ParticipantOutcome>& ParticipantResult() const { return participantResult_; }

  /// The seat's identifier of the record.
  std::string ParticipantIdentifier() const override;
  /// The record's display name of the player.
  std::string ParticipantName() const override;
  void SetupInfo() override;
  void EndMatch() override;

  /// The service's result for each outcome.
  static engine::ParticipantResult ResultOf(MatchOutcome outcome);

 private:
  GameServiceNetwork* network_;
  std::optional<engine::ParticipantRecord> participant_;
  std::optional<engine::ParticipantOutcome> participantResult_;
};

/// A match of the game service.
class GameServiceMatch : public GameNetworkMatch {
 public:
  explicit GameServiceMatch(GameServiceNetwork* network);

  const std::optional<engine::MatchRecord>& Match() const { return match_; }
  /// Takes the service's record of the match and sets the match up from it. False when the
  /// record's data was refused (the match then deleted itself).
  bool SetMatch(engine::MatchRecord record);

 protected:
  void SetupInfo() override;
  void HandleSetCurrent() override {}
  void HandleEndTurn() override;
  void HandleEndMatch() override;
  void HandleRemoval() override;
  void HandleDelete() override;
  std::vector<std::pair<std::string, std::string>> Seats() const override;

 private:
  friend class GameServiceNetwork;
  bool SetupRecord();
  void SetupParticipant(const engine::ParticipantRecord& record);
  GameServiceNetwork* ServiceNetwork() const;

  std::optional<engine::MatchRecord> match_;
};

/// The game network service over the game service client.
class GameServiceNetwork : public MultiplayerNetwork {
 public:
  /// The world's client; null while none is installed.
  engine::GameServiceClient* Client() const;

  std::shared_ptr<GameNetworkPlayer> LoadLocalPlayer() override;
  void AuthenticateLocalPlayer() override;
  void LoadAvailableMatches() override;
  std::shared_ptr<GameNetworkPlayer> LoadPlayer(std::string_view identifier) override;
  std::shared_ptr<GameNetworkMatch> LoadMatch(std::string_view identifier) override;
  void FindNewMatch() override;
  void BeginListeningToMatchControlEvents() override { listeningToMatches_ = true; }
  void EndListeningToMatchControlEvents() override { listeningToMatches_ = false; }
  /// Unlocks the tracker's achievement on the service while signed in.
  void SyncAchievementCompletion(AchievementController* achievement) override;
  /// Submits the tracker's score while signed in.
  void SyncLeaderboardScore(LeaderboardController* leaderboard) override;
  void ShowAchievementsView() override;
  void ShowLeaderboardsView() override;

  /// Handles every answer and notice the client has for this frame.
  void Poll();
  /// True while a request of this service waits for its answer.
  bool HasPendingRequests() const { return !pending_.empty(); }

  static void Reflect(engine::TypeBuilder<GameServiceNetwork>& type);

 protected:
  void OnUpdate() override { Poll(); }

 private:
  friend class GameServiceMatch;

  enum class RequestKind { SignIn, LoadMatches, LoadAfterMatchMaking, MatchMaking, Turn, Finish, Cancel };
  struct Pending {
    RequestKind kind;
    std::string matchId;
  };

  void Ask(engine::RequestId request, RequestKind kind, std::string matchId = {});
  void Handle(const engine::GameServiceEvent& event);
  void Answer(const Pending& pending, const engine::GameServiceEvent& event);
  void SetupMatchList(const std::vector<engine::MatchRecord>& records);
  /// The listed or new match set up from the record; null when the record is left out or
  /// its data was refused.
  GameServiceMatch* SetupMatch(const engine::MatchRecord& record);
  bool IsOverForLocalPlayer(const engine::MatchRecord& record) const;
  void TakeTurn(GameServiceMatch& match, std::string_view nextParticipantId);
  void Finish(GameServiceMatch& match, const std::vector<engine::ParticipantOutcome>& results);
  void Cancel(GameServiceMatch& match);

  std::map<engine::RequestId, Pending> pending_;
  bool listeningToMatches_ = false;
};

}  // namespace velmorra

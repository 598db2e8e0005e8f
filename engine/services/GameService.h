#pragma once
/// The online game service as the game sees it: sign-in and the local player, two-player
/// turn-based matches made by auto-matching, achievements, leaderboards and the service's own
/// screens. `GameServiceClient` is the interface; the engine has two stand-ins of its own
/// (an in-memory hub for tests, a file-backed store for two processes on one machine), and a
/// client of a real service would be a third implementation.
///
/// How answers arrive. Every request that the service answers returns a `RequestId` at once
/// and changes nothing the caller can see yet; its answer is one `GameServiceEvent`, returned
/// by a later `Poll()`. The owner calls `Poll()` once per frame (or on a timer): answers come
/// first, in the order the requests were made, then one `MatchChanged` per match that another
/// device changed since this client last saw it, in the order the matches were created. Nothing
/// is ever delivered from inside the call that asked, so an owner can make requests from any
/// handler. Failed requests carry the service's error text.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Identifies a request in its answer; numbered from 1 per client, never reused.
using RequestId = std::uint64_t;

/// The largest match data a turn may carry, in bytes.
inline constexpr std::size_t kMaxMatchDataBytes = 128 * 1024;

/// A player of the service.
struct PlayerInfo {
  /// The service's identifier of the player (stable across runs).
  std::string id;
  /// The name the service shows for the player.
  std::string displayName;

  bool operator==(const PlayerInfo&) const = default;
};

/// Where a match stands on the service. The stand-ins never expire or delete a match.
enum class MatchStatus {
  /// The creator's seat is taken and the second seat waits for auto-matching.
  AutoMatching,
  /// Both seats are taken and turns go back and forth.
  Active,
  /// A participant finished the match; the others may still finish it for themselves.
  Complete,
  /// A participant cancelled or left the match; nothing more can be done with it.
  Canceled,
};

/// Where one participant stands in a match.
enum class ParticipantStatus {
  /// Playing: may take turns, finish, cancel or leave.
  Joined,
  /// Has finished the match.
  Finished,
  /// Left the match before it was over.
  Left,
};

/// A participant's result, given when the match is finished.
enum class ParticipantResult { None, Win, Loss, Tie, Disconnect };

/// One seat of a match that a player took.
struct ParticipantRecord {
  /// The service's identifier of this seat (one per player and match).
  std::string participantId;
  PlayerInfo player;
  ParticipantStatus status = ParticipantStatus::Joined;
  /// None until a finish gave this participant a result.
  ParticipantResult result = ParticipantResult::None;

  bool operator==(const ParticipantRecord&) const = default;
};

/// A match as the service reports it to one client.
struct MatchRecord {
  /// The service's identifier of the match.
  std::string matchId;
  MatchStatus status = MatchStatus::AutoMatching;
  /// The bytes of the last turn or finish; empty for a match in which no turn was taken yet.
  std::vector<std::uint8_t> data;
  /// The seats taken so far, in the order they were taken (one while auto-matching, then two).
  std::vector<ParticipantRecord> participants;
  /// The participant whose turn it is; empty while the turn waits for auto-matching to fill
  /// the second seat, and whenever the match is over.
  std::string pendingParticipantId;
  /// This client's own seat in the match (empty when the local player has none).
  std::string localParticipantId;
  /// Grows by one with every change of the match on the service.
  std::uint64_t revision = 0;

  /// The seat with that participant id, or null.
  const ParticipantRecord* FindParticipant(std::string_view participantId) const;
  /// The local player's seat, or null.
  const ParticipantRecord* LocalParticipant() const { return FindParticipant(localParticipantId); }
  /// True when it is the local player's turn.
  bool IsLocalTurn() const { return !localParticipantId.empty() && pendingParticipantId == localParticipantId; }

  bool operator==(const MatchRecord&) const = default;
};

/// The result a finishing participant gives for one seat.
struct ParticipantOutcome {
  std::string participantId;
  ParticipantResult result = ParticipantResult::None;
};

/// What an event reports.
enum class GameServiceEventKind {
  /// The answer to SignIn: `player` on success.
  SignedIn,
  /// The answer to LoadMatches: `matches`.
  MatchesLoaded,
  /// The answer to AutoMatch: `match`, new or joined.
  MatchMade,
  /// The answer to TakeTurn: `match` after the turn.
  TurnTaken,
  /// The answer to Finish: `match` after the finish.
  MatchFinished,
  /// The answer to Cancel: `match` after the cancel.
  MatchCanceled,
  /// The answer to Leave: `match` after leaving.
  MatchLeft,
  /// Not an answer: another device changed `match` (request is 0).
  MatchChanged,
};

/// One answer or notice of the service, as Poll() returns it.
struct GameServiceEvent {
  GameServiceEventKind kind = GameServiceEventKind::MatchChanged;
  /// The request this answers; 0 for MatchChanged.
  RequestId request = 0;
  bool succeeded = false;
  /// The service's error text when the request failed (never empty then); empty on success.
  std::string error;
  /// SignedIn: the signed-in player.
  std::optional<PlayerInfo> player;
  /// MatchesLoaded: every match of the local player, in the order the matches were created.
  std::vector<MatchRecord> matches;
  /// The match the event is about, as it stood when the event was made (on failure: absent).
  std::optional<MatchRecord> match;
};

/// The service's own screens that the game can ask to open.
enum class ServiceScreen { Achievements, Leaderboards, MatchInbox };

/// The text of an enum value, as logs and the file store write it ("AutoMatching", "Win"...).
std::string_view ToString(MatchStatus status);
std::string_view ToString(ParticipantStatus status);
std::string_view ToString(ParticipantResult result);
std::string_view ToString(GameServiceEventKind kind);
std::string_view ToString(ServiceScreen screen);

/// The client of an online game service, one per device (per world). Single-threaded: every
/// call, Poll() included, is made on the thread that owns the client. Matches have two seats;
/// the second is filled by auto-matching. Requests made before sign-in fail with an error in
/// their answer; the fire-and-forget calls (achievements, scores, screens) are dropped with a
/// log line.
class GameServiceClient {
 public:
  virtual ~GameServiceClient() = default;

  /// Signs the local player in. Answer: SignedIn, with the player or the service's error.
  virtual RequestId SignIn() = 0;
  /// True once a successful SignedIn answer has been returned by Poll().
  virtual bool IsSignedIn() const = 0;
  /// The signed-in player; nothing before sign-in.
  virtual std::optional<PlayerInfo> LocalPlayer() const = 0;

  /// Asks for every match the local player has a seat in, whatever its status.
  /// Answer: MatchesLoaded.
  virtual RequestId LoadMatches() = 0;
  /// Joins the oldest match of another player that waits for an opponent, or creates a new
  /// match with the local player's seat taken and its first turn pending. Answer: MatchMade.
  virtual RequestId AutoMatch() = 0;
  /// Ends the local player's turn: stores `data` (at most kMaxMatchDataBytes) and gives the
  /// turn to `nextParticipantId`, a participant of the match (the local one keeps the turn);
  /// empty passes the turn to auto-matching, which only a match still waiting for its second
  /// seat allows. Answer: TurnTaken.
  virtual RequestId TakeTurn(std::string_view matchId, std::span<const std::uint8_t> data,
                             std::string_view nextParticipantId) = 0;
  /// Finishes the match for the local player with the final `data` and the given results
  /// (each for a participant of the match). Any participant who has not finished or left may
  /// finish an active or complete match, in any order; the first finish completes the match.
  /// Answer: MatchFinished.
  virtual RequestId Finish(std::string_view matchId, std::span<const std::uint8_t> data,
                           std::span<const ParticipantOutcome> results) = 0;
  /// Cancels a match that is not over yet. Answer: MatchCanceled.
  virtual RequestId Cancel(std::string_view matchId) = 0;
  /// Leaves a match that is not over yet; the match is cancelled for the other participant.
  /// Answer: MatchLeft.
  virtual RequestId Leave(std::string_view matchId) = 0;

  /// Unlocks an achievement of the service. No answer.
  virtual void UnlockAchievement(std::string_view achievementId) = 0;
  /// Submits a score to a leaderboard of the service. No answer.
  virtual void SubmitScore(std::string_view leaderboardId, std::int64_t score) = 0;
  /// Opens one of the service's own screens. No answer.
  virtual void ShowScreen(ServiceScreen screen) = 0;

  /// The answers and notices that are due, in the order described at the top of this file.
  virtual std::vector<GameServiceEvent> Poll() = 0;
};

}  // namespace engine

#pragma once
/// What the engine's two game service stand-ins share: the rules of a two-seat turn-based
/// match made by auto-matching, the queue of answers, change detection for Poll() and the
/// records of achievements, scores and screen requests. The in-memory hub and the file store
/// differ only in where the matches are kept (`MatchStorage`) and where the local player's
/// identity comes from.

#include "engine/services/GameService.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The configuration of one device's account on a stand-in service.
struct GameServiceAccount {
  /// The name other players see (1 to 64 bytes of UTF-8 without control characters;
  /// anything else is logged and replaced by "Player").
  std::string displayName = "Player";
  /// When not empty, every sign-in fails with this error text (for testing a failed sign-in).
  std::string signInError;
};

/// A match as a stand-in store keeps it: the record without a local view, and its place in
/// the store's order of creation.
struct StoredMatch {
  /// `localParticipantId` is always empty here.
  MatchRecord record;
  /// 1 for the first match of a store, then one more for each new match.
  std::uint64_t created = 0;
};

/// The matches of a store while one change holds it: read fresh under the store's lock,
/// in creation order. Entries marked changed are written when the change succeeds.
class MatchTable {
 public:
  explicit MatchTable(std::vector<StoredMatch> matches) : matches_(std::move(matches)) {}

  const std::vector<StoredMatch>& Matches() const { return matches_; }
  /// The match with that id, or null. The pointer lives until the next Add.
  StoredMatch* Find(std::string_view matchId);
  /// Adds a new match after every other (its `created` is set here) and marks it changed.
  StoredMatch& Add(MatchRecord record);
  /// Marks a match as changed: its revision grows by one and it will be written.
  void Change(StoredMatch& match);
  /// The matches marked changed, in the order they were first marked.
  std::vector<const StoredMatch*> Changed() const;

 private:
  std::vector<StoredMatch> matches_;
  std::vector<std::string> changed_;
};

/// Where a stand-in keeps its matches. Every change runs under the store's lock on fresh
/// data; reads need no lock.
class MatchStorage {
 public:
  /// Runs `change` on every match of the store and, when it returns no error, writes what it
  /// changed. Returns the error text of the change or of the store (empty on success).
  virtual std::string Update(const std::function<std::string(MatchTable&)>& change) = 0;
  /// Every readable match as the store holds it now, in creation order.
  virtual std::vector<StoredMatch> ReadAll() = 0;
  /// A fresh id (36-character GUID text) for a match, a seat or a player.
  virtual std::string NewId() = 0;

 protected:
  ~MatchStorage() = default;
};

/// A submitted leaderboard score, as a stand-in records it.
struct ScoreSubmission {
  std::string leaderboardId;
  std::int64_t score = 0;

  bool operator==(const ScoreSubmission&) const = default;
};

/// The shared part of the stand-in clients. See GameServiceClient for the contract; this
/// class adds what tests look at: the achievement unlocks, scores and screen requests it
/// recorded while signed in.
class LocalGameServiceClient : public GameServiceClient {
 public:
  RequestId SignIn() override;
  bool IsSignedIn() const override { return signedIn_; }
  std::optional<PlayerInfo> LocalPlayer() const override;
  RequestId LoadMatches() override;
  RequestId AutoMatch() override;
  RequestId TakeTurn(std::string_view matchId, std::span<const std::uint8_t> data,
                     std::string_view nextParticipantId) override;
  RequestId Finish(std::string_view matchId, std::span<const std::uint8_t> data,
                   std::span<const ParticipantOutcome> results) override;
  RequestId Cancel(std::string_view matchId) override;
  RequestId Leave(std::string_view matchId) override;
  void UnlockAchievement(std::string_view achievementId) override;
  void SubmitScore(std::string_view leaderboardId, std::int64_t score) override;
  void ShowScreen(ServiceScreen screen) override;
  std::vector<GameServiceEvent> Poll() override;

  /// Every accepted achievement unlock, in call order (a repeated unlock is listed again).
  const std::vector<std::string>& AchievementUnlocks() const { return achievementUnlocks_; }
  /// Every accepted score submission, in call order.
  const std::vector<ScoreSubmission>& ScoreSubmissions() const { return scoreSubmissions_; }
  /// Every accepted request to open a service screen, in call order.
  const std::vector<ServiceScreen>& ScreenRequests() const { return screenRequests_; }

 protected:
  explicit LocalGameServiceClient(GameServiceAccount account);

  /// Where the matches are kept.
  virtual MatchStorage& Storage() = 0;
  /// The local player's identity for a sign-in (with the account's display name), or the
  /// error text why there is none. Called once per SignIn while no sign-in failure is configured.
  virtual std::optional<PlayerInfo> ResolvePlayer(std::string& error) = 0;

  const GameServiceAccount& Account() const { return account_; }

 private:
  using MatchChange = std::function<std::string(MatchTable&, const PlayerInfo& me, StoredMatch*& changed)>;

  RequestId NextRequest() { return ++lastRequest_; }
  // Queues the (successful) answer of a new request; fill it in before queuing another.
  GameServiceEvent& Answer(GameServiceEventKind kind);
  // Queues the answer of a request that failed.
  RequestId Fail(GameServiceEventKind kind, std::string error);
  // Runs one change of a match for the signed-in player and queues its answer.
  RequestId Request(GameServiceEventKind kind, const MatchChange& change);
  // Runs a change of the match named `matchId` once the id and the player's seat check out.
  RequestId RequestOnMatch(GameServiceEventKind kind, std::string_view matchId,
                           const std::function<std::string(StoredMatch&, ParticipantRecord& me)>& change);
  MatchRecord LocalView(const MatchRecord& stored) const;
  void Saw(const MatchRecord& record);
  bool AcceptsCall(std::string_view what) const;

  GameServiceAccount account_;
  RequestId lastRequest_ = 0;
  std::vector<GameServiceEvent> answers_;
  bool signedIn_ = false;
  std::optional<PlayerInfo> player_;
  // The revision of each match of the local player that this client has reported or
  // answered with; a higher one in the store is a change by another device.
  std::map<std::string, std::uint64_t, std::less<>> seenRevisions_;
  std::vector<std::string> achievementUnlocks_;
  std::vector<ScoreSubmission> scoreSubmissions_;
  std::vector<ServiceScreen> screenRequests_;
};

/// True for 1 to 64 bytes of UTF-8 without control characters: a name a stand-in shows.
bool IsValidDisplayName(std::string_view name);

/// A short, printable form of outside text for error messages and log lines.
std::string QuoteForLog(std::string_view text);

}  // namespace engine

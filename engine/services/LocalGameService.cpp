/*
 * Applies the rules of a two-seat match to the storage a derived client supplies and queues an
 * answer for each request until Poll hands it out. Match changes go through Request, mostly by way
 * of RequestOnMatch, and run inside Storage().Update, so their checks and edits see the same
 * table. A sign-in takes effect when Poll delivers its answer; on a client not yet signed in,
 * match requests made before that Poll fail. Revisions link the two halves: MatchTable::Change
 * raises them, and Poll compares them with seenRevisions_ to find changes this client has not
 * seen.
 */
#include "engine/services/LocalGameService.h"

#include <algorithm>
#include <utility>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/math/Guid.h"

namespace engine {

namespace {
constexpr std::size_t kMaxDisplayNameBytes = 64;
constexpr std::size_t kMaxServiceIdBytes = 128;

// Achievement and leaderboard ids as services hand them out: letters, digits and a little
// punctuation, nothing a log line or a file could trip over.
bool IsValidServiceId(std::string_view id) {
  if (id.empty() || id.size() > kMaxServiceIdBytes) return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.' || c == ':';
  });
}

// The cast only takes away the const that as_const added to reach the existing lookup; the match
// itself is mutable here. An unknown or empty id gives null.
ParticipantRecord* FindSeat(MatchRecord& match, std::string_view participantId) {
  return const_cast<ParticipantRecord*>(std::as_const(match).FindParticipant(participantId));
}

// Searches by player id, not by the participant id that names a seat within one match. The pointer
// leads into the participants vector, so adding a seat can invalidate it.
ParticipantRecord* SeatOfPlayer(MatchRecord& match, std::string_view playerId) {
  for (auto& participant : match.participants) {
    if (participant.player.id == playerId) return &participant;
  }
  return nullptr;
}

bool HasSeat(const MatchRecord& match, std::string_view playerId) {
  return std::any_of(match.participants.begin(), match.participants.end(),
                     [&](const ParticipantRecord& p) { return p.player.id == playerId; });
}

// The error of acting on a match that is over, or empty when it is still under way.
std::string ErrorIfOver(const MatchRecord& match) {
  switch (match.status) {
    case MatchStatus::Complete: return "match " + match.matchId + " is finished";
    case MatchStatus::Canceled: return "match " + match.matchId + " was canceled";
    // A match still looking for an opponent counts as under way, so its only player can cancel or
    // leave it.
    case MatchStatus::AutoMatching:
    case MatchStatus::Active: return {};
  }
  return {};
}

std::string ErrorIfDataTooLarge(std::span<const std::uint8_t> data) {
  if (data.size() <= kMaxMatchDataBytes) return {};
  return "match data of " + std::to_string(data.size()) + " bytes is larger than the limit of " +
         std::to_string(kMaxMatchDataBytes);
}
}  // namespace

// The length counts bytes, not characters: 64 bytes hold 64 ASCII letters but only 16 characters
// of four bytes each.
bool IsValidDisplayName(std::string_view name) {
  if (name.empty() || name.size() > kMaxDisplayNameBytes) return false;
  for (char c : name) {
    // Where char is signed, the bytes of a multi-byte UTF-8 character are negative and would fall
    // below 0x20; the cast keeps them from being taken for control characters.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) return false;
  }
  try {
    (void)nlohmann::json(name).dump();  // the strict dump refuses text that is not UTF-8
  } catch (const nlohmann::json::exception&) {
    return false;
  }
  return true;
}

// Works byte by byte, so a two-byte character shows as two question marks. A quote mark inside the
// text is replaced too, which leaves the outer pair as the only ones. The result is at most 53
// bytes long: 48 of text, three dots and two quotes.
std::string QuoteForLog(std::string_view text) {
  constexpr std::size_t kShown = 48;
  std::string quoted = "\"";
  for (std::size_t i = 0; i < text.size() && i < kShown; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    quoted += byte >= 0x20 && byte < 0x7f && byte != '"' ? text[i] : '?';
  }
  if (text.size() > kShown) quoted += "...";
  return quoted + "\"";
}

// --- records ---------------------------------------------------------------------------------

const ParticipantRecord* MatchRecord::FindParticipant(std::string_view participantId) const {
  // An empty id means "no seat", as in pendingParticipantId while a match waits for an opponent,
  // so it must not match a participant.
  if (participantId.empty()) return nullptr;
  for (const auto& participant : participants) {
    if (participant.participantId == participantId) return &participant;
  }
  return nullptr;
}

std::string_view ToString(MatchStatus status) {
  switch (status) {
    case MatchStatus::AutoMatching: return "AutoMatching";
    case MatchStatus::Active: return "Active";
    case MatchStatus::Complete: return "Complete";
    case MatchStatus::Canceled: return "Canceled";
  }
  // Reached by a value that has no case above, such as one cast from a number. The returned views
  // point to literals and stay valid for the whole run.
  return "?";
}

std::string_view ToString(ParticipantStatus status) {
  switch (status) {
    case ParticipantStatus::Joined: return "Joined";
    case ParticipantStatus::Finished: return "Finished";
    case ParticipantStatus::Left: return "Left";
  }
  return "?";
}

std::string_view ToString(ParticipantResult result) {
  switch (result) {
    case ParticipantResult::None: return "None";
    case ParticipantResult::Win: return "Win";
    case ParticipantResult::Loss: return "Loss";
    case ParticipantResult::Tie: return "Tie";
    case ParticipantResult::Disconnect: return "Disconnect";
  }
  return "?";
}

std::string_view ToString(GameServiceEventKind kind) {
  switch (kind) {
    case GameServiceEventKind::SignedIn: return "SignedIn";
    case GameServiceEventKind::MatchesLoaded: return "MatchesLoaded";
    case GameServiceEventKind::MatchMade: return "MatchMade";
    case GameServiceEventKind::TurnTaken: return "TurnTaken";
    case GameServiceEventKind::MatchFinished: return "MatchFinished";
    case GameServiceEventKind::MatchCanceled: return "MatchCanceled";
    case GameServiceEventKind::MatchLeft: return "MatchLeft";
    case GameServiceEventKind::MatchChanged: return "MatchChanged";
  }
  return "?";
}

std::string_view ToString(ServiceScreen screen) {
  switch (screen) {
    case ServiceScreen::Achievements: return "Achievements";
    case ServiceScreen::Leaderboards: return "Leaderboards";
    case ServiceScreen::MatchInbox: return "MatchInbox";
  }
  return "?";
}

// --- match table -----------------------------------------------------------------------------

StoredMatch* MatchTable::Find(std::string_view matchId) {
  for (auto& match : matches_) {
    if (match.record.matchId == matchId) return &match;
  }
  return nullptr;
}

// Takes one more than the highest `created` rather than the number of entries, so a gap does no
// harm: after 1, 2 and 5 the new match gets 6, where counting would give 4 and place it before an
// older one. An empty table gives 1.
StoredMatch& MatchTable::Add(MatchRecord record) {
  std::uint64_t created = 0;
  for (const auto& match : matches_) created = std::max(created, match.created);
  // Change raises this to 1, so a new match starts at revision 1 whatever the caller left in the
  // record.
  record.revision = 0;
  matches_.push_back({std::move(record), created + 1});
  Change(matches_.back());
  return matches_.back();
}

// Each call raises the revision, but the id is listed once: two calls on a match at revision 4
// leave it at 6 with a single entry in changed_.
void MatchTable::Change(StoredMatch& match) {
  ++match.record.revision;
  if (std::find(changed_.begin(), changed_.end(), match.record.matchId) == changed_.end()) {
    changed_.push_back(match.record.matchId);
  }
}

// Ids are kept instead of pointers because Add can move the matches; they are looked up only now.
// The returned pointers lead into this table and must not be used after another Add or after the
// table is gone.
std::vector<const StoredMatch*> MatchTable::Changed() const {
  std::vector<const StoredMatch*> changed;
  for (const auto& id : changed_) {
    for (const auto& match : matches_) {
      if (match.record.matchId == id) changed.push_back(&match);
    }
  }
  return changed;
}

// --- client ----------------------------------------------------------------------------------

LocalGameServiceClient::LocalGameServiceClient(GameServiceAccount account) : account_(std::move(account)) {
  if (!IsValidDisplayName(account_.displayName)) {
    Log::Warning("Game service: display name {} is not 1 to {} bytes of printable UTF-8; using \"Player\"",
                 QuoteForLog(account_.displayName), kMaxDisplayNameBytes);
    account_.displayName = "Player";
  }
}

std::optional<PlayerInfo> LocalGameServiceClient::LocalPlayer() const {
  if (!signedIn_) return std::nullopt;
  return player_;
}

GameServiceEvent& LocalGameServiceClient::Answer(GameServiceEventKind kind) {
  // The reference leads into answers_, and the next emplace_back may move the events.
  GameServiceEvent& answer = answers_.emplace_back();
  answer.kind = kind;
  // Request ids count up from 1, and failed requests use one as well.
  answer.request = NextRequest();
  answer.succeeded = true;
  return answer;
}

RequestId LocalGameServiceClient::Fail(GameServiceEventKind kind, std::string error) {
  GameServiceEvent& answer = Answer(kind);
  answer.succeeded = false;
  answer.error = std::move(error);
  return answer.request;
}

// The player is resolved at once but only stored in the answer; signedIn_ and player_ stay as they
// are until Poll. A failed sign-in therefore leaves an earlier successful one in force.
RequestId LocalGameServiceClient::SignIn() {
  if (!account_.signInError.empty()) return Fail(GameServiceEventKind::SignedIn, account_.signInError);
  std::string error;
  std::optional<PlayerInfo> player = ResolvePlayer(error);
  if (!player) return Fail(GameServiceEventKind::SignedIn, error.empty() ? "sign-in failed" : error);
  GameServiceEvent& answer = Answer(GameServiceEventKind::SignedIn);
  answer.player = std::move(player);
  return answer.request;
}

RequestId LocalGameServiceClient::LoadMatches() {
  // Poll sets player_ together with signedIn_, so past this check player_ can be dereferenced.
  if (!signedIn_) return Fail(GameServiceEventKind::MatchesLoaded, "not signed in");
  GameServiceEvent& answer = Answer(GameServiceEventKind::MatchesLoaded);
  for (const StoredMatch& match : Storage().ReadAll()) {
    if (!HasSeat(match.record, player_->id)) continue;
    answer.matches.push_back(LocalView(match.record));
    // Without this, the next Poll would report the same revision again as a change.
    Saw(match.record);
  }
  return answer.request;
}

RequestId LocalGameServiceClient::Request(GameServiceEventKind kind, const MatchChange& change) {
  if (!signedIn_) return Fail(kind, "not signed in");
  std::optional<MatchRecord> result;
  std::string error = Storage().Update([&](MatchTable& table) {
    StoredMatch* changed = nullptr;
    std::string refused = change(table, *player_, changed);
    // Copied while Update is still running, because the pointer leads into a table that need not
    // outlive that call.
    if (refused.empty() && changed != nullptr) result = changed->record;
    return refused;
  });
  // The store can fail after the change itself was accepted. The returned error decides, and a
  // result copied by then is dropped.
  if (!error.empty()) return Fail(kind, std::move(error));
  GameServiceEvent& answer = Answer(kind);
  if (result) {
    // Keeps Poll from reporting this client's own change. If this request made revision 3 and
    // another device has since made 4, Poll still reports 4.
    Saw(*result);
    answer.match = LocalView(*result);
  }
  return answer.request;
}

RequestId LocalGameServiceClient::RequestOnMatch(
    GameServiceEventKind kind, std::string_view matchId,
    const std::function<std::string(StoredMatch&, ParticipantRecord& me)>& change) {
  // Ids reach the file store's paths: anything but the form the stand-ins hand out is refused.
  if (!IsGuidText(matchId)) return Fail(kind, "malformed match id " + QuoteForLog(matchId));
  return Request(kind, [&](MatchTable& table, const PlayerInfo& player, StoredMatch*& changed) -> std::string {
    StoredMatch* match = table.Find(matchId);
    if (match == nullptr) return "unknown match " + std::string(matchId);
    // `me` leads into the participants vector, so a change passed in must not add or remove seats
    // while it still uses it.
    ParticipantRecord* me = SeatOfPlayer(match->record, player.id);
    if (me == nullptr) return "this player has no seat in match " + std::string(matchId);
    std::string refused = change(*match, *me);
    // Only an accepted change raises the revision and marks the match for writing, so the changes
    // passed in must not call Change themselves.
    if (refused.empty()) {
      table.Change(*match);
      changed = match;
    }
    return refused;
  });
}

// Joins a waiting match or opens a new one. Say A finds none: A's match is created at revision 1
// with A to move. A takes the first turn with an empty next participant, which leaves nobody
// pending at revision 2. B's call then takes the second seat, makes the match Active and gives B
// the turn at revision 3.
RequestId LocalGameServiceClient::AutoMatch() {
  return Request(GameServiceEventKind::MatchMade, [this](MatchTable& table, const PlayerInfo& player,
                                                         StoredMatch*& changed) -> std::string {
    // The seat is needed on either path, so its id is drawn first. This happens inside Update, so
    // a storage must be able to hand out ids in the middle of an update.
    ParticipantRecord seat{Storage().NewId(), player, ParticipantStatus::Joined, ParticipantResult::None};
    // The oldest match of another player whose first turn went to auto-matching.
    for (const StoredMatch& candidate : table.Matches()) {
      const MatchRecord& record = candidate.record;
      // A pending participant means the first player has not passed the turn on yet. HasSeat keeps
      // players from being matched with themselves.
      if (record.status != MatchStatus::AutoMatching || !record.pendingParticipantId.empty() ||
          record.participants.size() != 1 || HasSeat(record, player.id)) {
        continue;
      }
      // Matches() gives only const access, so the match is looked up again to change it. Find
      // moves nothing, so `record` stays valid.
      StoredMatch* match = table.Find(record.matchId);
      match->record.participants.push_back(seat);
      match->record.status = MatchStatus::Active;
      match->record.pendingParticipantId = seat.participantId;
      table.Change(*match);
      changed = match;
      return {};
    }
    MatchRecord created;
    // Find returns the first match with an id, so a repeated id would hide the new match behind
    // the older one.
    do {
      created.matchId = Storage().NewId();
    } while (table.Find(created.matchId) != nullptr);
    created.status = MatchStatus::AutoMatching;
    // Must come before the seat is moved into the participants, which may leave its id empty.
    created.pendingParticipantId = seat.participantId;
    created.participants.push_back(std::move(seat));
    // Add already marks the match as changed, so this path makes no call to Change.
    changed = &table.Add(std::move(created));
    return {};
  });
}

// Every check comes before the first write, so a refused turn leaves the record untouched. The
// caller's own seat is accepted as the next participant, which lets a player keep the turn.
RequestId LocalGameServiceClient::TakeTurn(std::string_view matchId, std::span<const std::uint8_t> data,
                                           std::string_view nextParticipantId) {
  return RequestOnMatch(GameServiceEventKind::TurnTaken, matchId,
                        [&](StoredMatch& stored, ParticipantRecord& me) -> std::string {
                          MatchRecord& match = stored.record;
                          if (std::string over = ErrorIfOver(match); !over.empty()) return over;
                          // After the first turn of an unmatched game the pending id is empty, so
                          // its player also ends up here and gets the message about waiting.
                          if (match.pendingParticipantId != me.participantId) {
                            if (match.pendingParticipantId.empty()) {
                              return "match " + match.matchId + " is waiting for an opponent";
                            }
                            return "it is not this player's turn in match " + match.matchId;
                          }
                          if (std::string tooLarge = ErrorIfDataTooLarge(data); !tooLarge.empty()) return tooLarge;
                          // An empty next participant hands the turn to an opponent still to be
                          // found. That works only while AutoMatching; in an Active match nobody
                          // could move again.
                          if (nextParticipantId.empty()) {
                            if (match.status != MatchStatus::AutoMatching) {
                              return "match " + match.matchId + " has no open seat to pass the turn to";
                            }
                          } else if (FindSeat(match, nextParticipantId) == nullptr) {
                            return "next participant " + QuoteForLog(nextParticipantId) + " has no seat in match " +
                                   match.matchId;
                          }
                          // The new data replaces the old as a whole, so an empty span clears it.
                          match.data.assign(data.begin(), data.end());
                          match.pendingParticipantId = std::string(nextParticipantId);
                          return {};
                        });
}

// Ends the match for both seats but can be called once by each player, whether or not it is their
// turn. When A finishes, the match becomes Complete; B may still finish, and B's data and results
// then overwrite A's. A second call by A is refused.
RequestId LocalGameServiceClient::Finish(std::string_view matchId, std::span<const std::uint8_t> data,
                                         std::span<const ParticipantOutcome> results) {
  return RequestOnMatch(GameServiceEventKind::MatchFinished, matchId,
                        [&](StoredMatch& stored, ParticipantRecord& me) -> std::string {
                          MatchRecord& match = stored.record;
                          // Only Canceled is refused here, not Complete, since the other player
                          // may have finished first.
                          if (match.status == MatchStatus::Canceled) return ErrorIfOver(match);
                          if (match.status == MatchStatus::AutoMatching) {
                            return "match " + match.matchId + " has no opponent yet";
                          }
                          if (me.status == ParticipantStatus::Finished) {
                            return "this player already finished match " + match.matchId;
                          }
                          if (std::string tooLarge = ErrorIfDataTooLarge(data); !tooLarge.empty()) return tooLarge;
                          // All ids are checked before any result is set, so one unknown id cannot
                          // leave the results half written, and the next loop can use FindSeat
                          // without a null check. A seat named twice keeps its last result; one
                          // not named keeps what it had.
                          for (const ParticipantOutcome& outcome : results) {
                            if (FindSeat(match, outcome.participantId) == nullptr) {
                              return "result for participant " + QuoteForLog(outcome.participantId) +
                                     " who has no seat in match " + match.matchId;
                            }
                          }
                          for (const ParticipantOutcome& outcome : results) {
                            FindSeat(match, outcome.participantId)->result = outcome.result;
                          }
                          me.status = ParticipantStatus::Finished;
                          match.data.assign(data.begin(), data.end());
                          match.status = MatchStatus::Complete;
                          match.pendingParticipantId.clear();
                          return {};
                        });
}

// Either seated player may cancel, on or off turn. The match data stays in the record.
RequestId LocalGameServiceClient::Cancel(std::string_view matchId) {
  return RequestOnMatch(GameServiceEventKind::MatchCanceled, matchId,
                        [](StoredMatch& stored, ParticipantRecord&) -> std::string {
                          if (std::string over = ErrorIfOver(stored.record); !over.empty()) return over;
                          stored.record.status = MatchStatus::Canceled;
                          stored.record.pendingParticipantId.clear();
                          return {};
                        });
}

// With two seats, one player leaving ends the match for both, so it becomes Canceled. Only the
// leaver's seat is marked Left, and a later Cancel or Leave by the other player is refused.
RequestId LocalGameServiceClient::Leave(std::string_view matchId) {
  return RequestOnMatch(GameServiceEventKind::MatchLeft, matchId,
                        [](StoredMatch& stored, ParticipantRecord& me) -> std::string {
                          if (std::string over = ErrorIfOver(stored.record); !over.empty()) return over;
                          me.status = ParticipantStatus::Left;
                          stored.record.status = MatchStatus::Canceled;
                          stored.record.pendingParticipantId.clear();
                          return {};
                        });
}

// The calls that use this return no request id and queue no answer, so the warning is the only
// sign that one was dropped.
bool LocalGameServiceClient::AcceptsCall(std::string_view what) const {
  if (signedIn_) return true;
  Log::Warning("Game service: {} dropped: not signed in", what);
  return false;
}

void LocalGameServiceClient::UnlockAchievement(std::string_view achievementId) {
  if (!AcceptsCall("achievement unlock")) return;
  // Checked before the id goes into the log unquoted below; a refused id is logged through
  // QuoteForLog instead.
  if (!IsValidServiceId(achievementId)) {
    Log::Warning("Game service: achievement unlock refused: malformed achievement id {}", QuoteForLog(achievementId));
    return;
  }
  Log::Info("Game service: achievement {} unlocked", achievementId);
  achievementUnlocks_.emplace_back(achievementId);
}

void LocalGameServiceClient::SubmitScore(std::string_view leaderboardId, std::int64_t score) {
  if (!AcceptsCall("score submission")) return;
  if (!IsValidServiceId(leaderboardId)) {
    Log::Warning("Game service: score refused: malformed leaderboard id {}", QuoteForLog(leaderboardId));
    return;
  }
  Log::Info("Game service: score {} submitted to leaderboard {}", score, leaderboardId);
  scoreSubmissions_.push_back({std::string(leaderboardId), score});
}

void LocalGameServiceClient::ShowScreen(ServiceScreen screen) {
  if (!AcceptsCall("request to show a screen")) return;
  Log::Info("Game service: the {} screen was asked for (a stand-in has no screens to show)", ToString(screen));
  screenRequests_.push_back(screen);
}

std::vector<GameServiceEvent> LocalGameServiceClient::Poll() {
  // Takes the queue and leaves it empty, so each answer is delivered once. Answers come before the
  // changes appended below.
  std::vector<GameServiceEvent> events = std::exchange(answers_, {});
  bool signedInNow = false;
  for (const GameServiceEvent& event : events) {
    if (event.kind == GameServiceEventKind::SignedIn && event.succeeded) {
      signedInNow = !signedIn_;
      signedIn_ = true;
      player_ = event.player;
    }
  }
  // Without a player there are no seats to look for, so only the queued answers go out, failed
  // sign-ins among them.
  if (!signedIn_) return events;

  for (const StoredMatch& match : Storage().ReadAll()) {
    if (!HasSeat(match.record, player_->id)) continue;
    const auto seen = seenRevisions_.find(match.record.matchId);
    // What stood when the player signed in is what a first LoadMatches shows, not a change.
    if (signedInNow && seen == seenRevisions_.end()) {
      Saw(match.record);
      continue;
    }
    // Several changes between two polls give one event with the latest record: seen 2 and stored 4
    // report revision 4 once. A match with no entry at this point is reported as well.
    if (seen != seenRevisions_.end() && seen->second >= match.record.revision) continue;
    Saw(match.record);
    GameServiceEvent changed;
    changed.kind = GameServiceEventKind::MatchChanged;
    changed.succeeded = true;
    changed.match = LocalView(match.record);
    events.push_back(std::move(changed));
  }
  return events;
}

// Stored records carry no local seat, since both players share them, so it is filled in on a copy.
// If the player has no seat, the field stays as it was.
MatchRecord LocalGameServiceClient::LocalView(const MatchRecord& stored) const {
  MatchRecord view = stored;
  for (const auto& participant : view.participants) {
    if (player_ && participant.player.id == player_->id) view.localParticipantId = participant.participantId;
  }
  return view;
}

void LocalGameServiceClient::Saw(const MatchRecord& record) {
  // A new entry starts at 0, below the first revision of 1. Taking the maximum keeps an older
  // record from lowering the mark and having a known change reported again.
  std::uint64_t& seen = seenRevisions_[record.matchId];
  seen = std::max(seen, record.revision);
}

}  // namespace engine

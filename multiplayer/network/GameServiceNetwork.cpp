/*
 * Runs turn-based matches over an asynchronous game service client. A request is filed in pending_
 * under its id, and Poll later hands the client's events to Handle, which matches an answer to its
 * request and lets Answer act on the kind. Service records flow through SetupMatch into
 * GameServiceMatch, which seats the participants before it takes the match data. In the other
 * direction the match's handlers call TakeTurn, Finish and Cancel, whose outcome is not yet known
 * when they return. Without a client, requests are skipped.
 */
#include "multiplayer/network/GameServiceNetwork.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/services/DeviceServices.h"
#include "progression/AchievementTrackers.h"
#include "progression/LeaderboardTrackers.h"

#include <fmt/format.h>

#include <algorithm>

namespace velmorra {

static engine::Registration<GameServiceNetwork> registration("GameServiceNetwork");

void GameServiceNetwork::Reflect(engine::TypeBuilder<GameServiceNetwork>& type) { type.Base<MultiplayerNetwork>(); }

// ---------------------------------------------------------------------------------------------

void GameServicePlayer::SetPlayer(engine::PlayerInfo player) {
  player_ = std::move(player);
  SetupInfo();
}

void GameServicePlayer::SetupInfo() {
  // A player made from an identifier alone has no record, and its identifier must stay as it was
  // set.
  if (!player_) return;
  SetAlias(player_->displayName);
  SetIdentifier(player_->id);
}

// ---------------------------------------------------------------------------------------------

void GameServiceParticipant::SetParticipant(engine::ParticipantRecord record) {
  participant_ = std::move(record);
  SetupInfo();
}

std::string GameServiceParticipant::ParticipantIdentifier() const {
  // Empty until a record has been set.
  return participant_ ? participant_->participantId : std::string();
}

std::string GameServiceParticipant::ParticipantName() const {
  return participant_ ? participant_->player.displayName : std::string();
}

void GameServiceParticipant::SetupInfo() {
  if (!participant_) return;
  // The player object comes from the network by id, so the seat uses the network's player instead
  // of building one from the record. Without a network the status below is still set.
  if (network_ != nullptr) SetPlayer(network_->GetPlayer(participant_->player.id));
  switch (participant_->status) {
    case engine::ParticipantStatus::Joined: SetStatus(ParticipationStatus::Active); break;
    case engine::ParticipantStatus::Finished: SetStatus(ParticipationStatus::Done); break;
    case engine::ParticipantStatus::Left: SetStatus(ParticipationStatus::Declined); break;
  }
}

// None and TimeExpired both leave the switch and become None, as they have no result of their own
// at the service.
engine::ParticipantResult GameServiceParticipant::ResultOf(MatchOutcome outcome) {
  switch (outcome) {
    case MatchOutcome::Won: return engine::ParticipantResult::Win;
    case MatchOutcome::Lost: return engine::ParticipantResult::Loss;
    case MatchOutcome::Tied: return engine::ParticipantResult::Tie;
    case MatchOutcome::Quit: return engine::ParticipantResult::Disconnect;
    case MatchOutcome::None:
    case MatchOutcome::TimeExpired: break;
  }
  return engine::ParticipantResult::None;
}

void GameServiceParticipant::EndMatch() {
  if (!participant_) return;
  // Reads the outcome at the moment of the call, so outcomes must be computed first. A seat whose
  // outcome is Won then yields Win under its participant id.
  participantResult_ = engine::ParticipantOutcome{participant_->participantId, ResultOf(Outcome())};
}

// ---------------------------------------------------------------------------------------------

GameServiceMatch::GameServiceMatch(GameServiceNetwork* network) : GameNetworkMatch(network) {}

// The constructor takes only a GameServiceNetwork, which is what makes the unchecked cast valid.
// Null stays null, and the callers test for it.
GameServiceNetwork* GameServiceMatch::ServiceNetwork() const { return static_cast<GameServiceNetwork*>(Network()); }

bool GameServiceMatch::SetMatch(engine::MatchRecord record) {
  match_ = std::move(record);
  return SetupRecord();
}

// The refusal that SetupRecord may report is dropped here; SetMatch is the way to learn of it.
void GameServiceMatch::SetupInfo() { SetupRecord(); }

bool GameServiceMatch::SetupRecord() {
  if (!match_) return false;
  // Works on a copy, so the set-up keeps reading the same record even if a call below changes or
  // clears match_.
  const engine::MatchRecord record = *match_;
  if (MatchIdentifier() != record.matchId) SetMatchIdentifier(record.matchId);
  // The seats first: the received state is checked against them.
  for (const engine::ParticipantRecord& participant : record.participants) SetupParticipant(participant);
  // A refusal ends the set-up at once; neither the current participant nor the archive is touched
  // after it.
  if (!SetData(record.data)) return false;
  Participant* current = nullptr;
  // The record names the pending seat by participant id, while GetParticipant looks up by player
  // id, so the seat's record links the two. If no seat matches, the match has no current
  // participant.
  if (const engine::ParticipantRecord* pending = record.FindParticipant(record.pendingParticipantId)) {
    current = GetParticipant(pending->player.id);
  }
  if (current != CurrentParticipant()) SetCurrentParticipant(current);
  EnsureLocalArchive();
  return true;
}

void GameServiceMatch::SetupParticipant(const engine::ParticipantRecord& record) {
  // A seat that has no player yet gets no participant; a later record that names the player adds
  // it.
  if (record.participantId.empty() || record.player.id.empty()) return;
  Participant* found = GetParticipant(record.player.id);
  if (found == nullptr) {
    auto participant = std::make_unique<GameServiceParticipant>(ServiceNetwork());
    // The raw pointer stays valid after the move below, which hands over ownership but leaves the
    // object where it is.
    found = participant.get();
    MutableParticipants().push_back(std::move(participant));
    // The list has just grown, so cached look-ups into it must be dropped.
    ForgetCachedParticipants();
  }
  // Known participants take the new record too, so a repeated set-up updates them and adds no
  // duplicates.
  static_cast<GameServiceParticipant*>(found)->SetParticipant(record);
}

// Pairs are participant id first, player id second, the order MatchDataContext uses. Empty without
// a record, which means that the seats are unknown.
std::vector<std::pair<std::string, std::string>> GameServiceMatch::Seats() const {
  std::vector<std::pair<std::string, std::string>> seats;
  if (match_) {
    for (const auto& participant : match_->participants) seats.emplace_back(participant.participantId, participant.player.id);
  }
  return seats;
}

void GameServiceMatch::HandleEndTurn() {
  // Sends whoever is current at this moment as the next player, so the current participant must
  // already be the one to play next.
  if (GameServiceNetwork* network = ServiceNetwork()) network->TakeTurn(*this, CurrentParticipantIdentifier());
}

void GameServiceMatch::HandleEndMatch() {
  GameServiceNetwork* network = ServiceNetwork();
  if (network == nullptr) return;
  engine::Log::Info("{}.HandleEndMatch()", MatchIdentifier());
  Participant* local = LocalParticipant();
  // Names the local seat as next, so the turn stays with this player instead of passing on.
  // Without a local participant the id is empty.
  network->TakeTurn(*this, local ? local->ParticipantIdentifier() : std::string());
}

void GameServiceMatch::HandleRemoval() {
  engine::Log::Info("{}.HandleRemoval()", MatchIdentifier());
  GameServiceNetwork* network = ServiceNetwork();
  const engine::ParticipantRecord* local = match_ ? match_->LocalParticipant() : nullptr;
  // The service still expects a finish from this player if the match is active, or complete with
  // the local seat not yet finished. For example, Complete with a Joined local seat is open, and
  // Complete with a Finished one is not.
  const bool open = match_ && local != nullptr &&
                    (match_->status == engine::MatchStatus::Active ||
                     (match_->status == engine::MatchStatus::Complete && local->status != engine::ParticipantStatus::Finished));
  // Nothing can be confirmed by the service in these cases, so the removal ends here without a
  // request.
  if (network == nullptr || CurrentPhase() != MatchPhase::Result || !open) {
    RemovedWithoutFinish();
    return;
  }
  // Outcomes first: a match read from the service has none computed yet.
  CalculateOutcomesIfNeeded();
  std::vector<engine::ParticipantOutcome> results;
  for (const auto& participant : Participants()) {
    // Makes the result that the next lines read. A seat without a service record makes none and is
    // left out of the list.
    participant->EndMatch();
    if (const auto* seat = dynamic_cast<GameServiceParticipant*>(participant.get()); seat && seat->ParticipantResult()) {
      results.push_back(*seat->ParticipantResult());
    }
  }
  // The removal is not complete yet: the match waits for the answer, which reaches it through
  // FinishAnswered.
  network->Finish(*this, results);
}

void GameServiceMatch::HandleDelete() {
  engine::Log::Info("{}.HandleDelete()", MatchIdentifier());
  if (GameServiceNetwork* network = ServiceNetwork()) network->Cancel(*this);
}

// ---------------------------------------------------------------------------------------------

engine::GameServiceClient* GameServiceNetwork::Client() const {
  // Looked up on each call and not cached, so callers must test for null every time.
  return engine::DeviceServices::Of(GetWorld()).gameService.get();
}

void GameServiceNetwork::Ask(engine::RequestId request, RequestKind kind, std::string matchId) {
  // Filing after the client call has returned is early enough, because answers are only read in
  // Poll. Filing the same id again replaces the earlier entry.
  pending_[request] = Pending{kind, std::move(matchId)};
}

std::shared_ptr<GameNetworkPlayer> GameServiceNetwork::LoadLocalPlayer() {
  engine::GameServiceClient* client = Client();
  // Null tells the caller that there is no local player yet, either because of a missing client or
  // because nobody is signed in.
  if (client == nullptr || !client->IsSignedIn()) return nullptr;
  const std::optional<engine::PlayerInfo> local = client->LocalPlayer();
  if (!local) return nullptr;
  auto player = std::make_shared<GameServicePlayer>();
  player->SetIdentifier(local->id);
  Log(".LoadLocalPlayer() - playerIdentifier = " + local->id);
  return player;
}

void GameServiceNetwork::AuthenticateLocalPlayer() {
  Log(".AuthenticateLocalPlayer()");
  if (engine::GameServiceClient* client = Client()) Ask(client->SignIn(), RequestKind::SignIn);
}

void GameServiceNetwork::LoadAvailableMatches() {
  if (engine::GameServiceClient* client = Client()) Ask(client->LoadMatches(), RequestKind::LoadMatches);
}

// Makes no request: the player carries just its identifier until a record is set.
std::shared_ptr<GameNetworkPlayer> GameServiceNetwork::LoadPlayer(std::string_view identifier) {
  auto player = std::make_shared<GameServicePlayer>();
  player->SetIdentifier(std::string(identifier));
  return player;
}

std::shared_ptr<GameNetworkMatch> GameServiceNetwork::LoadMatch(std::string_view identifier) {
  Log(".LoadMatch() - identifier = " + std::string(identifier));
  // The match starts with its identifier alone; SetMatch later brings in seats and data.
  auto match = std::make_shared<GameServiceMatch>(this);
  match->SetMatchIdentifier(std::string(identifier));
  return match;
}

void GameServiceNetwork::FindNewMatch() {
  engine::GameServiceClient* client = Client();
  if (client == nullptr || !client->IsSignedIn()) return;
  // The first of two steps: the answer sets the new match up and then asks for the whole list.
  Ask(client->AutoMatch(), RequestKind::MatchMaking);
}

void GameServiceNetwork::SyncAchievementCompletion(AchievementController* achievement) {
  engine::GameServiceClient* client = Client();
  if (client == nullptr || !client->IsSignedIn() || achievement == nullptr) return;
  Log(fmt::format(".SyncAchievementCompletion() {}: {}", achievement->Name(), achievement->Progress()));
  // The unlock carries no progress value; the progress is only logged above.
  client->UnlockAchievement(achievement->GooglePlayIdentifier());
}

void GameServiceNetwork::SyncLeaderboardScore(LeaderboardController* leaderboard) {
  engine::GameServiceClient* client = Client();
  if (client == nullptr || !client->IsSignedIn() || leaderboard == nullptr) return;
  Log(fmt::format(".SyncLeaderboardScore() {}: {}", leaderboard->Name(), leaderboard->Score()));
  client->SubmitScore(leaderboard->GooglePlayIdentifier(), leaderboard->Score());
}

void GameServiceNetwork::ShowAchievementsView() {
  engine::GameServiceClient* client = Client();
  if (client != nullptr && client->IsSignedIn()) client->ShowScreen(engine::ServiceScreen::Achievements);
}

void GameServiceNetwork::ShowLeaderboardsView() {
  engine::GameServiceClient* client = Client();
  if (client != nullptr && client->IsSignedIn()) client->ShowScreen(engine::ServiceScreen::Leaderboards);
}

void GameServiceNetwork::TakeTurn(GameServiceMatch& match, std::string_view nextParticipantId) {
  engine::GameServiceClient* client = Client();
  if (client == nullptr) return;
  // The match id is kept with the request instead of a pointer, since the match may be gone when
  // the answer comes.
  Ask(client->TakeTurn(match.MatchIdentifier(), match.Data(), nextParticipantId), RequestKind::Turn, match.MatchIdentifier());
}

void GameServiceNetwork::Finish(GameServiceMatch& match, const std::vector<engine::ParticipantOutcome>& results) {
  engine::GameServiceClient* client = Client();
  if (client == nullptr) return;
  Ask(client->Finish(match.MatchIdentifier(), match.Data(), results), RequestKind::Finish, match.MatchIdentifier());
}

void GameServiceNetwork::Cancel(GameServiceMatch& match) {
  engine::GameServiceClient* client = Client();
  if (client == nullptr) return;
  Ask(client->Cancel(match.MatchIdentifier()), RequestKind::Cancel, match.MatchIdentifier());
}

// ---------------------------------------------------------------------------------------------

void GameServiceNetwork::Poll() {
  engine::GameServiceClient* client = Client();
  if (client == nullptr) return;
  for (const engine::GameServiceEvent& event : client->Poll()) Handle(event);
}

void GameServiceNetwork::Handle(const engine::GameServiceEvent& event) {
  if (event.kind == engine::GameServiceEventKind::MatchChanged) {
    // Notices that arrive while listening is off are dropped, not kept for later.
    if (!listeningToMatches_ || !event.match) return;
    const engine::MatchRecord& record = *event.match;
    // A match that is over for this player and not listed stays out of the list.
    if (IsOverForLocalPlayer(record) && FindMatch(record.matchId) == nullptr) return;
    GameNetworkMatch* match = SetupMatch(record);
    // SetupMatch also returns null for a listed match that is now over. If it is canceled, for
    // example, it is found here and its listeners still get the refresh.
    if (match == nullptr) match = FindMatch(record.matchId);
    if (match != nullptr) NotifyMatchNeedRefresh(match);
    return;
  }
  const auto found = pending_.find(event.request);
  // Answers to requests that were not filed here are ignored.
  if (found == pending_.end()) return;
  // Copied and erased before it is answered, so one answer is used once and requests that Answer
  // sends itself are filed separately.
  const Pending pending = found->second;
  pending_.erase(found);
  Answer(pending, event);
}

void GameServiceNetwork::Answer(const Pending& pending, const engine::GameServiceEvent& event) {
  switch (pending.kind) {
    case RequestKind::SignIn:
      if (event.succeeded) {
        Log(".PlayGamesAuthenticationSucceeded()");
        NotifyLocalPlayerAuthenticated();
      } else {
        // A failed sign-in is only logged and raises no error, unlike a failed load.
        Log(".PlayGamesAuthenticationFailed()");
      }
      return;
    case RequestKind::LoadMatches:
      Log(".PlayGamesMatchesLoadSucceeded()");
      if (!event.succeeded) {
        NotifyErrorRaised(event.error);
        return;
      }
      SetupMatchList(event.matches);
      NotifyAvailableMatchesLoaded();
      return;
    // The second step of match-making. It differs from a plain load only in also announcing the
    // new match, which must come after the list is set up.
    case RequestKind::LoadAfterMatchMaking:
      Log(".PlayGamesMatchesLoadAfterMatchMakingSucceeded()");
      if (!event.succeeded) {
        NotifyErrorRaised(event.error);
        return;
      }
      SetupMatchList(event.matches);
      NotifyAvailableMatchesLoaded();
      NotifyNewMatchFound();
      return;
    case RequestKind::MatchMaking: {
      // A success that brings no match is treated as a failure, as there is nothing to set up.
      if (!event.succeeded || !event.match) {
        Log(".GCTurnBasedMatchMakingFailed() - error = " + event.error);
        NotifyErrorRaised(event.error);
        return;
      }
      Log(".PlayGamesMatchMakingSucceeded() - match = " + event.match->matchId);
      GameServiceMatch* made = SetupMatch(*event.match);
      if (made == nullptr) {
        NotifyErrorRaised("The match found could not be read.");
        return;
      }
      // SetNewMatch takes the shared pointer, so the listed one is found by comparing addresses.
      for (const auto& match : AvailableMatches()) {
        if (match.get() == made) SetNewMatch(match);
      }
      NotifyNewMatchProcessing();
      if (engine::GameServiceClient* client = Client()) Ask(client->LoadMatches(), RequestKind::LoadAfterMatchMaking);
      return;
    }
    case RequestKind::Turn: {
      auto* match = dynamic_cast<GameServiceMatch*>(FindMatch(pending.matchId));
      if (!event.succeeded) {
        NotifyErrorRaised(event.error);
        // The local state is already ahead of the service after a refused turn; reloading brings
        // the service's records back in.
        LoadAvailableMatches();
        return;
      }
      if (match != nullptr && event.match) match->SetMatch(*event.match);
      return;
    }
    case RequestKind::Finish: {
      auto* match = dynamic_cast<GameServiceMatch*>(FindMatch(pending.matchId));
      // Raised before the look-up is tested, so the error is reported even if the match is no
      // longer there.
      if (!event.succeeded) NotifyErrorRaised(event.error);
      if (match == nullptr) return;
      // Stores the record without running the set-up, because the match is about to leave the list
      // and its seats and data need no update.
      if (event.succeeded && event.match) match->match_ = *event.match;
      // Called for both results, so a refused finish also ends the wait.
      match->FinishAnswered(event.succeeded);
      return;
    }
    case RequestKind::Cancel:
      if (!event.succeeded) Log(".Cancel() - error = " + event.error);
      return;
  }
}

// Canceled is over for everyone. Complete is over only once the local seat has finished, so a
// completed match whose result this player has not yet confirmed stays available.
bool GameServiceNetwork::IsOverForLocalPlayer(const engine::MatchRecord& record) const {
  if (record.status == engine::MatchStatus::Canceled) return true;
  const engine::ParticipantRecord* local = record.LocalParticipant();
  return record.status == engine::MatchStatus::Complete && local != nullptr &&
         local->status == engine::ParticipantStatus::Finished;
}

void GameServiceNetwork::SetupMatchList(const std::vector<engine::MatchRecord>& records) {
  // Change notices are off while the records are set up. Listening is on afterwards, even if it
  // was off before the call.
  EndListeningToMatchControlEvents();
  for (const engine::MatchRecord& record : records) SetupMatch(record);
  BeginListeningToMatchControlEvents();
}

GameServiceMatch* GameServiceNetwork::SetupMatch(const engine::MatchRecord& record) {
  // Tested before GetMatch, so a record that is over does not bring a match into being.
  if (IsOverForLocalPlayer(record)) return nullptr;
  auto* match = dynamic_cast<GameServiceMatch*>(GetMatch(record.matchId));
  if (match == nullptr) return nullptr;
  // A match that already holds invalid data is left out and does not receive the record.
  if (match->MatchData() && !match->MatchData()->IsValid()) return nullptr;
  // Keep the match alive through its set-up, which may drop it from the list.
  std::shared_ptr<GameNetworkMatch> keep;
  for (const auto& listed : AvailableMatches()) {
    if (listed.get() == match) keep = listed;
  }
  // After a refusal the match must not be used any more, so null is returned in place of the
  // pointer.
  if (!match->SetMatch(record)) return nullptr;
  return match;
}

}  // namespace velmorra

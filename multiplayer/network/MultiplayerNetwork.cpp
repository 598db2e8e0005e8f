/*
 * Keeps the known players and the listed matches as caches that fill on demand, and reports
 * changes of the match list through log lines and events. A lookup searches its cache first, then
 * asks a virtual load hook and stores what that yields; the hooks defined here yield null, so a
 * miss stays a miss unless a derived class overrides them. The list is changed before its
 * notification goes out, so listeners already see the new state. A new match has to be set before
 * the two new-match notifications, which otherwise only write a log line.
 */
#include "multiplayer/network/MultiplayerNetwork.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "foundation/EventUtilities.h"
#include "foundation/SingletonUtility.h"
#include "multiplayer/match/ArchiveMatchProgression.h"
#include "progression/ArchiveController.h"

#include <algorithm>

namespace velmorra {

static engine::Registration<MultiplayerNetwork> registration("MultiplayerNetwork");

void MultiplayerNetwork::Reflect(engine::TypeBuilder<MultiplayerNetwork>& type) { type.Base<GameNetwork>(); }

// A dynamic_cast of null gives null, so callers need a single null test for both a missing service
// and one without the match side.
MultiplayerNetwork* MultiplayerNetwork::Instance() { return dynamic_cast<MultiplayerNetwork*>(GameNetwork::Instance()); }

void MultiplayerNetwork::Log(std::string_view text) const { engine::Log::Info("{}{}", Name(), text); }

// Only success is cached: while there is no archive controller the result is null and the next
// call looks again. The returned pointer is owned by progression_, so replacing that through
// SetProgression can end its life.
const MatchProgression* MultiplayerNetwork::Progression() {
  if (!progression_) {
    engine::WorldScope scope(GetWorld());
    if (ArchiveController* controller = ArchiveController::SharedController()) {
      progression_ = std::make_shared<ArchiveMatchProgression>(controller);
    }
  }
  return progression_.get();
}

// Settings are fetched on the first call and kept for the life of this object, so later changes to
// them are not picked up here. The reference points into limits_.
const MatchDataLimits& MultiplayerNetwork::Limits() {
  if (!limits_) {
    engine::WorldScope scope(GetWorld());
    limits_ = MatchDataSettings::Current();
  }
  return *limits_;
}

// ---------------------------------------------------------------------------------------------

GameNetworkPlayer* MultiplayerNetwork::LocalPlayer() {
  // A failed load is not remembered, so each call asks LoadLocalPlayer again until it yields a
  // player.
  if (localPlayer_) return localPlayer_.get();
  std::shared_ptr<GameNetworkPlayer> player = LoadLocalPlayer();
  if (!player) return nullptr;
  // Sharing the object with the known players makes GetPlayer return this same instance for the
  // local identifier, replacing one met earlier. The copy has to come before the move below
  // empties the pointer.
  knownPlayers_[player->Identifier()] = player;
  localPlayer_ = std::move(player);
  return localPlayer_.get();
}

bool MultiplayerNetwork::IsLocalPlayer(const GameNetworkPlayer* player) {
  if (player == nullptr) return false;
  const GameNetworkPlayer* local = LocalPlayer();
  // Without the empty test, a local player with no identifier would match any other player that
  // has none.
  if (local == nullptr || local->Identifier().empty()) return false;
  return local->Identifier() == player->Identifier();
}

std::shared_ptr<GameNetworkPlayer> MultiplayerNetwork::GetPlayer(std::string_view identifier) {
  if (identifier.empty()) return nullptr;
  if (const auto found = knownPlayers_.find(identifier); found != knownPlayers_.end()) return found->second;
  std::shared_ptr<GameNetworkPlayer> player = LoadPlayer(identifier);
  // The key is the identifier asked for, so the next call with it hits the cache. A null result is
  // not stored, and the load is tried again next time.
  if (player) knownPlayers_[std::string(identifier)] = player;
  return player;
}

GameNetworkMatch* MultiplayerNetwork::FindMatch(std::string_view identifier) const {
  if (identifier.empty()) return nullptr;
  for (const auto& match : availableMatches_) {
    if (match && match->MatchIdentifier() == identifier) return match.get();
  }
  return nullptr;
}

GameNetworkMatch* MultiplayerNetwork::GetMatch(std::string_view identifier) {
  if (identifier.empty()) return nullptr;
  if (GameNetworkMatch* found = FindMatch(identifier)) return found;
  std::shared_ptr<GameNetworkMatch> match = LoadMatch(identifier);
  if (!match) return nullptr;
  availableMatches_.push_back(match);
  NotifyAvailableMatchAdded(match.get());
  return match.get();
}

// Matches are compared by identifier, not by address: a second object with a listed identifier
// counts as contained, while one with an empty identifier does not.
bool MultiplayerNetwork::ContainsMatch(const GameNetworkMatch* match) const {
  return match != nullptr && !match->MatchIdentifier().empty() && FindMatch(match->MatchIdentifier()) != nullptr;
}

void MultiplayerNetwork::AddAvailableMatch(std::shared_ptr<GameNetworkMatch> match) {
  if (!match || ContainsMatch(match.get())) return;
  // Copied rather than moved, because the notification below still needs the pointer.
  availableMatches_.push_back(match);
  NotifyAvailableMatchAdded(match.get());
}

void MultiplayerNetwork::RemoveAvailableMatch(GameNetworkMatch* match) {
  if (match == nullptr) return;
  // Removal goes by address, unlike the identifier test used for adding, so passing a different
  // object with the same identifier removes nothing.
  const auto found = std::find_if(availableMatches_.begin(), availableMatches_.end(),
                                  [&](const auto& listed) { return listed.get() == match; });
  if (found == availableMatches_.end()) return;
  // The match stays alive through this call even when the list held its last reference.
  const std::shared_ptr<GameNetworkMatch> keep = *found;
  availableMatches_.erase(found);
  NotifyAvailableMatchRemoved(match);
}

// ---------------------------------------------------------------------------------------------

std::shared_ptr<GameNetworkPlayer> MultiplayerNetwork::LoadLocalPlayer() { return nullptr; }

void MultiplayerNetwork::AuthenticateLocalPlayer() {
  Log(".AuthenticateLocalPlayer()");
  NotifyLocalPlayerAuthenticated();
}

void MultiplayerNetwork::LoadAvailableMatches() {
  Log(".LoadAvailableMatches()");
  NotifyAvailableMatchesLoaded();
}

std::shared_ptr<GameNetworkPlayer> MultiplayerNetwork::LoadPlayer(std::string_view) { return nullptr; }

std::shared_ptr<GameNetworkMatch> MultiplayerNetwork::LoadMatch(std::string_view) { return nullptr; }

// ---------------------------------------------------------------------------------------------

void MultiplayerNetwork::NotifyAvailableMatchesLoaded() {
  Log(".NotifyAvailableMatchesLoaded()");
  EventUtilities::Notify(AvailableMatchesLoaded, *this);
  RefreshPlayersInfo();
}

void MultiplayerNetwork::NotifyErrorRaised(const std::string& error) {
  if (error.empty()) return;
  Log(".NotifyErrorRaised() error = " + error);
  EventUtilities::Notify(ErrorRaised, *this, error);
}

void MultiplayerNetwork::NotifyAvailableMatchAdded(GameNetworkMatch* match) {
  Log(".NotifyAvailableMatchAdded()");
  // A null match raises no event, but the log line and the refresh hook still run.
  if (match != nullptr) EventUtilities::Notify(AvailableMatchAdded, *this, *match);
  RefreshPlayersInfo();
}

void MultiplayerNetwork::NotifyAvailableMatchRemoved(GameNetworkMatch* match) {
  Log(".NotifyAvailableMatchRemoved()");
  if (match != nullptr) EventUtilities::Notify(AvailableMatchRemoved, *this, *match);
}

void MultiplayerNetwork::NotifyMatchNeedRefresh(GameNetworkMatch* match) {
  Log(".NotifyMatchNeedRefresh()");
  if (match != nullptr) EventUtilities::Notify(MatchNeedRefresh, *this, *match);
}

void MultiplayerNetwork::NotifyMatchInfoRefreshed(GameNetworkMatch* match) {
  Log(".NotifyMatchInfoRefreshed()");
  if (match != nullptr) EventUtilities::Notify(MatchInfoRefreshed, *this, *match);
}

void MultiplayerNetwork::NotifyPlayersInfoRefreshed() { EventUtilities::Notify(PlayersInfoRefreshed, *this); }

void MultiplayerNetwork::NotifyNewMatchProcessing() {
  if (!newMatch_) {
    Log(".NotifyNewMatchProcessing() - new match is null");
    return;
  }
  Log(".NotifyNewMatchProcessing() - new match = " + newMatch_->MatchIdentifier());
  // Listing comes first, so a match not yet listed raises AvailableMatchAdded before
  // NewMatchProcessing; one already listed raises only the latter.
  AddAvailableMatch(newMatch_);
  EventUtilities::Notify(NewMatchProcessing, *this, *newMatch_);
}

// Unlike NotifyNewMatchProcessing, this does not list the match. It also leaves newMatch_ set, so
// NewMatch() still returns it afterwards.
void MultiplayerNetwork::NotifyNewMatchFound() {
  if (!newMatch_) {
    Log(".NotifyNewMatchFound() - new match is null");
    return;
  }
  Log(".NotifyNewMatchFound() - new match = " + newMatch_->MatchIdentifier());
  EventUtilities::Notify(NewMatchFound, *this, *newMatch_);
}

}  // namespace velmorra

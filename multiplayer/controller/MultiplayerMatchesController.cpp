/*
 * Keeps a list of entries, one for each available network match, with the opponent's name, picture
 * and turn state ready for display. The list is built when first asked for and dropped when the
 * network reports a change; MatchEntriesUpdated then tells listeners to ask again. Between
 * rebuilds an entry follows its own match and the network's player information, recomputes its
 * data and raises Changed. Handlers are registered under the entry's or controller's address, so
 * they must be removed before that object goes away.
 */
#include "multiplayer/controller/MultiplayerMatchesController.h"

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/ui/Localization.h"
#include "foundation/EventUtilities.h"
#include "foundation/SingletonUtility.h"
#include "multiplayer/network/MultiplayerNetwork.h"

namespace velmorra {

MultiplayerMatchEntry::MultiplayerMatchEntry(MultiplayerNetwork* network) : network_(network) {}

// The handlers capture this entry, so both sets have to be gone before its memory is.
MultiplayerMatchEntry::~MultiplayerMatchEntry() {
  EndListeningToMatchEvents();
  EndListeningToPlayerEvents();
}

// The old match is detached first, because EndListeningToMatchEvents works on match_. Passing null
// detaches the entry but keeps its last name, picture and turn flag, since SetupData then does
// nothing; Changed is still raised.
void MultiplayerMatchEntry::SetGameNetworkMatch(std::shared_ptr<velmorra::GameNetworkMatch> match) {
  if (match_) {
    EndListeningToMatchEvents();
    EndListeningToPlayerEvents();
  }
  match_ = std::move(match);
  SetupData();
  if (match_) {
    BeginListeningToMatchEvents();
    BeginListeningToPlayerEvents();
  }
  NotifyChanged();
}

// A name set here lasts until the next SetupData with a match, which works it out again; the same
// holds for the turn flag.
void MultiplayerMatchEntry::SetOpponentName(std::string name) {
  opponentName_ = std::move(name);
  NotifyChanged();
}

void MultiplayerMatchEntry::SetOpponentPicture(std::string picture) {
  opponentPicture_ = std::move(picture);
  NotifyChanged();
}

void MultiplayerMatchEntry::SetIsPlayerTurn(bool value) {
  isPlayerTurn_ = value;
  NotifyChanged();
}

void MultiplayerMatchEntry::SetOpponentFound(bool value) {
  opponentFound_ = value;
  NotifyChanged();
}

void MultiplayerMatchEntry::NotifyChanged() { EventUtilities::Notify(Changed, *this); }

std::string MultiplayerMatchEntry::PlaceholderName() const {
  MultiplayerNetwork* network = network_.Get();
  // Without a network there is no world whose texts could be used, so the bare key is returned.
  if (network == nullptr) return std::string(unknownPlayerLocalizationKey);
  return engine::Localization::Of(network->GetWorld()).Get(unknownPlayerLocalizationKey);
}

void MultiplayerMatchEntry::SetupData() {
  if (!match_) return;
  SetupOpponentNameAndPicture(match_->Participants());
  SetupIsPlayerTurn(match_->CurrentParticipant());
}

// True while no seat is taken by someone other than the local player. The local player beside an
// empty seat gives true, and so does an empty list; a second player gives false. Without a network
// a seated player can't be recognised as local and counts as an opponent.
bool MultiplayerMatchEntry::StillLookingForAnOpponent(const std::vector<std::unique_ptr<GameNetworkParticipant>>& participants) {
  MultiplayerNetwork* network = network_.Get();
  for (const auto& participant : participants) {
    const auto& player = participant->Player();
    if (player && (network == nullptr || !network->IsLocalPlayer(player.get()))) return false;
  }
  return true;
}

// Needs match_ to be set, which SetupData checks. Changed is raised after single steps too, so
// listeners can see values in between; the last call carries the complete state.
void MultiplayerMatchEntry::SetupOpponentNameAndPicture(const std::vector<std::unique_ptr<GameNetworkParticipant>>& participants) {
  if (StillLookingForAnOpponent(participants)) {
    opponentName_ = PlaceholderName();
    NotifyChanged();
    opponentPicture_.clear();
  } else {
    GameNetworkParticipant* remote = match_->RemoteParticipant();
    SetupOpponentName(remote);
    if (opponentName_.empty()) {
      opponentName_ = PlaceholderName();
      NotifyChanged();
    }
    SetupOpponentPicture(remote);
    opponentFound_ = true;
  }
  NotifyChanged();
}

// Prefers the player's alias and falls back to the participant's own name when the seat is empty,
// the player is local or the alias is blank. The result may be empty, and the caller then puts in
// the placeholder.
void MultiplayerMatchEntry::SetupOpponentName(GameNetworkParticipant* participant) {
  MultiplayerNetwork* network = network_.Get();
  if (participant == nullptr) {
    opponentName_.clear();
  } else {
    const auto& player = participant->Player();
    if (!player || (network != nullptr && network->IsLocalPlayer(player.get())) || player->Alias().empty()) {
      opponentName_ = participant->ParticipantName();
    } else {
      opponentName_ = player->Alias();
    }
  }
  NotifyChanged();
}

void MultiplayerMatchEntry::SetupOpponentPicture(GameNetworkParticipant* participant) {
  MultiplayerNetwork* network = network_.Get();
  if (participant == nullptr || !participant->Player()) return;
  const auto& player = participant->Player();
  // A local player or a missing photo leaves the current picture as it is.
  if ((network != nullptr && network->IsLocalPlayer(player.get())) || player->ProfilePhoto().empty()) return;
  opponentPicture_ = player->ProfilePhoto();
  NotifyChanged();
}

// An empty seat or a missing network counts as not the player's turn.
void MultiplayerMatchEntry::SetupIsPlayerTurn(GameNetworkParticipant* participant) {
  MultiplayerNetwork* network = network_.Get();
  isPlayerTurn_ = participant != nullptr && participant->Player() && network != nullptr &&
                  network->IsLocalPlayer(participant->Player().get());
  NotifyChanged();
}

void MultiplayerMatchEntry::GameNetworkMatchChanged(velmorra::GameNetworkMatch& match) {
  if (&match != match_.get()) return;
  SetupData();
  NotifyChanged();
}

// The event doesn't say whose information changed, so the entry works out everything again.
void MultiplayerMatchEntry::PlayersInfoWasRefreshed(MultiplayerNetwork&) {
  SetupData();
  NotifyChanged();
}

void MultiplayerMatchEntry::BeginListeningToMatchEvents() {
  // The entry's address is the key under which RemoveAll later finds this function.
  if (match_) match_->Changed.AddFunction(this, [this](velmorra::GameNetworkMatch& m) { GameNetworkMatchChanged(m); });
}

void MultiplayerMatchEntry::EndListeningToMatchEvents() {
  if (match_) match_->Changed.RemoveAll(this);
}

void MultiplayerMatchEntry::BeginListeningToPlayerEvents() {
  if (MultiplayerNetwork* network = network_.Get(); network && match_) {
    network->PlayersInfoRefreshed.AddFunction(this, [this](MultiplayerNetwork& n) { PlayersInfoWasRefreshed(n); });
  }
}

void MultiplayerMatchEntry::EndListeningToPlayerEvents() {
  if (MultiplayerNetwork* network = network_.Get()) network->PlayersInfoRefreshed.RemoveAll(this);
}

// ---------------------------------------------------------------------------------------------

static engine::Registration<MultiplayerMatchesController> registration("MultiplayerMatchesController");

void MultiplayerMatchesController::Reflect(engine::TypeBuilder<MultiplayerMatchesController>& type) {
  type.Base<engine::Component>();
}

MultiplayerMatchesController* MultiplayerMatchesController::SharedController() {
  return SingletonUtility::Shared<MultiplayerMatchesController>(PrefabName);
}

bool MultiplayerMatchesController::IsSharedControllerCreated() {
  return SingletonUtility::IsCreated<MultiplayerMatchesController>();
}

void MultiplayerMatchesController::OnCreate() { GetWorld().KeepAlive(&GetSceneObject()); }

void MultiplayerMatchesController::OnDestroy() { UnloadMatches(); }

// An unset list means not loaded yet, while an empty one is a valid result and isn't loaded again.
// The reference and its entries hold until AvailableMatchesNeedRefresh drops the list.
const std::vector<std::unique_ptr<MultiplayerMatchEntry>>& MultiplayerMatchesController::MultiplayerMatchEntries() {
  if (!entries_) entries_ = LoadMatches();
  return *entries_;
}

std::vector<std::unique_ptr<MultiplayerMatchEntry>> MultiplayerMatchesController::LoadMatches() {
  std::vector<std::unique_ptr<MultiplayerMatchEntry>> list;
  AddMatches(list);
  return list;
}

void MultiplayerMatchesController::AddMatches(std::vector<std::unique_ptr<MultiplayerMatchEntry>>& list) {
  // Instance() takes no world, so the scope makes this component's world the current one for the
  // call.
  engine::WorldScope scope(GetWorld());
  MultiplayerNetwork* network = MultiplayerNetwork::Instance();
  if (network == nullptr) return;
  for (const auto& match : network->AvailableMatches()) {
    auto entry = std::make_unique<MultiplayerMatchEntry>(network);
    // The entry lives on the heap, so the address it registers here stays valid when the list
    // grows.
    entry->SetGameNetworkMatch(match);
    list.push_back(std::move(entry));
  }
}

// Loads nothing itself: with three entries and one match added, the three are detached and
// destroyed, and the next request builds four. Listeners are told even if no list was loaded, and
// must let go of old entry pointers.
void MultiplayerMatchesController::AvailableMatchesNeedRefresh() {
  if (entries_) {
    for (auto& entry : *entries_) entry->SetGameNetworkMatch(nullptr);
    entries_.reset();
  }
  EventUtilities::Notify(MatchEntriesUpdated, *this);
}

// Unlike a refresh, this detaches the entries but keeps the list and raises no
// MatchEntriesUpdated.
void MultiplayerMatchesController::UnloadMatches() {
  if (!entries_) return;
  for (auto& entry : *entries_) {
    entry->SetGameNetworkMatch(nullptr);
  }
}

void MultiplayerMatchesController::GameNetworkAvailableMatchesLoaded(MultiplayerNetwork&) { AvailableMatchesNeedRefresh(); }

// Serves the added, removed and refreshed events alike; which match it was makes no difference, as
// the whole list is rebuilt.
void MultiplayerMatchesController::GameNetworkAvailableMatchesChanged(MultiplayerNetwork&, GameNetworkMatch&) {
  AvailableMatchesNeedRefresh();
}

void MultiplayerMatchesController::BeginListeningToGameNetworkEvents() {
  engine::WorldScope scope(GetWorld());
  MultiplayerNetwork* network = MultiplayerNetwork::Instance();
  if (network == nullptr) return;
  listened_ = network;
  network->AvailableMatchesLoaded.Add(this, &MultiplayerMatchesController::GameNetworkAvailableMatchesLoaded);
  network->AvailableMatchAdded.Add(this, &MultiplayerMatchesController::GameNetworkAvailableMatchesChanged);
  network->AvailableMatchRemoved.Add(this, &MultiplayerMatchesController::GameNetworkAvailableMatchesChanged);
  network->MatchInfoRefreshed.Add(this, &MultiplayerMatchesController::GameNetworkAvailableMatchesChanged);
}

// Removes from the network remembered at the start. The four removals mirror the four additions,
// so an event added there needs its counterpart here.
void MultiplayerMatchesController::EndListeningToGameNetworkEvents() {
  engine::WorldScope scope(GetWorld());
  if (!GameNetwork::IsInstanceCreated()) return;
  MultiplayerNetwork* network = listened_.Get();
  if (network == nullptr) return;
  network->AvailableMatchesLoaded.Remove(this, &MultiplayerMatchesController::GameNetworkAvailableMatchesLoaded);
  network->AvailableMatchAdded.Remove(this, &MultiplayerMatchesController::GameNetworkAvailableMatchesChanged);
  network->AvailableMatchRemoved.Remove(this, &MultiplayerMatchesController::GameNetworkAvailableMatchesChanged);
  network->MatchInfoRefreshed.Remove(this, &MultiplayerMatchesController::GameNetworkAvailableMatchesChanged);
  listened_ = nullptr;
}

}  // namespace velmorra

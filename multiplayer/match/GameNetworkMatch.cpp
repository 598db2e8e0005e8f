/*
 * Runs a two-player turn-based match, holding its state, the cached wire bytes and a copy of what
 * the service last confirmed. Edits made here change the state and drop the bytes, which Data
 * writes again when asked. Received bytes enter through SetData, which adopts them, returns to the
 * confirmed state or deletes the match. EndTurn settles the next player and phase before the
 * back-end's Handle methods run. The flags finishing_, finished_ and removed_ record how far the
 * match's ending has come.
 */
#include "multiplayer/match/GameNetworkMatch.h"

#include "engine/core/Log.h"
#include "foundation/EventUtilities.h"
#include "foundation/StringExtensions.h"
#include "multiplayer/match/MatchDataJSONAdapter.h"
#include "multiplayer/network/MultiplayerNetwork.h"

namespace velmorra {

void GameNetworkPlayer::SetAlias(std::string_view alias) { alias_ = StringExtensions::RemoveQuotes(alias).value_or(std::string()); }

std::string GameNetworkParticipant::ParticipantIdentifier() const { return player_ ? player_->Identifier() : std::string(); }

std::string GameNetworkParticipant::ParticipantName() const { return player_ ? player_->Alias() : std::string(); }

// ---------------------------------------------------------------------------------------------

GameNetworkMatch::GameNetworkMatch(MultiplayerNetwork* network) : network_(network) {}

GameNetworkMatch::~GameNetworkMatch() = default;

void GameNetworkMatch::SetMatchIdentifier(std::string identifier) {
  matchIdentifier_ = std::move(identifier);
  EventUtilities::Notify(Changed, *this);
}

void GameNetworkMatch::SetCurrentParticipant(Participant* participant) {
  currentParticipant_ = participant;
  EventUtilities::Notify(Changed, *this);
}

std::string GameNetworkMatch::CurrentParticipantIdentifier() const {
  return currentParticipant_ ? currentParticipant_->ParticipantIdentifier() : std::string();
}

GameNetworkMatch::Participant* GameNetworkMatch::LocalParticipant() {
  if (localParticipant_ != nullptr) return localParticipant_;
  MultiplayerNetwork* network = Network();
  GameNetworkPlayer* local = network ? network->LocalPlayer() : nullptr;
  // Without a signed-in player nothing is cached, so the search runs again at the next call.
  if (local == nullptr || local->Identifier().empty()) return nullptr;
  localParticipant_ = GetParticipant(local->Identifier());
  return localParticipant_;
}

GameNetworkMatch::Participant* GameNetworkMatch::RemoteParticipant() {
  if (remoteParticipant_ != nullptr) return remoteParticipant_;
  Participant* local = LocalParticipant();
  // Without this check every seat would differ from null, and the local player's own seat could be
  // cached as the opponent.
  if (local == nullptr) return nullptr;
  for (const auto& participant : participants_) {
    if (participant.get() != local) {
      remoteParticipant_ = participant.get();
      break;
    }
  }
  return remoteParticipant_;
}

GameNetworkMatch::Participant* GameNetworkMatch::GetParticipant(std::string_view playerIdentifier) const {
  if (playerIdentifier.empty()) return nullptr;
  for (const auto& participant : participants_) {
    if (participant->Player() && participant->Player()->Identifier() == playerIdentifier) return participant.get();
  }
  return nullptr;
}

// Both pointers refer to objects owned by participants_, so a back-end that replaces the seats
// must call this or they would dangle. The current participant is left as it is.
void GameNetworkMatch::ForgetCachedParticipants() {
  localParticipant_ = nullptr;
  remoteParticipant_ = nullptr;
}

const MatchProgression* GameNetworkMatch::Progression() const {
  MultiplayerNetwork* network = Network();
  return network ? network->Progression() : nullptr;
}

// ---------------------------------------------------------------------------------------------

void GameNetworkMatch::DataChanged() {
  // Dropped before the event, so a listener that calls Data gets bytes of the new state, not the
  // old ones.
  data_.reset();
  EventUtilities::Notify(Changed, *this);
}

GameNetworkMatchParticipantData* GameNetworkMatch::Entry(Participant* participant) {
  if (participant == nullptr || !matchData_) return nullptr;
  const std::string playerId = participant->Player() ? participant->Player()->Identifier() : std::string();
  return matchData_->GetParticipantData(participant->ParticipantIdentifier(), playerId);
}

void GameNetworkMatch::EnsureLocalArchive() {
  if (!matchData_) return;
  const MatchProgression* progression = Progression();
  GameNetworkMatchParticipantData* entry = Entry(LocalParticipant());
  if (entry == nullptr || progression == nullptr) return;
  std::shared_ptr<MatchArchive> live = progression->LocalArchive();
  // Pointers are compared, not contents: once the live archive is in place this returns early, and
  // changes inside that archive do not drop the cached bytes.
  if (!live || entry->Archive == live) return;
  entry->Archive = std::move(live);
  DataChanged();
}

const std::vector<std::uint8_t>& GameNetworkMatch::Data() {
  if (data_) return *data_;
  if (!matchData_) return noData_;
  // Must come before the bytes are written: it may put the live archive in place and call
  // DataChanged, which would discard bytes assigned earlier.
  EnsureLocalArchive();
  MultiplayerNetwork* network = Network();
  data_ = WriteMatchData(matchData_.get(), Progression(), network ? network->Limits() : MatchDataLimits{});
  return *data_;
}

// Compares the bytes with the cached and the confirmed ones first, since a match there needs no
// reading or checking. Suppose the service confirmed X and this device then wrote Y. If Y arrives,
// it equals the cache and becomes confirmed; if X arrives, it equals only confirmedBytes_, so the
// local turn is undone. Other bytes must be read and, unless they mean a new match, pass the
// checks.
bool GameNetworkMatch::SetData(const std::vector<std::uint8_t>& bytes) {
  if (removed_) return false;
  if (matchData_ && data_ && *data_ == bytes) {
    // What this device holds or just sent: the service now holds it too.
    Confirm(bytes);
    return true;
  }
  if (confirmed_ && confirmedBytes_ == bytes) {
    // The service still holds what it last confirmed (a turn of this device was refused):
    // back to that state.
    matchData_ = confirmed_->Clone();
    data_ = bytes;
    EnsureLocalArchive();
    EventUtilities::Notify(Changed, *this);
    return true;
  }
  MultiplayerNetwork* network = Network();
  const MatchDataLimits limits = network ? network->Limits() : MatchDataLimits{};
  const MatchProgression* progression = Progression();
  lastFault_ = MatchDataFault::None;
  ReadMatchDataResult read = ReadMatchData(bytes, progression, limits);
  if (read.isNew) {
    // A match in which no turn was taken yet. A state the service confirmed past building is
    // never given up for missing bytes.
    if (confirmed_ && confirmed_->CurrentPhase() > MatchPhase::Build) return false;
    matchData_ = std::make_unique<GameNetworkMatchData>();
    matchData_->SetCurrentPhase(MatchPhase::Build);
    confirmed_ = matchData_->Clone();
    confirmedBytes_.clear();
    DataChanged();
    return true;
  }
  if (read.data && progression != nullptr) {
    MatchDataContext context;
    // The received state is judged against the confirmed one, not against matchData_, which may
    // hold local edits the service has not taken.
    context.known = confirmed_.get();
    if (Participant* local = LocalParticipant()) context.localParticipantId = local->ParticipantIdentifier();
    context.seats = Seats();
    lastFault_ = CheckReceivedMatchData(*read.data, context, limits, *progression);
    if (lastFault_ == MatchDataFault::None) {
      // The state is replaced only after the checks have passed. Confirm runs before
      // EnsureLocalArchive, so the confirmed copy is taken from the state as received.
      matchData_ = std::move(read.data);
      data_ = bytes;
      Confirm(bytes);
      EnsureLocalArchive();
      EventUtilities::Notify(Changed, *this);
      return true;
    }
  }
  engine::Log::Warning("match {}: the received state was refused ({}); the match is deleted", matchIdentifier_,
                       lastFault_ == MatchDataFault::None ? std::string_view("unreadable") : ToString(lastFault_));
  Delete();
  return false;
}

void GameNetworkMatch::Confirm(const std::vector<std::uint8_t>& bytes) {
  // A clone, because later turns edit matchData_ in place while confirmed_ must stay as the
  // service has it.
  confirmed_ = matchData_ ? matchData_->Clone() : nullptr;
  confirmedBytes_ = bytes;
}

// ---------------------------------------------------------------------------------------------

std::shared_ptr<MatchArchive> GameNetworkMatch::GetArchive(Participant* participant) {
  if (participant == nullptr || !matchData_) return nullptr;
  EnsureLocalArchive();
  GameNetworkMatchParticipantData* entry = Entry(participant);
  return entry ? entry->Archive : nullptr;
}

GameNetworkMatchTurret* GameNetworkMatch::GetTurret(Participant* participant) {
  GameNetworkMatchParticipantData* entry = Entry(participant);
  return entry ? entry->Turret.get() : nullptr;
}

void GameNetworkMatch::SetTurret(Participant* participant, GameNetworkMatchTurret turret) {
  GameNetworkMatchParticipantData* entry = Entry(participant);
  if (entry == nullptr) return;
  entry->Turret = std::make_unique<GameNetworkMatchTurret>(std::move(turret));
  DataChanged();
}

void GameNetworkMatch::AddBattleResult(Participant* participant, GameNetworkBattleResult result) {
  GameNetworkMatchParticipantData* entry = Entry(participant);
  if (entry == nullptr) return;
  entry->BattleResults.push_back(result);
  DataChanged();
}

const std::vector<GameNetworkBattleResult>* GameNetworkMatch::GetParticipantBattleResults(Participant* participant) {
  GameNetworkMatchParticipantData* entry = Entry(participant);
  return entry ? &entry->BattleResults : nullptr;
}

int GameNetworkMatch::GetTotalValor(Participant* participant) {
  GameNetworkMatchParticipantData* entry = Entry(participant);
  return entry ? matchData_->GetTotalValor(entry->ParticipantId) : 0;
}

// ---------------------------------------------------------------------------------------------

void GameNetworkMatch::EndTurn() {
  if (matchData_) {
    const MatchPhase phase = matchData_->CurrentPhase();
    if (phase == MatchPhase::Build || phase == MatchPhase::Battle) {
      // While the second seat is open RemoteParticipant is null, so the turn then belongs to
      // nobody.
      SetCurrentParticipant(RemoteParticipant());
      if (phase == MatchPhase::Build) {
        SetupNextTurnAfterBuilding();
      } else {
        SetupNextTurnAfterFighting();
      }
      DataChanged();
    }
  }
  // The phase is read again because the block above may have changed it: a turn that completes the
  // battle moves Battle to Result and so goes out through HandleEndMatch. Without state the phase
  // is None and HandleEndTurn runs.
  if (CurrentPhase() == MatchPhase::Result) {
    HandleEndMatch();
  } else {
    HandleEndTurn();
  }
  EventUtilities::Notify(TurnEnded, *this);
}

void GameNetworkMatch::SetupNextTurnAfterBuilding() {
  if (matchData_->IsBuildingDone()) matchData_->SetCurrentPhase(MatchPhase::Battle);
}

void GameNetworkMatch::SetupNextTurnAfterFighting() {
  if (!matchData_->IsBattleDone()) return;
  matchData_->SetCurrentPhase(MatchPhase::Result);
  ComputeOutcomes();
}

// Each seat is judged by its own results, and a result other than Won counts as a loss. Two won
// and one lost give 2 > 1, so Won; no results give 0 and 0, so Tied.
void GameNetworkMatch::ComputeOutcomes() {
  for (const auto& participant : participants_) {
    int wins = 0;
    int losses = 0;
    if (const auto* results = GetParticipantBattleResults(participant.get())) {
      for (const GameNetworkBattleResult& result : *results) {
        (result.BattleOutcome == GameNetworkBattleResult::Outcome::Won ? wins : losses) += 1;
      }
    }
    participant->SetOutcome(wins > losses   ? Participant::MatchOutcome::Won
                            : wins < losses ? Participant::MatchOutcome::Lost
                                            : Participant::MatchOutcome::Tied);
  }
}

// One seat without an outcome is enough to compute them all again, replacing outcomes already set.
void GameNetworkMatch::CalculateOutcomesIfNeeded() {
  for (const auto& participant : participants_) {
    if (participant->Outcome() == Participant::MatchOutcome::None) {
      ComputeOutcomes();
      return;
    }
  }
}

void GameNetworkMatch::Remove() {
  if (removed_ || finishing_ || finished_) return;
  // Set before the event, so a listener that calls Remove again returns at once. The match stays
  // listed until the back-end reports back through FinishAnswered or RemovedWithoutFinish.
  finishing_ = true;
  EventUtilities::Notify(WillBeRemoved, *this);
  HandleRemoval();
}

void GameNetworkMatch::FinishAnswered(bool succeeded) {
  if (!finishing_) return;
  finishing_ = false;
  if (!succeeded) return;  // stays listed; the back-end reported the error
  finished_ = true;
  removed_ = true;
  EventUtilities::Notify(FinishConfirmed, *this);
  if (MultiplayerNetwork* network = Network()) network->RemoveAvailableMatch(this);
}

void GameNetworkMatch::RemovedWithoutFinish() {
  finishing_ = false;
  if (removed_) return;
  removed_ = true;
  if (MultiplayerNetwork* network = Network()) network->RemoveAvailableMatch(this);
}

void GameNetworkMatch::Delete() {
  if (removed_) return;
  // Set before the event, so a nested Delete returns at once and SetData takes no more bytes.
  // Unlike Remove, this drops the match from the list without waiting for an answer.
  removed_ = true;
  EventUtilities::Notify(WillBeRemoved, *this);
  HandleDelete();
  if (MultiplayerNetwork* network = Network()) network->RemoveAvailableMatch(this);
}

// Acts only when the local seat is Done. In Build the match is finished through Remove; in Battle
// the turn is ended, which may bring on the result; in other phases nothing happens and the answer
// is false.
bool GameNetworkMatch::HandleQuit() {
  Participant* local = LocalParticipant();
  if (local == nullptr || local->Status() != Participant::ParticipationStatus::Done) return false;
  if (CurrentPhase() == MatchPhase::Build) {
    Remove();
    return true;
  }
  if (CurrentPhase() == MatchPhase::Battle) {
    EndTurn();
    return true;
  }
  return false;
}

bool GameNetworkMatch::DidEndTurnAfterQuitting() {
  if (CurrentPhase() != MatchPhase::Battle) return false;
  EndTurn();
  return true;
}

bool GameNetworkMatch::DidHandleMatchEnding() {
  if (CurrentPhase() != MatchPhase::Result) return false;
  HandleEndMatch();
  return true;
}

// Needed after changes that bypass this class, such as edits through MatchData() or inside the
// live archive, because those leave the cached bytes standing.
void GameNetworkMatch::SetDataNeedsReload() { DataChanged(); }

}  // namespace velmorra

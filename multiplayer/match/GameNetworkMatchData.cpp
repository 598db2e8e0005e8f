/*
 * Keeps the match state in memory: a phase plus one owned entry per participant, found by a linear
 * search on the participant id. Both adding methods run that search first, so an id that is
 * already held is not appended again. Entries sit behind unique_ptr, so a pointer handed out stays
 * valid while the vector grows. The stored phase does not follow the entries by itself;
 * PhaseOfEntries works out the phase they call for and leaves storing it to the caller.
 */
#include "multiplayer/match/GameNetworkMatchData.h"

#include <algorithm>

namespace velmorra {

std::unique_ptr<GameNetworkMatchParticipantData> GameNetworkMatchParticipantData::Clone() const {
  auto copy = std::make_unique<GameNetworkMatchParticipantData>();
  copy->ParticipantId = ParticipantId;
  copy->PlayerId = PlayerId;
  copy->Archive = Archive;
  // The turret is owned by one entry, so it is copied block by block; an entry without one stays
  // without.
  if (Turret) copy->Turret = std::make_unique<GameNetworkMatchTurret>(*Turret);
  copy->BattleResults = BattleResults;
  return copy;
}

std::unique_ptr<GameNetworkMatchData> GameNetworkMatchData::Clone() const {
  auto copy = std::make_unique<GameNetworkMatchData>();
  copy->currentPhase_ = currentPhase_;
  for (const auto& entry : entries_) copy->entries_.push_back(entry->Clone());
  return copy;
}

bool GameNetworkMatchData::IsValid() const {
  if (currentPhase_ == MatchPhase::None) return false;
  // all_of is true for an empty list, so a state in a phase of play with no entries yet is valid.
  return std::all_of(entries_.begin(), entries_.end(), [](const auto& entry) { return entry->IsValid(); });
}

bool GameNetworkMatchData::IsBuildingDone() const {
  // Without this test an empty match would count as built, because all_of holds for no entries.
  if (entries_.size() < 2) return false;
  return std::all_of(entries_.begin(), entries_.end(),
                     [](const auto& entry) { return entry->Turret && entry->Turret->SelectedBlocks.size() > 4; });
}

bool GameNetworkMatchData::IsBattleDone() const {
  if (entries_.size() < 2) return false;
  return std::all_of(entries_.begin(), entries_.end(), [](const auto& entry) { return entry->BattleResults.size() > 1; });
}

GameNetworkMatchParticipantData* GameNetworkMatchData::GetParticipantDataNoAdditions(std::string_view participantId) const {
  for (const auto& entry : entries_) {
    if (entry->ParticipantId == participantId) return entry.get();
  }
  return nullptr;
}

GameNetworkMatchParticipantData* GameNetworkMatchData::GetParticipantData(std::string_view participantId,
                                                                        std::string_view playerId) {
  if (participantId.empty()) return nullptr;
  // An entry that exists is returned unchanged, even when playerId differs from the one it holds.
  if (GameNetworkMatchParticipantData* found = GetParticipantDataNoAdditions(participantId)) return found;
  auto entry = std::make_unique<GameNetworkMatchParticipantData>();
  entry->ParticipantId = std::string(participantId);
  entry->PlayerId = std::string(playerId);
  entries_.push_back(std::move(entry));
  return entries_.back().get();
}

bool GameNetworkMatchData::AddParticipantData(std::unique_ptr<GameNetworkMatchParticipantData> entry) {
  if (!entry || ContainsParticipantData(entry->ParticipantId)) return false;
  entries_.push_back(std::move(entry));
  return true;
}

int GameNetworkMatchData::GetTotalValor(std::string_view participantId) const {
  const GameNetworkMatchParticipantData* entry = GetParticipantDataNoAdditions(participantId);
  if (entry == nullptr) return 0;
  int total = 0;
  for (const GameNetworkBattleResult& result : entry->BattleResults) total += result.ValorPointReward;
  return total;
}

MatchPhase PhaseOfEntries(const GameNetworkMatchData& data) {
  // The battle test comes first because a state with five blocks and two results per side passes
  // both tests, and it has to give Result.
  if (data.IsBattleDone()) return MatchPhase::Result;
  if (data.IsBuildingDone()) return MatchPhase::Battle;
  return MatchPhase::Build;
}

}  // namespace velmorra

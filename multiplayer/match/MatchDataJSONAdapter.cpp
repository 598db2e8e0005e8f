/*
 * Turns a match state into bytes and back. Writing builds the records from the inside out, so each
 * participant record has its hash before the state record around it is hashed; reading checks the
 * outer hash first and then each participant's. A participant or battle result that does not read
 * gives null, which passes up and refuses the whole state. A turret or archive that does not read
 * only leaves that part of its entry empty.
 */
#include "multiplayer/match/MatchDataJSONAdapter.h"

#include "foundation/ByteArrayJSONSerializer.h"
#include "multiplayer/match/MatchDataValidator.h"

#include <cmath>

namespace velmorra {

namespace {

// The test of str lets callers dereference the text without checking again. An empty text still
// passes.
bool IsString(const JSONObjectPtr& node) { return node && node->type == JSONObject::Type::STRING && node->str; }

}  // namespace

std::optional<std::int64_t> RecordInteger(const JSONObjectPtr& number, std::int64_t low, std::int64_t high) {
  // NaN has to go here: it compares false with both bounds, so it would pass the range test and
  // reach the integer cast.
  if (!number || number->type != JSONObject::Type::NUMBER || !std::isfinite(number->f)) return std::nullopt;
  const double rounded = std::nearbyint(static_cast<double>(number->f));
  // The bounds apply to the rounded value. With 0 to 200, 200.4 becomes 200 and is accepted, while
  // 200.6 becomes 201 and is refused. Testing before the cast also keeps values too large for the
  // integer type out of it.
  if (rounded < static_cast<double>(low) || rounded > static_cast<double>(high)) return std::nullopt;
  return static_cast<std::int64_t>(rounded);
}

// ---------------------------------------------------------------------------------------------

std::unique_ptr<GameNetworkBattleResult> MatchBattleResultJSONAdapter::GetModel(const JSONObjectPtr& representation) const {
  if (!representation || representation->type != JSONObject::Type::OBJECT) return nullptr;
  auto result = std::make_unique<GameNetworkBattleResult>();
  // The range leaves out None (0) and Quit (3), so a record with either gives null, and the
  // participant record and state around it are refused too.
  const auto outcome = RecordInteger(representation->GetField(BattleOutcomeKey), 1, 2);
  if (!outcome) return nullptr;
  result->BattleOutcome = static_cast<GameNetworkBattleResult::Outcome>(*outcome);
  const auto reward = RecordInteger(representation->GetField(ValorPointRewardKey), 0, limits_.maxBattleReward);
  if (!reward) return nullptr;
  result->ValorPointReward = static_cast<int>(*reward);
  const JSONObjectPtr local = representation->GetField(IsLocalBattleKey);
  if (!local || local->type != JSONObject::Type::BOOL) return nullptr;
  result->IsLocalBattle = local->b;
  return result;
}

// Values are written as they stand; the bounds are applied by GetModel when the record is read.
JSONObjectPtr MatchBattleResultJSONAdapter::GetRepresentation(GameNetworkBattleResult* model) const {
  if (model == nullptr) return nullptr;
  auto record = std::make_shared<JSONObject>(JSONObject::Type::OBJECT);
  record->AddField(BattleOutcomeKey, static_cast<int>(model->BattleOutcome));
  record->AddField(ValorPointRewardKey, model->ValorPointReward);
  record->AddField(IsLocalBattleKey, model->IsLocalBattle);
  return record;
}

// ---------------------------------------------------------------------------------------------

std::unique_ptr<GameNetworkMatchTurret> GameNetworkMatchTurretJSONAdapter::GetModel(const JSONObjectPtr& representation) const {
  if (!representation || !representation->IsArray() || progression_ == nullptr) return nullptr;
  auto turret = std::make_unique<GameNetworkMatchTurret>();
  for (const JSONObjectPtr& item : representation->list) {
    // Skipping shortens the turret instead of refusing it. Five identifiers of which one is not in
    // this catalogue give four blocks, which is too few for IsBuildingDone. Repeated identifiers
    // are kept.
    if (!IsString(item) || item->str->empty() || !progression_->HasBlock(*item->str)) continue;
    turret->SelectedBlocks.push_back(*item->str);
  }
  // An empty array gives a turret with no blocks, which differs from the null of an entry that has
  // not built.
  return turret;
}

JSONObjectPtr GameNetworkMatchTurretJSONAdapter::GetRepresentation(GameNetworkMatchTurret* model) const {
  if (model == nullptr) return nullptr;
  auto array = std::make_shared<JSONObject>(JSONObject::Type::ARRAY);
  for (const std::string& identifier : model->SelectedBlocks) array->Add(std::optional<std::string>(identifier));
  return array;
}

// ---------------------------------------------------------------------------------------------

std::unique_ptr<GameNetworkMatchParticipantData> MatchParticipantDataJSONAdapter::GetModel(
    const JSONObjectPtr& representation) const {
  // The lines below dereference the representation without a null test, so IsHashValid has to
  // return false for null.
  if (progression_ == nullptr || limits_.participantDataHashSeed.empty() || !IsHashValid(representation)) return nullptr;
  auto entry = std::make_unique<GameNetworkMatchParticipantData>();
  const JSONObjectPtr participantId = representation->GetField(ParticipantIdKey);
  // A missing or non-text identifier does not refuse the record; it stays empty and makes IsValid
  // false for the entry and the state.
  if (IsString(participantId)) entry->ParticipantId = *participantId->str;
  const JSONObjectPtr playerId = representation->GetField(PlayerIdKey);
  if (IsString(playerId)) entry->PlayerId = *playerId->str;

  if (const JSONObjectPtr archive = representation->GetField(ArchiveKey)) {
    // A peer's archive outside the bounds is refused before the archive reader sees it; the
    // entry then has none, which the validator refuses for the sender's entry.
    if (IsPeerArchiveRecordSound(archive, limits_)) entry->Archive = progression_->ReadArchive(archive);
  }
  // A turret value that is not an array gives null here, so the entry reads as not built yet.
  if (const JSONObjectPtr turret = representation->GetField(TurretKey)) {
    entry->Turret = GameNetworkMatchTurretJSONAdapter(progression_).GetModel(turret);
  }
  const JSONObjectPtr results = representation->GetField(BattleResultsKey);
  // A missing or non-array value means no results, while a single bad item inside the array
  // refuses the record.
  if (results && results->IsArray()) {
    const MatchBattleResultJSONAdapter adapter(limits_);
    for (const JSONObjectPtr& item : results->list) {
      std::unique_ptr<GameNetworkBattleResult> result = adapter.GetModel(item);
      if (!result) return nullptr;
      entry->BattleResults.push_back(*result);
    }
  }
  return entry;
}

JSONObjectPtr MatchParticipantDataJSONAdapter::GetRepresentation(GameNetworkMatchParticipantData* model) const {
  if (model == nullptr || limits_.participantDataHashSeed.empty()) return nullptr;
  auto record = std::make_shared<JSONObject>(JSONObject::Type::OBJECT);
  record->AddField(ParticipantIdKey, std::optional<std::string>(model->ParticipantId));
  record->AddField(PlayerIdKey, std::optional<std::string>(model->PlayerId));
  if (model->Archive) {
    // When the archive gives no record the field is left out, and the reader then sees an entry
    // without an archive.
    if (JSONObjectPtr archive = model->Archive->Record()) record->AddField(ArchiveKey, archive);
  }
  if (model->Turret) record->AddField(TurretKey, GameNetworkMatchTurretJSONAdapter(progression_).GetRepresentation(model->Turret.get()));
  // The results array is written even when empty, unlike the archive and turret, which are left
  // out when absent.
  auto results = std::make_shared<JSONObject>(JSONObject::Type::ARRAY);
  const MatchBattleResultJSONAdapter adapter(limits_);
  for (GameNetworkBattleResult& result : model->BattleResults) results->Add(adapter.GetRepresentation(&result));
  record->AddField(BattleResultsKey, results);
  // The hash goes on last, when every field is in place; a field changed after this would no
  // longer match it.
  return AddHash(record);
}

// ---------------------------------------------------------------------------------------------

std::unique_ptr<GameNetworkMatchData> MatchDataJSONAdapter::GetModel(const JSONObjectPtr& representation) const {
  if (progression_ == nullptr || limits_.matchDataHashSeed.empty() || !IsHashValid(representation)) return nullptr;
  auto data = std::make_unique<GameNetworkMatchData>();
  if (const auto phase = RecordInteger(representation->GetField(CurrentPhaseKey), 0, 3)) {
    data->SetCurrentPhase(static_cast<MatchPhase>(*phase));
  }
  // Without an array here the state still reads, with no entries.
  const JSONObjectPtr entries = representation->GetField(ParticipantsDataKey);
  if (entries && entries->IsArray()) {
    const MatchParticipantDataJSONAdapter adapter(progression_, limits_);
    for (const JSONObjectPtr& item : entries->list) {
      std::unique_ptr<GameNetworkMatchParticipantData> entry = adapter.GetModel(item);
      // A participant record that does not read refuses the whole state.
      if (!entry) return nullptr;
      // The first record of an id wins. A repeat is dropped only after it has read successfully,
      // so a damaged repeat still refuses the state.
      data->AddParticipantData(std::move(entry));
    }
  }
  return data;
}

JSONObjectPtr MatchDataJSONAdapter::GetRepresentation(GameNetworkMatchData* model) const {
  // The participant seed is tested here as well, because without it the participant adapter
  // returns null for each entry and those nulls would go into the array.
  if (model == nullptr || limits_.matchDataHashSeed.empty() || limits_.participantDataHashSeed.empty()) return nullptr;
  auto record = std::make_shared<JSONObject>(JSONObject::Type::OBJECT);
  record->AddField(CurrentPhaseKey, static_cast<int>(model->CurrentPhase()));
  auto entries = std::make_shared<JSONObject>(JSONObject::Type::ARRAY);
  // Writing works with a null progression, since only the reading side looks blocks and archives
  // up in it.
  const MatchParticipantDataJSONAdapter adapter(progression_, limits_);
  for (const auto& entry : model->ParticipantsData()) entries->Add(adapter.GetRepresentation(entry.get()));
  record->AddField(ParticipantsDataKey, entries);
  return AddHash(record);
}

// ---------------------------------------------------------------------------------------------

std::vector<std::uint8_t> WriteMatchData(GameNetworkMatchData* data, const MatchProgression* progression,
                                         const MatchDataLimits& limits) {
  // No state gives no bytes, which ReadMatchData reports as a new match.
  if (data == nullptr) return {};
  ByteArrayJSONSerializer serializer;
  serializer.Serialize(MatchDataJSONAdapter(progression, limits).GetRepresentation(data));
  return serializer.Data();
}

ReadMatchDataResult ReadMatchData(const std::vector<std::uint8_t>& bytes, const MatchProgression* progression,
                                  const MatchDataLimits& limits) {
  ReadMatchDataResult result;
  // A new match and a refused one both leave data null, so callers tell them apart by isNew: true
  // for no bytes, false for bytes that did not read.
  if (bytes.empty()) {
    result.isNew = true;
    return result;
  }
  ByteArrayJSONSerializer serializer;
  serializer.SetData(bytes);
  result.data = MatchDataJSONAdapter(progression, limits).GetModel(serializer.Deserialize());
  return result;
}

}  // namespace velmorra

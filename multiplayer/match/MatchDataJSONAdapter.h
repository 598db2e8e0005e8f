#pragma once
/// The wire form of the match state: a hashed match-state record {"CurrentPhase",
/// "ParticipantsData", "hash"} holding one hashed participant record per entry {"ParticipantId",
/// "PlayerId", "Archive"?, "Turret"?, "BattleResults", "hash"}; the archive is the archive
/// record the account is saved with, the turret an array of block identifiers and each battle
/// result {"BattleOutcome", "ValorPointReward", "IsLocalBattle"}. Both peers run this code, so
/// what it writes is what the other side reads.
///
/// Reading is strict, since the bytes come from the other player's device: a participant
/// record with a wrong hash, a battle result with a number that is not an integer in range,
/// or a peer archive outside the bounds of MatchDataLimits make the whole state absent, as a
/// wrong outer hash does. The rules that compare a state with what this device knew are in
/// MatchDataValidator.h.

#include "foundation/HashedSerializationAdapter.h"
#include "foundation/SerializationAdapter.h"
#include "multiplayer/match/GameNetworkMatchData.h"
#include "multiplayer/match/MatchDataSettings.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace velmorra {

/// One battle result (not hashed: it lives inside a hashed participant record).
class MatchBattleResultJSONAdapter : public SerializationAdapter<GameNetworkBattleResult, JSONObjectPtr> {
 public:
  static constexpr std::string_view BattleOutcomeKey = "BattleOutcome";
  static constexpr std::string_view ValorPointRewardKey = "ValorPointReward";
  static constexpr std::string_view IsLocalBattleKey = "IsLocalBattle";

  explicit MatchBattleResultJSONAdapter(MatchDataLimits limits = {}) : limits_(std::move(limits)) {}

  /// Null unless the record is an object whose outcome is Won or Lost and whose reward rounds
  /// to an integer from 0 to the most one battle gives; "IsLocalBattle" must be true or false.
  std::unique_ptr<GameNetworkBattleResult> GetModel(const JSONObjectPtr& representation) const override;
  JSONObjectPtr GetRepresentation(GameNetworkBattleResult* model) const override;

 private:
  MatchDataLimits limits_;
};

/// A turret: an array of block identifiers (not hashed).
class GameNetworkMatchTurretJSONAdapter : public SerializationAdapter<GameNetworkMatchTurret, JSONObjectPtr> {
 public:
  explicit GameNetworkMatchTurretJSONAdapter(const MatchProgression* progression) : progression_(progression) {}

  /// Null for a value that is not an array; otherwise the identifiers that name a block of
  /// this device's catalogue, in order (others are skipped).
  std::unique_ptr<GameNetworkMatchTurret> GetModel(const JSONObjectPtr& representation) const override;
  JSONObjectPtr GetRepresentation(GameNetworkMatchTurret* model) const override;

 private:
  const MatchProgression* progression_;
};

/// One participant's record.
class MatchParticipantDataJSONAdapter : public HashedSerializationAdapter<GameNetworkMatchParticipantData> {
 public:
  static constexpr std::string_view ParticipantIdKey = "ParticipantId";
  static constexpr std::string_view PlayerIdKey = "PlayerId";
  static constexpr std::string_view ArchiveKey = "Archive";
  static constexpr std::string_view TurretKey = "Turret";
  static constexpr std::string_view BattleResultsKey = "BattleResults";

  MatchParticipantDataJSONAdapter(const MatchProgression* progression, MatchDataLimits limits)
      : progression_(progression), limits_(std::move(limits)) {}

  std::string_view HashDefaultValue() const override { return limits_.participantDataHashSeed; }
  /// Null for a wrong hash, without a progression, or for a battle result or peer archive that
  /// breaks the rules.
  std::unique_ptr<GameNetworkMatchParticipantData> GetModel(const JSONObjectPtr& representation) const override;
  JSONObjectPtr GetRepresentation(GameNetworkMatchParticipantData* model) const override;

 private:
  const MatchProgression* progression_;
  MatchDataLimits limits_;
};

/// The match-state record.
class MatchDataJSONAdapter : public HashedSerializationAdapter<GameNetworkMatchData> {
 public:
  static constexpr std::string_view CurrentPhaseKey = "CurrentPhase";
  static constexpr std::string_view ParticipantsDataKey = "ParticipantsData";

  MatchDataJSONAdapter(const MatchProgression* progression, MatchDataLimits limits)
      : progression_(progression), limits_(std::move(limits)) {}

  std::string_view HashDefaultValue() const override { return limits_.matchDataHashSeed; }
  /// Null for a wrong hash, without a progression, or when any participant record is absent.
  /// A phase that is not one of the four values reads as None (an invalid state); a second
  /// record of a participant id already read is dropped.
  std::unique_ptr<GameNetworkMatchData> GetModel(const JSONObjectPtr& representation) const override;
  JSONObjectPtr GetRepresentation(GameNetworkMatchData* model) const override;

 private:
  const MatchProgression* progression_;
  MatchDataLimits limits_;
};

/// The bytes of a state (the UTF-8 text of its record); empty for no state.
std::vector<std::uint8_t> WriteMatchData(GameNetworkMatchData* data, const MatchProgression* progression,
                                         const MatchDataLimits& limits);

/// The reading of received bytes.
struct ReadMatchDataResult {
  /// No bytes (or an empty text): a new match.
  bool isNew = false;
  /// The state read; null when the bytes were refused.
  std::unique_ptr<GameNetworkMatchData> data;
};
ReadMatchDataResult ReadMatchData(const std::vector<std::uint8_t>& bytes, const MatchProgression* progression,
                                  const MatchDataLimits& limits);

/// The integer a record number stands for (rounded to the nearest, halves to even), when the
/// node is a finite number whose integer lies from `low` to `high`.
std::optional<std::int64_t> RecordInteger(const JSONObjectPtr& number, std::int64_t low, std::int64_t high);

}  // namespace velmorra

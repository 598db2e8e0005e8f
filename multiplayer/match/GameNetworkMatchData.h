#pragma once
/// The state of a head-to-head match that travels with every turn: the phase, and per
/// participant the archive that player brought, the turret they built and the results of the
/// battles fought so far. The wire form is MatchDataJSONAdapter.h; what a match needs of the
/// player progression (the block catalogue and archive records) comes through
/// MatchProgression, so this model does not depend on how the collection is kept.

#include "foundation/JSONObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmorra {

/// The phases of a match, in the only order they are walked.
enum class MatchPhase : std::int32_t { None = 0, Build = 1, Battle = 2, Result = 3 };

/// One participant's collection as a match carries it: the local player's live archive, or
/// one read from a peer's record.
class MatchArchive {
 public:
  virtual ~MatchArchive() = default;
  /// The archive record ("valorPoints", "blockEntries", "sigilSession", "hash") as it is now.
  virtual JSONObjectPtr Record() const = 0;
};

/// What the match state needs of the player progression of one world.
class MatchProgression {
 public:
  virtual ~MatchProgression() = default;
  /// True when the block catalogue has a block of that identifier.
  virtual bool HasBlock(std::string_view identifier) const = 0;
  /// True when the block is unlocked for every player from the start (price 0 or less).
  virtual bool IsBlockFree(std::string_view identifier) const = 0;
  /// The archive of a record; null when the archive reader refuses it (for example its hash).
  virtual std::shared_ptr<MatchArchive> ReadArchive(const JSONObjectPtr& record) const = 0;
  /// The local player's live archive; null when there is none.
  virtual std::shared_ptr<MatchArchive> LocalArchive() const = 0;
};

/// One side's result of one battle.
struct GameNetworkBattleResult {
  enum class Outcome : std::int32_t { None = 0, Won = 1, Lost = 2, Quit = 3 };

  Outcome BattleOutcome = Outcome::None;
  /// The valor that side's turret earned in that battle.
  int ValorPointReward = 0;
  /// True on the result a device recorded for its own turret.
  bool IsLocalBattle = false;

  bool operator==(const GameNetworkBattleResult&) const = default;
};

/// A built turret: its blocks' catalogue identifiers, lowest floor first.
struct GameNetworkMatchTurret {
  std::vector<std::string> SelectedBlocks;

  bool operator==(const GameNetworkMatchTurret&) const = default;
};

/// One participant's part of the match state.
struct GameNetworkMatchParticipantData {
  /// The service's identifier of the participant's seat.
  std::string ParticipantId;
  /// The service's identifier of the player.
  std::string PlayerId;
  /// The participant's collection; none while unknown.
  std::shared_ptr<MatchArchive> Archive;
  /// The built turret; none until the participant has built.
  std::unique_ptr<GameNetworkMatchTurret> Turret;
  /// The results in the order they were recorded.
  std::vector<GameNetworkBattleResult> BattleResults;

  /// Both identifiers are known.
  bool IsValid() const { return !ParticipantId.empty() && !PlayerId.empty(); }
  /// A copy sharing the archive object.
  std::unique_ptr<GameNetworkMatchParticipantData> Clone() const;
};

/// The match state.
class GameNetworkMatchData {
 public:
  GameNetworkMatchData() = default;
  /// A copy sharing the archive objects.
  std::unique_ptr<GameNetworkMatchData> Clone() const;

  MatchPhase CurrentPhase() const { return currentPhase_; }
  void SetCurrentPhase(MatchPhase phase) { currentPhase_ = phase; }

  /// The entries, one per participant, in the order they were added.
  const std::vector<std::unique_ptr<GameNetworkMatchParticipantData>>& ParticipantsData() const { return entries_; }

  /// Every entry has both identifiers and the phase is one of the three phases of play.
  bool IsValid() const;
  /// Two entries or more, each with a turret of more than 4 blocks.
  bool IsBuildingDone() const;
  /// Two entries or more, each with more than 1 battle result.
  bool IsBattleDone() const;

  /// The entry of that participant, or null.
  GameNetworkMatchParticipantData* GetParticipantDataNoAdditions(std::string_view participantId) const;
  /// The entry of that participant, added (with that player id) when missing; null for an
  /// empty participant id, which never gets an entry.
  GameNetworkMatchParticipantData* GetParticipantData(std::string_view participantId, std::string_view playerId);
  /// True when an entry of that participant id exists.
  bool ContainsParticipantData(std::string_view participantId) const {
    return GetParticipantDataNoAdditions(participantId) != nullptr;
  }
  /// Appends the entry unless one with the same participant id exists (then it is dropped).
  /// Returns whether it was added.
  bool AddParticipantData(std::unique_ptr<GameNetworkMatchParticipantData> entry);

  /// The sum of the valor of the entry's results; 0 without an entry.
  int GetTotalValor(std::string_view participantId) const;

 private:
  MatchPhase currentPhase_ = MatchPhase::None;
  std::vector<std::unique_ptr<GameNetworkMatchParticipantData>> entries_;
};

/// The phase a state's entries call for: Result once both battles are recorded, Battle once
/// both turrets are built, Build before.
MatchPhase PhaseOfEntries(const GameNetworkMatchData& data);

}  // namespace velmorra

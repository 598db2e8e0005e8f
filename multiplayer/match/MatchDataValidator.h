#pragma once
/// The checks that match state from the other player's device must pass beyond its hashes,
/// all in one place: one list of rules against what this device knew of the match. A state
/// that breaks any rule is refused as a whole and changes nothing here.
///
/// What the device knew: the last state it accepted for the match in this run (none on the
/// first sight of a match, when only the rules on the state itself apply), its own seat, and
/// the seats as the service reports them. Numbers, the peer's archive record and the hashes
/// are checked while reading (MatchDataJSONAdapter.h, IsPeerArchiveRecordSound below).

#include "foundation/JSONObject.h"
#include "multiplayer/match/GameNetworkMatchData.h"
#include "multiplayer/match/MatchDataSettings.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmorra {

/// What this device knew of a match when new state for it arrived.
struct MatchDataContext {
  /// The last state accepted for the match; null when none was seen in this run.
  const GameNetworkMatchData* known = nullptr;
  /// This device's seat in the match; empty when unknown.
  std::string localParticipantId;
  /// The seats as the service reports them, (participant id, player id); empty when unknown.
  std::vector<std::pair<std::string, std::string>> seats;
};

/// The rule a state broke.
enum class MatchDataFault {
  None,
  /// An entry lacks an identifier, or the phase is not one of play.
  Invalid,
  /// More entries than a match has participants.
  TooManyParticipants,
  /// An entry names a seat the service does not report.
  UnknownSeat,
  /// An entry's player is not the one the service seats there.
  PlayerMismatch,
  /// The phase is not the one its entries call for.
  PhaseMismatch,
  /// The phase went back.
  PhaseBackwards,
  /// An entry this device knew is missing.
  EntryDropped,
  /// Results were recorded outside a battle turn.
  ResultsOutsideBattle,
  /// More results than battle turns allow (one per turn and entry, one of each side's kind).
  TooManyResults,
  /// Results this device knew were changed or removed.
  ResultsRewritten,
  /// This device's own turret was changed.
  LocalTurretChanged,
  /// The other player's turret was changed after the building was done.
  TurretChangedAfterBuild,
  /// A turret has fewer or more blocks than a builder places.
  TurretSize,
  /// The sender's turret holds a block the sender has not unlocked.
  TurretBlockLocked,
  /// The sender's entry carries no archive.
  SenderArchiveMissing,
};

std::string_view ToString(MatchDataFault fault);

/// The first rule the received state breaks, or None.
MatchDataFault CheckReceivedMatchData(const GameNetworkMatchData& received, const MatchDataContext& context,
                                      const MatchDataLimits& limits, const MatchProgression& progression);

/// The bounds of an archive record from a peer: numbers finite, whole-valued counts from 0 to
/// the largest count, mastery levels from 0 to the highest, at most the inscribed slots a
/// session has, and members of the types the record writes. The account's own saved records
/// are not read through this.
bool IsPeerArchiveRecordSound(const JSONObjectPtr& record, const MatchDataLimits& limits);

}  // namespace velmorra

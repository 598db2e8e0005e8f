/*
 * Judges match state that came from another device by trying it against an ordered list of rules
 * and returning the first fault. CheckReceivedMatchData binds the state, what this device knew,
 * the limits and the progression into one Check, and the rules only read it. Rules that compare
 * old with new pass when no earlier state is known, while the others look at the received state
 * alone. IsPeerArchiveRecordSound stands apart from the list: it tests the shape and bounds of a
 * raw archive record and answers only yes or no.
 */
#include "multiplayer/match/MatchDataValidator.h"

#include "multiplayer/match/MatchDataJSONAdapter.h"

#include <algorithm>
#include <functional>

namespace velmorra {

// The switch has no default, so a fault added to the enum without a case here prints as "?". The
// views point to string literals and stay valid for the whole run.
std::string_view ToString(MatchDataFault fault) {
  switch (fault) {
    case MatchDataFault::None: return "None";
    case MatchDataFault::Invalid: return "Invalid";
    case MatchDataFault::TooManyParticipants: return "TooManyParticipants";
    case MatchDataFault::UnknownSeat: return "UnknownSeat";
    case MatchDataFault::PlayerMismatch: return "PlayerMismatch";
    case MatchDataFault::PhaseMismatch: return "PhaseMismatch";
    case MatchDataFault::PhaseBackwards: return "PhaseBackwards";
    case MatchDataFault::EntryDropped: return "EntryDropped";
    case MatchDataFault::ResultsOutsideBattle: return "ResultsOutsideBattle";
    case MatchDataFault::TooManyResults: return "TooManyResults";
    case MatchDataFault::ResultsRewritten: return "ResultsRewritten";
    case MatchDataFault::LocalTurretChanged: return "LocalTurretChanged";
    case MatchDataFault::TurretChangedAfterBuild: return "TurretChangedAfterBuild";
    case MatchDataFault::TurretSize: return "TurretSize";
    case MatchDataFault::TurretBlockLocked: return "TurretBlockLocked";
    case MatchDataFault::SenderArchiveMissing: return "SenderArchiveMissing";
  }
  return "?";
}

namespace {

using Entry = GameNetworkMatchParticipantData;

// Holds references only, so a Check must not outlive the call whose arguments it binds.
struct Check {
  const GameNetworkMatchData& received;
  const MatchDataContext& context;
  const MatchDataLimits& limits;
  const MatchProgression& progression;

  // An empty local id matches no entry. With the own seat unknown, all entries therefore count as
  // the other side's and must pass the sender rules.
  bool IsLocal(const Entry& entry) const {
    return !context.localParticipantId.empty() && entry.ParticipantId == context.localParticipantId;
  }
  // Looks the entry up by participant id, not by position. Null means either that no state is
  // known or that the known state has no such entry.
  const Entry* Known(const Entry& entry) const {
    return context.known ? context.known->GetParticipantDataNoAdditions(entry.ParticipantId) : nullptr;
  }
  // Without a known state the match counts as being in Build, so a received phase that orders
  // before Build still fails the backwards rule.
  MatchPhase KnownPhase() const { return context.known ? context.known->CurrentPhase() : MatchPhase::Build; }
};

bool SameTurret(const Entry& a, const Entry& b) {
  // Two missing turrets are equal, but one missing turret differs from any present one; only two
  // present turrets are compared by value.
  if (!a.Turret || !b.Turret) return !a.Turret && !b.Turret;
  return *a.Turret == *b.Turret;
}

// The identifiers of the blocks an archive record holds unlocked.
bool HasUnlocked(const JSONObjectPtr& archive, std::string_view block) {
  // A missing archive, a missing list and a value that is no array all mean that nothing is
  // unlocked.
  const JSONObjectPtr entries = archive ? archive->GetField("blockEntries") : nullptr;
  if (!entries || !entries->IsArray()) return false;
  for (const JSONObjectPtr& item : entries->list) {
    if (!item) continue;
    const JSONObjectPtr identifier = item->GetField("blockIdentifier");
    const JSONObjectPtr unlocked = item->GetField("unlocked");
    // Only a boolean true counts as unlocked; a number 1 or a text "true" does not. When a block
    // is listed twice, one unlocked entry is enough.
    if (identifier && identifier->str && *identifier->str == block && unlocked &&
        unlocked->type == JSONObject::Type::BOOL && unlocked->b) {
      return true;
    }
  }
  return false;
}

using Rule = std::function<MatchDataFault(const Check&)>;

// Every rule, in the order they are tried; each looks at the whole state.
const std::vector<Rule>& Rules() {
  // Built once, on the first call. The order decides which fault is reported when a state breaks
  // several rules.
  static const std::vector<Rule> rules = {
      [](const Check& c) { return c.received.IsValid() ? MatchDataFault::None : MatchDataFault::Invalid; },
      [](const Check& c) {
        return static_cast<int>(c.received.ParticipantsData().size()) > c.limits.maxParticipants
                   ? MatchDataFault::TooManyParticipants
                   : MatchDataFault::None;
      },
      [](const Check& c) {
        // With no seats reported there is nothing to compare with, so the state passes this rule.
        if (c.context.seats.empty()) return MatchDataFault::None;
        for (const auto& entry : c.received.ParticipantsData()) {
          const auto seat = std::find_if(c.context.seats.begin(), c.context.seats.end(),
                                         [&](const auto& s) { return s.first == entry->ParticipantId; });
          if (seat == c.context.seats.end()) return MatchDataFault::UnknownSeat;
          if (seat->second != entry->PlayerId) return MatchDataFault::PlayerMismatch;
        }
        return MatchDataFault::None;
      },
      [](const Check& c) {
        // The phase is stated in the state and also follows from its entries, and the two must
        // agree. Later rules rely on the stated phase.
        return c.received.CurrentPhase() == PhaseOfEntries(c.received) ? MatchDataFault::None : MatchDataFault::PhaseMismatch;
      },
      [](const Check& c) {
        // Relies on the enumerators of MatchPhase being in playing order. An unchanged phase
        // passes.
        return c.received.CurrentPhase() < c.KnownPhase() ? MatchDataFault::PhaseBackwards : MatchDataFault::None;
      },
      [](const Check& c) {
        if (!c.context.known) return MatchDataFault::None;
        for (const auto& known : c.context.known->ParticipantsData()) {
          // Checked in one direction only: an entry that is new to this device is no fault here
          // and is left to the count and seat rules.
          if (!c.received.ContainsParticipantData(known->ParticipantId)) return MatchDataFault::EntryDropped;
        }
        return MatchDataFault::None;
      },
      [](const Check& c) {
        // Results exist only from the battle phase on: one per battle turn and entry, one of
        // them recorded by the entry's own device and one by the other's.
        for (const auto& entry : c.received.ParticipantsData()) {
          const auto& results = entry->BattleResults;
          if (!results.empty() && c.received.CurrentPhase() < MatchPhase::Battle) return MatchDataFault::ResultsOutsideBattle;
          const auto own = std::count_if(results.begin(), results.end(), [](const auto& r) { return r.IsLocalBattle; });
          // At most one result of either kind. With one own result out of two, 2 - 1 = 1 passes;
          // with none own, 2 - 0 = 2 is refused. The cast keeps the subtraction signed.
          if (results.size() > 2 || own > 1 || static_cast<std::ptrdiff_t>(results.size()) - own > 1) {
            return MatchDataFault::TooManyResults;
          }
        }
        return MatchDataFault::None;
      },
      [](const Check& c) {
        if (!c.context.known) return MatchDataFault::None;
        for (const auto& entry : c.received.ParticipantsData()) {
          const Entry* known = c.Known(*entry);
          const std::size_t knownCount = known ? known->BattleResults.size() : 0;
          // The known results must be an unchanged beginning of the received ones. The size is
          // tested first because std::equal reads as many received results as are known. For an
          // entry not known before, the range is empty and compares equal.
          if (entry->BattleResults.size() < knownCount ||
              !std::equal(known ? known->BattleResults.begin() : entry->BattleResults.begin(),
                          known ? known->BattleResults.end() : entry->BattleResults.begin(), entry->BattleResults.begin())) {
            return MatchDataFault::ResultsRewritten;
          }
          const std::size_t added = entry->BattleResults.size() - knownCount;
          // Judged by the phase known before, not the received one, since the turn that added the
          // result may itself have moved the match on.
          if (added > 0 && c.KnownPhase() != MatchPhase::Battle) return MatchDataFault::ResultsOutsideBattle;
          // One update may add one result. Going from one known to two passes; going from none to
          // two is refused, though two in total are allowed.
          if (added > 1) return MatchDataFault::TooManyResults;
        }
        return MatchDataFault::None;
      },
      [](const Check& c) {
        if (!c.context.known) return MatchDataFault::None;
        for (const auto& entry : c.received.ParticipantsData()) {
          const Entry* known = c.Known(*entry);
          if (c.IsLocal(*entry)) {
            // An own entry that the known state lacks must arrive without a turret, since only
            // this device builds it.
            if (known ? !SameTurret(*known, *entry) : entry->Turret != nullptr) return MatchDataFault::LocalTurretChanged;
          } else if (known && known->Turret && c.KnownPhase() >= MatchPhase::Battle && !SameTurret(*known, *entry)) {
            // Reached only if a turret was already known and the known phase was Battle or later.
            // Until then the other player may change the turret, and a first turret is no fault
            // here at any phase.
            return MatchDataFault::TurretChangedAfterBuild;
          }
        }
        return MatchDataFault::None;
      },
      [](const Check& c) {
        for (const auto& entry : c.received.ParticipantsData()) {
          if (!entry->Turret) continue;
          const int blocks = static_cast<int>(entry->Turret->SelectedBlocks.size());
          // Both limits are inclusive. An entry without a turret was skipped above, so it does not
          // count as one with zero blocks.
          if (blocks < c.limits.minTurretBlocks || blocks > c.limits.maxTurretBlocks) return MatchDataFault::TurretSize;
        }
        return MatchDataFault::None;
      },
      [](const Check& c) {
        // The sender's entries: every entry but this device's own.
        for (const auto& entry : c.received.ParticipantsData()) {
          if (c.IsLocal(*entry)) continue;
          // Tested before the turret, so an entry that has built nothing yet needs its archive
          // too.
          if (!entry->Archive) return MatchDataFault::SenderArchiveMissing;
          if (!entry->Turret) continue;
          const JSONObjectPtr archive = entry->Archive->Record();
          for (const std::string& block : entry->Turret->SelectedBlocks) {
            // A block passes if the progression gives it for free or the sender's own archive has
            // it unlocked; one block that is neither refuses the state.
            if (!c.progression.IsBlockFree(block) && !HasUnlocked(archive, block)) return MatchDataFault::TurretBlockLocked;
          }
        }
        return MatchDataFault::None;
      },
  };
  return rules;
}

bool IsObject(const JSONObjectPtr& node) { return node && node->type == JSONObject::Type::OBJECT; }

// A member that the record writes as a list: an array, or an empty object for no items.
bool IsList(const JSONObjectPtr& node) { return node && (node->IsArray() || (IsObject(node) && node->dict.empty())); }

// A missing member passes, as the record may leave it out; a present one must read as an integer
// from 0 to high, both included.
bool IsCount(const JSONObjectPtr& node, int high) { return !node || RecordInteger(node, 0, high).has_value(); }

}  // namespace

MatchDataFault CheckReceivedMatchData(const GameNetworkMatchData& received, const MatchDataContext& context,
                                      const MatchDataLimits& limits, const MatchProgression& progression) {
  const Check check{received, context, limits, progression};
  for (const Rule& rule : Rules()) {
    const MatchDataFault fault = rule(check);
    if (fault != MatchDataFault::None) return fault;
  }
  return MatchDataFault::None;
}

// Members are optional but must have the right form when present. A null record, or one that is no
// object, is refused at once.
bool IsPeerArchiveRecordSound(const JSONObjectPtr& record, const MatchDataLimits& limits) {
  if (!IsObject(record)) return false;
  if (!IsCount(record->GetField("valorPoints"), limits.maxArchiveCount)) return false;
  if (const JSONObjectPtr entries = record->GetField("blockEntries")) {
    if (!IsList(entries)) return false;
    for (const JSONObjectPtr& entry : entries->list) {
      if (!IsObject(entry) || !IsCount(entry->GetField("masteryLevel"), limits.maxMasteryLevel)) return false;
      const JSONObjectPtr masteries = entry->GetField("masteryIdentifiers");
      // The number of masteries is held to the highest level, not to the masteryLevel of the same
      // entry.
      if (masteries && (!IsList(masteries) || static_cast<int>(masteries->list.size()) > limits.maxMasteryLevel)) return false;
    }
  }
  if (const JSONObjectPtr session = record->GetField("sigilSession")) {
    if (!IsObject(session)) return false;
    const JSONObjectPtr inscribed = session->GetField("inscribedSigils");
    // Must be a real array: an empty object, which IsList lets pass for the other lists, is
    // refused here.
    if (inscribed && (!inscribed->IsArray() || static_cast<int>(inscribed->list.size()) > limits.maxInscribedSigils)) return false;
    if (const JSONObjectPtr sigils = session->GetField("sigilEntries")) {
      if (!IsList(sigils)) return false;
      for (const JSONObjectPtr& entry : sigils->list) {
        if (!IsObject(entry) || !IsCount(entry->GetField("count"), limits.maxArchiveCount)) return false;
      }
    }
  }
  return true;
}

}  // namespace velmorra

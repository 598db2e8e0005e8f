// Tampered and forged match data from the peer: each rule as a row. The receiving device
// refuses the state as a whole and keeps what it had: the same phase, the same entries, no
// valor; the match is deleted on the service and leaves the list.

#include "tests/multiplayer/MatchDuel.h"
#include "tests/support/NamedCase.h"

#include "multiplayer/match/MatchDataJSONAdapter.h"

#include <functional>

namespace mptest {
namespace {

using velmorra::GameNetworkMatchData;
using velmorra::GameNetworkMatchParticipantData;
using velmorra::MatchDataFault;
using velmorra::MatchDataLimits;

// When the peer's forged turn comes: after B built, or after B fought (A fought first).
enum class Stage { BBuilt, BFought };

// The rows fill this as an aggregate: the name goes to the base, then the fields follow in
// declaration order. Moving a field shifts the meaning of every row.
struct TamperCase : testsupport::NamedCase {
  Stage stage;
  // Edits B's state before B's device writes it; the phase is then set to what the entries
  // call for, unless `keepPhase`.
  std::function<void(GameNetworkMatchData&, MatchDuel&)> forge;
  MatchDataFault fault;  // None: the text does not read at all
  bool keepPhase = false;
};

class PeerDataTest : public ::testing::TestWithParam<TamperCase> {};

// The lookup that adds nothing is used so that a mistyped seat can't slip an extra entry into the
// forged state. The result is dereferenced unchecked, so the seat must already have an entry.
GameNetworkMatchParticipantData& EntryOf(GameNetworkMatchData& data, const char* seat) {
  return *data.GetParticipantDataNoAdditions(seat);
}

// B's archive as its device would write it, edited.
std::shared_ptr<TestArchive> BArchive(MatchDuel& duel, const std::function<void(TestArchive&)>& edit) {
  // The edit works on a copy, so B's own progression keeps its honest archive.
  auto archive = std::make_shared<TestArchive>(*duel.b.progression->local);
  edit(*archive);
  return archive;
}

// What A's device holds of the match, as text, for the before and after comparison.
std::string Snapshot(MatchWorld& a) {
  // The text starts with the phase number and then adds one part per entry. With five blocks and
  // two results worth 35 and 20, an entry reads "sA/pA turret:5 results:2 valor:55". A missing
  // turret is written as "-", which keeps it apart from an empty one, written as 0.
  std::string text = std::to_string(static_cast<int>(a.match->CurrentPhase()));
  for (const auto& entry : a.match->MatchData()->ParticipantsData()) {
    text += " " + entry->ParticipantId + "/" + entry->PlayerId + " turret:" +
            (entry->Turret ? std::to_string(entry->Turret->SelectedBlocks.size()) : "-") +
            " results:" + std::to_string(entry->BattleResults.size()) +
            " valor:" + std::to_string(a.match->MatchData()->GetTotalValor(entry->ParticipantId));
  }
  return text;
}

// Each row plays a duel up to B's turn, forges that turn, and hands it to A. It then replays the
// same moves in a second duel, where the honest turn must be accepted.
TEST_P(PeerDataTest, ForgedTurnIsRefusedWithNothingChanged) {
  const TamperCase& c = GetParam();
  MatchDuel duel;
  duel.BuildBoth();
  // To reach B's battle turn, A must first take B's turret and fight, and B must take that turn.
  // The receives are asserted because a refused one would leave the duel at the wrong point for
  // the row.
  if (c.stage == Stage::BFought) {
    ASSERT_TRUE(duel.Receive(duel.a, duel.Sent(duel.b)));
    duel.BattleA();
    ASSERT_TRUE(duel.Receive(duel.b, duel.Sent(duel.a)));
    duel.BattleB();
  }
  // B's honest turn would be taken.
  std::vector<std::uint8_t> honest;
  // The honest bytes are written before any forging and kept for the control at the end.
  MatchDuel::Within(duel.b, [&] { honest = duel.b.match->Data(); });
  std::vector<std::uint8_t> forged;
  MatchDuel::Within(duel.b, [&] {
    // The forging edits a clone, so B's match still holds the honest state.
    std::unique_ptr<GameNetworkMatchData> state = duel.b.match->MatchData()->Clone();
    c.forge(*state, duel);
    // Recomputing the phase leaves the row's edit as the only thing wrong; otherwise many rows
    // could stop at PhaseMismatch. Rows that forge the phase itself set keepPhase, or this line
    // would undo their edit.
    if (!c.keepPhase) state->SetCurrentPhase(velmorra::PhaseOfEntries(*state));
    // The edited state goes through the regular writer, so it has the form of a real turn and is
    // refused for its content, not for clumsy text.
    forged = velmorra::WriteMatchData(state.get(), duel.b.progression.get(), WorldLimits());
  });

  MatchDuel::Within(duel.a, [&] {
    const std::string before = Snapshot(duel.a);
    int confirmed = 0;
    duel.a.match->FinishConfirmed.AddFunction(&confirmed, [&](GameNetworkMatch&) { ++confirmed; });
    // The duel's earlier turns are recorded here as well. Clearing them lets the check below
    // demand that the refusal caused exactly one call, the delete.
    duel.a.match->calls.clear();
    EXPECT_FALSE(duel.a.match->SetData(forged));
    // The exact fault is compared, so a row fails when another rule refuses the state first.
    EXPECT_EQ(duel.a.match->LastFault(), c.fault) << ToString(duel.a.match->LastFault());
    EXPECT_EQ(Snapshot(duel.a), before);
    // Deleting a refused match must not look like a confirmed finish, because that event is what
    // pays out valor.
    EXPECT_EQ(confirmed, 0);
    EXPECT_EQ(duel.a.match->calls, std::vector<std::string>{"Delete"});
    EXPECT_FALSE(duel.a.network->ContainsMatch(duel.a.match.get()));
  });
  // The control: on a second device in the same place, B's honest turn is taken.
  MatchDuel control;
  // The first duel can't serve as control, since its A side has just deleted the match. A new one
  // is played to the same stage.
  control.BuildBoth();
  if (c.stage == Stage::BFought) {
    ASSERT_TRUE(control.Receive(control.a, control.Sent(control.b)));
    control.BattleA();
    ASSERT_TRUE(control.Receive(control.b, control.Sent(control.a)));
    control.BattleB();
  }
  // Without this a row would also pass if A refused every turn at this stage. The bytes come from
  // the first duel's B and fit here because both duels made the same moves.
  EXPECT_TRUE(control.Receive(control.a, honest));
}

// This replaces the whole list. A row that means to add a result must repeat the earlier ones, as
// TwoResultsInOneTurn does by starting with Lost(10, false).
void Results(GameNetworkMatchData& d, const char* seat, std::vector<GameNetworkBattleResult> results) {
  EntryOf(d, seat).BattleResults = std::move(results);
}

// Some expected faults are less obvious than the row names. An archive that breaks its limits
// counts as missing, so the slot, mastery and valor rows all expect SenderArchiveMissing. The 5000
// point reward fails while the text is being read, before the rules run, hence None. The rewritten
// and the removed result both leave A with two results, yet the first gives ResultsRewritten and
// the second TooManyResults.
INSTANTIATE_TEST_SUITE_P(
    Rules, PeerDataTest,
    ::testing::Values(
        TamperCase{"EmptyPlayerId", Stage::BBuilt, [](auto& d, auto&) { EntryOf(d, "sB").PlayerId.clear(); }, MatchDataFault::Invalid},
        TamperCase{"PhaseNone", Stage::BBuilt, [](auto& d, auto&) { d.SetCurrentPhase(MatchPhase::None); }, MatchDataFault::Invalid,
                   true},
        TamperCase{"ThirdParticipant", Stage::BBuilt, [](auto& d, auto&) { d.GetParticipantData("sC", "pC"); },
                   MatchDataFault::TooManyParticipants},
        TamperCase{"SeatNotOfTheMatch", Stage::BBuilt, [](auto& d, auto&) { EntryOf(d, "sB").ParticipantId = "sX"; },
                   MatchDataFault::UnknownSeat},
        TamperCase{"PlayerNotInTheSeat", Stage::BBuilt, [](auto& d, auto&) { EntryOf(d, "sB").PlayerId = "pA"; },
                   MatchDataFault::PlayerMismatch},
        TamperCase{"PhaseSkipsTheBattle", Stage::BBuilt, [](auto& d, auto&) { d.SetCurrentPhase(MatchPhase::Result); },
                   MatchDataFault::PhaseMismatch, true},
        TamperCase{"PhaseGoesBack", Stage::BFought,
                   [](auto& d, auto&) {
                     // Without B's turret building is no longer done, and with both result lists
                     // emptied nothing speaks for a battle. The recomputed phase therefore falls
                     // behind the one A has reached.
                     EntryOf(d, "sB").Turret.reset();
                     Results(d, "sA", {});
                     Results(d, "sB", {});
                   },
                   MatchDataFault::PhaseBackwards},
        TamperCase{"ReceiversEntryDropped", Stage::BBuilt,
                   [](auto& d, auto&) {
                     // The clone must be taken first, because the assignment below discards every
                     // entry. Only B's entry is put back, so A's is the one that is dropped.
                     auto copy = d.GetParticipantDataNoAdditions("sB")->Clone();
                     d = GameNetworkMatchData();
                     d.AddParticipantData(std::move(copy));
                   },
                   MatchDataFault::EntryDropped},
        TamperCase{"ResultDuringBuilding", Stage::BBuilt, [](auto& d, auto&) { Results(d, "sB", {Won(30, true)}); },
                   MatchDataFault::ResultsOutsideBattle},
        TamperCase{"TwoResultsInOneTurn", Stage::BFought,
                   [](auto& d, auto&) { Results(d, "sB", {Lost(10, false), Won(30, true), Won(30, true)}); },
                   MatchDataFault::TooManyResults},
        TamperCase{"ReceiversResultRewritten", Stage::BFought,
                   [](auto& d, auto&) { Results(d, "sA", {Lost(35, true), Lost(12, false)}); }, MatchDataFault::ResultsRewritten},
        TamperCase{"ReceiversResultRemoved", Stage::BFought,
                   [](auto& d, auto&) { Results(d, "sA", {Lost(12, false), Lost(12, false)}); }, MatchDataFault::TooManyResults},
        TamperCase{"ReceiversTurretChanged", Stage::BBuilt,
                   [](auto& d, auto&) { *EntryOf(d, "sA").Turret = Turret(5, "Wall"); }, MatchDataFault::LocalTurretChanged},
        TamperCase{"OwnTurretChangedAfterBuilding", Stage::BFought,
                   [](auto& d, auto&) { *EntryOf(d, "sB").Turret = Turret(6); }, MatchDataFault::TurretChangedAfterBuild},
        TamperCase{"TurretTooHigh", Stage::BBuilt, [](auto& d, auto&) { *EntryOf(d, "sB").Turret = Turret(7); },
                   MatchDataFault::TurretSize},
        TamperCase{"EmptyTurret", Stage::BBuilt, [](auto& d, auto&) { EntryOf(d, "sB").Turret->SelectedBlocks.clear(); },
                   MatchDataFault::TurretSize},
        TamperCase{"BlockNotUnlocked", Stage::BBuilt, [](auto& d, auto&) { EntryOf(d, "sB").Turret->SelectedBlocks[0] = "Moat"; },
                   MatchDataFault::TurretBlockLocked},
        TamperCase{"SenderWithoutArchive", Stage::BBuilt, [](auto& d, auto&) { EntryOf(d, "sB").Archive.reset(); },
                   MatchDataFault::SenderArchiveMissing},
        TamperCase{"FourInscribedSlots", Stage::BBuilt,
                   [](auto& d, auto& duel) {
                     // The honest archive has three slots, so a fourth breaks the limit even
                     // though all of them are empty.
                     EntryOf(d, "sB").Archive = BArchive(duel, [](TestArchive& a) { a.inscribed = {"", "", "", ""}; });
                   },
                   MatchDataFault::SenderArchiveMissing},
        TamperCase{"MasteryLevelSix", Stage::BBuilt,
                   [](auto& d, auto& duel) { EntryOf(d, "sB").Archive = BArchive(duel, [](TestArchive& a) { a.masteryLevel = 6; }); },
                   MatchDataFault::SenderArchiveMissing},
        TamperCase{"NegativeValorPoints", Stage::BBuilt,
                   [](auto& d, auto& duel) { EntryOf(d, "sB").Archive = BArchive(duel, [](TestArchive& a) { a.valorPoints = -1; }); },
                   MatchDataFault::SenderArchiveMissing},
        TamperCase{"RewardBeyondOneBattle", Stage::BFought,
                   [](auto& d, auto&) { Results(d, "sB", {Lost(10, false), Won(5000, true)}); }, MatchDataFault::None}),
    testsupport::CaseName());

}  // namespace
}  // namespace mptest

// The phase engine of a head-to-head match: who plays next, when building turns into battle
// and battle into the result, and each participant's outcome.

#include "tests/multiplayer/MatchTestSupport.h"
#include "tests/support/NamedCase.h"

namespace mptest {
namespace {

using velmorra::GameNetworkMatchData;
using velmorra::GameNetworkParticipant;
using Outcome = GameNetworkParticipant::MatchOutcome;

// Before any data arrives the phase is None. Empty bytes are accepted as the start of a match, and
// the state they create is valid without a single entry; entries are added later, when a
// participant's data is first needed.
TEST(MatchStateTest, EmptyBytesStartANewMatchInBuild) {
  MatchWorld w;
  engine::WorldScope scope(w.world);
  EXPECT_EQ(w.match->CurrentPhase(), MatchPhase::None);
  EXPECT_TRUE(w.match->SetData({}));
  ASSERT_NE(w.match->MatchData(), nullptr);
  EXPECT_EQ(w.match->CurrentPhase(), MatchPhase::Build);
  EXPECT_TRUE(w.match->MatchData()->ParticipantsData().empty());
  EXPECT_TRUE(w.match->MatchData()->IsValid());
}

TEST(MatchStateTest, AnEmptySeatGetsNoEntry) {
  MatchWorld w(false);
  engine::WorldScope scope(w.world);
  w.match->AddEmptySeat();
  w.match->SetData({});
  // Index 1 is the open seat added above, after the local participant. Setting its turret and
  // reading its valor must both leave the entries untouched.
  w.match->SetTurret(w.match->Participants()[1].get(), Turret(5));
  EXPECT_EQ(w.match->GetTotalValor(w.match->Participants()[1].get()), 0);
  EXPECT_EQ(w.match->MatchData()->ParticipantsData().size(), 0u);
  // Asking for the archive is what creates the local entry, so the count goes from 0 to 1. The
  // check for 0 has to stay ahead of this line.
  EXPECT_EQ(w.match->GetArchive(w.A()), w.progression->local) << "the local entry holds the live archive";
  EXPECT_EQ(w.match->MatchData()->ParticipantsData().size(), 1u);
}

struct BuildCase : testsupport::NamedCase {
  int blocksA;
  int blocksB;  // 0: no turret
  bool withOpponent;
  MatchPhase expected;
};

class BuildTurnTest : public ::testing::TestWithParam<BuildCase> {};

// Setting turrets alone doesn't advance the match; the phase is decided when the turn ends.
TEST_P(BuildTurnTest, EndingABuildTurn) {
  const BuildCase& c = GetParam();
  MatchWorld w(c.withOpponent);
  engine::WorldScope scope(w.world);
  w.match->SetData({});
  w.match->SetTurret(w.A(), Turret(c.blocksA));
  // With 0 the setter isn't called at all, so B has no turret rather than an empty one.
  if (c.blocksB > 0) w.match->SetTurret(w.B(), Turret(c.blocksB));
  w.match->EndTurn();
  EXPECT_EQ(w.match->CurrentPhase(), c.expected);
  // The turn goes to the opponent, or to auto-matching while the seat is open.
  ASSERT_EQ(w.match->calls.size(), 1u);
  // The test match records service calls as text, with the next seat in brackets. Empty brackets
  // mean that no seat was named.
  EXPECT_EQ(w.match->calls[0], c.withOpponent ? "EndTurn(sB)" : "EndTurn()");
  EXPECT_EQ(w.match->CurrentParticipant(), w.B());
}

// Both sides need at least five blocks: 5 and 4 stay in Build, while 5 and 5 or 6 and 6 move on to
// Battle.
INSTANTIATE_TEST_SUITE_P(
    Phases, BuildTurnTest,
    ::testing::Values(BuildCase{"FirstBuildBeforeAnOpponent", 5, 0, false, MatchPhase::Build},
                      BuildCase{"OpponentNotBuiltYet", 5, 0, true, MatchPhase::Build},
                      BuildCase{"FourBlocksAreNotATurret", 5, 4, true, MatchPhase::Build},
                      BuildCase{"FiveBlocksEachStartTheBattle", 5, 5, true, MatchPhase::Battle},
                      BuildCase{"SixBlocksEach", 6, 6, true, MatchPhase::Battle}),
    testsupport::CaseName());

// A state in phase Battle with both turrets built.
void StartBattle(MatchWorld& w) {
  // The state must exist before turrets can be stored, and EndTurn is what moves it to Battle. The
  // helper has to return void, because ASSERT_EQ leaves the function without a value.
  w.match->SetData({});
  w.match->SetTurret(w.A(), Turret(5));
  w.match->SetTurret(w.B(), Turret(5));
  w.match->EndTurn();
  ASSERT_EQ(w.match->CurrentPhase(), MatchPhase::Battle);
  // Drops the build turn's call, so tests can compare the complete list from the first battle turn
  // onwards.
  w.match->calls.clear();
}

TEST(BattleTurnTest, OneResultEachKeepsTheBattleTwoEachEndIt) {
  MatchWorld w;
  engine::WorldScope scope(w.world);
  StartBattle(w);
  w.match->AddBattleResult(w.A(), Won(35, true));
  w.match->AddBattleResult(w.B(), Lost(10, false));
  w.match->EndTurn();
  EXPECT_EQ(w.match->CurrentPhase(), MatchPhase::Battle);
  // Outcomes stay None until the match reaches its result, even though A leads here.
  EXPECT_EQ(w.A()->Outcome(), Outcome::None);
  w.match->AddBattleResult(w.A(), Won(20, false));
  w.match->AddBattleResult(w.B(), Lost(5, true));
  // This turn brings both sides to two results, so it ends the battle and computes the outcomes as
  // well.
  w.match->EndTurn();
  EXPECT_EQ(w.match->CurrentPhase(), MatchPhase::Result);
  EXPECT_EQ(w.A()->Outcome(), Outcome::Won);
  EXPECT_EQ(w.B()->Outcome(), Outcome::Lost);
  // Lost battles pay too: A has 35 + 20 = 55 and B has 10 + 5 = 15.
  EXPECT_EQ(w.match->GetTotalValor(w.A()), 55);
  EXPECT_EQ(w.match->GetTotalValor(w.B()), 15);
  // In the result phase the turn stays: every later end of turn only sends the data again.
  w.match->EndTurn();
  // The first end of turn passed the turn to sB, the second finished the match, and the third sent
  // the finish again. B therefore remains the current participant.
  EXPECT_EQ(w.match->calls, (std::vector<std::string>{"EndTurn(sB)", "EndMatch", "EndMatch"}));
  EXPECT_EQ(w.match->CurrentParticipant(), w.B());
}

struct OutcomeCase : testsupport::NamedCase {
  std::vector<GameNetworkBattleResult> results;
  Outcome expected;
};

class OutcomeTest : public ::testing::TestWithParam<OutcomeCase> {};

// The results are added without playing any turns, which shows that outcomes depend on the
// recorded results and not on the phase.
TEST_P(OutcomeTest, OutcomeFollowsTheResults) {
  MatchWorld w;
  engine::WorldScope scope(w.world);
  w.match->SetData({});
  for (const auto& result : GetParam().results) w.match->AddBattleResult(w.A(), result);
  w.match->CalculateOutcomesIfNeeded();
  EXPECT_EQ(w.A()->Outcome(), GetParam().expected);
  EXPECT_EQ(w.B()->Outcome(), Outcome::Tied) << "no results is a tie";
}

// The valor is 1 in every row, so only the number of wins and losses can decide. One of each is a
// tie, and two alike settle it.
INSTANTIATE_TEST_SUITE_P(Outcomes, OutcomeTest,
                         ::testing::Values(OutcomeCase{"WonAndLostTie", {Won(1, true), Lost(1, false)}, Outcome::Tied},
                                           OutcomeCase{"WonAndWonWin", {Won(1, true), Won(1, false)}, Outcome::Won},
                                           OutcomeCase{"LostAndLostLose", {Lost(1, true), Lost(1, false)}, Outcome::Lost},
                                           OutcomeCase{"NoResultsTie", {}, Outcome::Tied}),
                         testsupport::CaseName());

TEST(MatchRemovalTest, AFinishLeavesTheListOnlyWhenTheServiceConfirmsIt) {
  MatchWorld w;
  engine::WorldScope scope(w.world);
  w.match->SetData({});
  int confirmed = 0;
  w.match->FinishConfirmed.AddFunction(&confirmed, [&](GameNetworkMatch&) { ++confirmed; });
  w.match->Remove();
  // The first request is still unanswered, so this one must not reach the service.
  w.match->Remove();
  EXPECT_EQ(w.match->calls, std::vector<std::string>{"Removal"}) << "one finish request at a time";
  // The refusal also ends the wait for an answer, so the next Remove can send a second request.
  w.match->FinishAnswered(false);
  EXPECT_TRUE(w.network->ContainsMatch(w.match.get())) << "a refused finish keeps the match listed";
  EXPECT_EQ(confirmed, 0);
  w.match->Remove();
  w.match->FinishAnswered(true);
  // A repeated confirmation must not raise the event again, since its subscribers pay the valor
  // and would pay it twice.
  w.match->FinishAnswered(true);
  EXPECT_EQ(confirmed, 1);
  EXPECT_FALSE(w.network->ContainsMatch(w.match.get()));
  EXPECT_EQ(w.match->calls, (std::vector<std::string>{"Removal", "Removal"}));
}

TEST(MatchDataModelTest, BuildingAndBattleDoneNeedTwoCompleteEntries) {
  GameNetworkMatchData data;
  data.SetCurrentPhase(MatchPhase::Build);
  auto* a = data.GetParticipantData("sA", "pA");
  // An empty seat identifier gives no entry, even with a player identifier.
  EXPECT_EQ(data.GetParticipantData("", "pX"), nullptr);
  a->Turret = std::make_unique<GameNetworkMatchTurret>(Turret(5));
  // A's entry is now complete, yet neither stage is done, because a single entry can't finish
  // building or battle.
  a->BattleResults = {Won(1, true), Won(1, false)};
  EXPECT_FALSE(data.IsBuildingDone());
  EXPECT_FALSE(data.IsBattleDone());
  auto* b = data.GetParticipantData("sB", "pB");
  b->Turret = std::make_unique<GameNetworkMatchTurret>(Turret(5));
  b->BattleResults = {Lost(1, true)};
  EXPECT_TRUE(data.IsBuildingDone());
  EXPECT_FALSE(data.IsBattleDone());
  // B's second result is the last missing piece and turns IsBattleDone from false to true.
  b->BattleResults.push_back(Lost(1, false));
  EXPECT_TRUE(data.IsBattleDone());
  // The differing player identifier neither replaces the entry nor adds one. The pointer also
  // still matches after B's entry was added.
  EXPECT_EQ(data.GetParticipantData("sA", "other"), a) << "entries are found by seat";
  EXPECT_TRUE(data.IsValid());
  // One entry without a player makes the whole state invalid.
  b->PlayerId.clear();
  EXPECT_FALSE(data.IsValid());
}

}  // namespace
}  // namespace mptest

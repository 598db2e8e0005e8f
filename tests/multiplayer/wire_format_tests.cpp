// The match data on the wire: the exact text of a fresh and of a finished match with their
// hashes, read back to the same state, and the reading rules for text from a peer.

#include "tests/multiplayer/MatchDuel.h"
#include "tests/support/NamedCase.h"

#include "multiplayer/match/MatchDataJSONAdapter.h"

#include <functional>

namespace mptest {
namespace {

using velmorra::GameNetworkMatchData;
using velmorra::GameNetworkMatchParticipantData;
using velmorra::MatchDataJSONAdapter;
using velmorra::MatchDataLimits;
using velmorra::MatchParticipantDataJSONAdapter;

// Adjacent raw literals join into one text, so the breaks in mid-word or mid-number are not part
// of it: 29532077 and the 0 on the next line give the hash 295320770. The single entry has no
// "Turret" key at all, while its empty results are still written as [].
constexpr const char* kFreshMatch =
    R"({"CurrentPhase":1,"ParticipantsData":[{"ParticipantId":"sA","PlayerId":"pA","Archive":{"valorPoints")"
    R"(:0,"blockEntries":{},"sigilSession":{"inscribedSigils":["","",""],"sigilEntries":{},"hash":"29532077)"
    R"(0"},"hash":"-1704707871"},"BattleResults":[],"hash":"438924425"}],"hash":"1701624200"})";

// Written by device B after both battles. Outcome 1 stands for a won and 2 for a lost battle, as
// the checks of A's results (35 won, 12 lost) show. Filled block entries are written as a list,
// empty ones as {}. Both sigil sessions are empty and so carry the same hash as in the fresh
// match.
constexpr const char* kFinishedMatch =
    R"({"CurrentPhase":3,"ParticipantsData":[{"ParticipantId":"sA","PlayerId":"pA","Archive":{"valorPoints")"
    R"(:40,"blockEntries":{},"sigilSession":{"inscribedSigils":["","",""],"sigilEntries":{},"hash":"2953207)"
    R"(70"},"hash":"-595530655"},"Turret":["Cannon","Wall","Tower","Forge","Gate"],"BattleResults":[{"Battl)"
    R"(eOutcome":1,"ValorPointReward":35,"IsLocalBattle":true},{"BattleOutcome":2,"ValorPointReward":12,"Is)"
    R"(LocalBattle":false}],"hash":"1188674813"},{"ParticipantId":"sB","PlayerId":"pB","Archive":{"valorPoi)"
    R"(nts":120,"blockEntries":[{"blockIdentifier":"Spire","unlocked":true,"masteryLevel":0,"masteryIdentif)"
    R"(iers":{},"hash":"-446242174"}],"sigilSession":{"inscribedSigils":["","",""],"sigilEntries":{},"hash")"
    R"(:"295320770"},"hash":"-748100099"},"Turret":["Gate","Spire","Wall","Tower","Forge"],"BattleResults":)"
    R"([{"BattleOutcome":2,"ValorPointReward":10,"IsLocalBattle":false},{"BattleOutcome":1,"ValorPointRewar)"
    R"(d":30,"IsLocalBattle":true}],"hash":"-128181001"}],"hash":"1871532058"})";

// Each hash of a document is the record hash of its record under the record's seed.
void ExpectHashesFollowTheProcedure(const std::string& text) {
  // The limits carry the two seeds used below: one for the match record, one for the participant
  // records. Swapping them would give other hashes for the same content.
  const MatchDataLimits limits = WorldLimits();
  const JSONObjectPtr root = JSONObject::Parse(text);
  // The record is handed over with its hash field still in it; RecordHash has to return the stored
  // value all the same.
  EXPECT_EQ(*root->GetField("hash")->str, velmorra::RecordHash(root, limits.matchDataHashSeed));
  for (const JSONObjectPtr& entry : root->GetField("ParticipantsData")->list) {
    EXPECT_EQ(*entry->GetField("hash")->str, velmorra::RecordHash(entry, limits.participantDataHashSeed));
  }
}

// Writes a new match on one device and reads it on a second one. Comparing with the fixed text
// catches a change of format that a round trip alone would miss, because writer and reader could
// change together.
TEST(WireFormatTest, FreshMatchText) {
  MatchWorld w(false);
  engine::WorldScope scope(w.world);
  // Empty data starts a new match: phase 1 with an entry for the local participant only.
  w.match->SetData({});
  EXPECT_EQ(Text(w.match->Data()), kFreshMatch);
  ExpectHashesFollowTheProcedure(kFreshMatch);
  // Read back by the other device, it is the same state and writes the same text.
  MatchWorld other(true, "pB");
  // This scope nests inside the first one and ends before it, since locals are destroyed in
  // reverse order.
  engine::WorldScope otherScope(other.world);
  ASSERT_TRUE(other.match->SetData(Bytes(kFreshMatch)));
  EXPECT_EQ(other.match->CurrentPhase(), MatchPhase::Build);
  // An assertion rather than an expectation, because the lines below index into the list.
  ASSERT_EQ(other.match->MatchData()->ParticipantsData().size(), 2u) << "the reader's own entry is added";
  // The entry read from the text keeps index 0; the reader's own one comes after it.
  const auto& entry = *other.match->MatchData()->ParticipantsData()[0];
  EXPECT_EQ(entry.ParticipantId, "sA");
  EXPECT_EQ(entry.PlayerId, "pA");
  // A missing "Turret" key becomes a null pointer, not a turret without blocks.
  EXPECT_EQ(entry.Turret, nullptr);
  EXPECT_TRUE(entry.BattleResults.empty());
}

// Plays a whole match by handing states back and forth. The order matters: A needs B's turret
// before its battle, and B has to take in A's results before its own, or the last text from B
// could not hold the results of both.
TEST(WireFormatTest, FinishedMatchText) {
  MatchDuel duel;
  duel.BuildBoth();
  ASSERT_TRUE(duel.Receive(duel.a, duel.Sent(duel.b)));
  duel.BattleA();
  ASSERT_TRUE(duel.Receive(duel.b, duel.Sent(duel.a)));
  duel.BattleB();
  const auto bytes = duel.Sent(duel.b);
  EXPECT_EQ(Text(bytes), kFinishedMatch);
  ExpectHashesFollowTheProcedure(kFinishedMatch);

  ASSERT_TRUE(duel.Receive(duel.a, bytes));
  // The checks run through Within for device A, so that what it reads is judged from A's side
  // although B wrote it.
  MatchDuel::Within(duel.a, [&] {
    auto& match = *duel.a.match;
    EXPECT_EQ(match.CurrentPhase(), MatchPhase::Result);
    EXPECT_EQ(match.GetTurret(duel.a.B())->SelectedBlocks, MatchDuel::BTurret().SelectedBlocks);
    // The results keep the order in which they were written, and the last flag is the one from the
    // text: it is not turned round for the device that reads.
    EXPECT_EQ(*match.GetParticipantBattleResults(duel.a.A()), (std::vector<GameNetworkBattleResult>{Won(35, true), Lost(12, false)}));
    EXPECT_EQ(*match.GetParticipantBattleResults(duel.a.B()), (std::vector<GameNetworkBattleResult>{Lost(10, false), Won(30, true)}));
    // Compares pointers: the match has to hand out the very object the progression holds, not an
    // archive rebuilt from the text with equal content.
    EXPECT_EQ(match.GetArchive(duel.a.A()), duel.a.progression->local) << "the local entry is the live archive";
    // The match hands out the archive under its general type; the cast reaches the test's own
    // fields and gives null for another kind, hence the assertion before they are used.
    auto remote = std::dynamic_pointer_cast<TestArchive>(match.GetArchive(duel.a.B()));
    ASSERT_NE(remote, nullptr);
    EXPECT_EQ(remote->valorPoints, 120);
    EXPECT_EQ(remote->unlocked, std::vector<std::string>{"Spire"});
    EXPECT_EQ(Text(match.Data()), kFinishedMatch) << "the state read writes the same text";
  });
}

// Reading rules, on a document made from a state with two entries; each case edits the state
// or the tree before the hashes are written.
struct ReadCase : testsupport::NamedCase {
  // Runs on the state before it is written, so its changes get proper hashes from the writer. May
  // be null.
  std::function<void(GameNetworkMatchData&)> editState;
  std::function<void(JSONObject& root)> editTree;  // hashes written again afterwards
  // Whether the reader returns a state at all. A state can be read and still fail IsValid.
  bool reads;
  // Called only when a state was read, so cases that are refused leave it null.
  std::function<void(const GameNetworkMatchData&)> expect;
};

class WireReadTest : public ::testing::TestWithParam<ReadCase> {};

// Participants come first because the match hash is taken over the records below it; done the
// other way round, it would no longer fit once their hashes change. The adapters get no
// progression, as only their hashing is used.
JSONObjectPtr Rehash(JSONObjectPtr root, const MatchDataLimits& limits) {
  const MatchParticipantDataJSONAdapter participant(nullptr, limits);
  // The loop variable is a reference, so the record that AddHash returns takes its place in the
  // tree.
  for (JSONObjectPtr& entry : root->GetField("ParticipantsData")->list) entry = participant.AddHash(entry);
  return MatchDataJSONAdapter(nullptr, limits).AddHash(root);
}

// Builds the state, lets the case edit it, writes it, lets the case edit the tree and reads the
// printed text back. Since edited trees are hashed again, a refusal comes from the reading rule
// under test and not from a stale hash.
TEST_P(WireReadTest, Reads) {
  const ReadCase& c = GetParam();
  TestProgression progression;
  const MatchDataLimits limits = WorldLimits();
  GameNetworkMatchData data;
  data.SetCurrentPhase(MatchPhase::Build);
  data.GetParticipantData("sA", "pA")->Turret = std::make_unique<GameNetworkMatchTurret>(Turret(5));
  // Asking for a participant creates its entry. The second one stays without turret and archive,
  // which several cases rely on.
  data.GetParticipantData("sB", "pB");
  if (c.editState) c.editState(data);
  JSONObjectPtr root = MatchDataJSONAdapter(&progression, limits).GetRepresentation(&data);
  if (c.editTree) {
    c.editTree(*root);
    root = Rehash(root, limits);
  }
  const auto read = velmorra::ReadMatchData(Bytes(root->Print()), &progression, limits);
  ASSERT_EQ(read.data != nullptr, c.reads);
  if (read.data && c.expect) c.expect(*read.data);
}

// Returns a reference into the tree, so edits through it reach the printed text. Index 0 is seat
// sA with the turret, index 1 is seat sB without one.
JSONObject& Entry(JSONObject& root, std::size_t i) { return *root.GetField("ParticipantsData")->list[i]; }

// Two kinds of rule stand here. An unknown block, an unknown phase, a repeated seat or a PlayerId
// that is a number still lets the state be read, with the bad part dropped or the state left
// invalid. A reward of 201 or -5, an outcome of None or a local flag given as 1 refuses the whole
// state.
INSTANTIATE_TEST_SUITE_P(
    Rules, WireReadTest,
    ::testing::Values(
        ReadCase{"EntryWithoutArchiveOrTurretWritesNeither", nullptr,
                 [](JSONObject& root) {
                   // This edit changes nothing; it uses the hook to look at the tree as written,
                   // before it is read.
                   EXPECT_FALSE(Entry(root, 1).dict.Contains("Archive"));
                   EXPECT_FALSE(Entry(root, 1).dict.Contains("Turret"));
                   EXPECT_TRUE(Entry(root, 1).dict.Contains("BattleResults"));
                 },
                 true,
                 [](const GameNetworkMatchData& d) {
                   EXPECT_EQ(d.ParticipantsData()[1]->Turret, nullptr);
                   EXPECT_EQ(d.ParticipantsData()[1]->Archive, nullptr);
                 }},
        ReadCase{"NoEntriesKeepTheirPhase", [](GameNetworkMatchData& d) { d = GameNetworkMatchData(); d.SetCurrentPhase(MatchPhase::Battle); },
                 [](JSONObject& root) { EXPECT_EQ(root.GetField("ParticipantsData")->Print(), "[]"); }, true,
                 [](const GameNetworkMatchData& d) {
                   // The case replaces the whole state, which removes both entries, so the phase
                   // has to survive on its own.
                   EXPECT_EQ(d.CurrentPhase(), MatchPhase::Battle);
                   EXPECT_TRUE(d.ParticipantsData().empty());
                 }},
        ReadCase{"UnknownBlockIsSkipped", nullptr,
                 [](JSONObject& root) { Entry(root, 0).GetField("Turret")->SetItem(1, JSONObject::CreateString("Catapult")); }, true,
                 [](const GameNetworkMatchData& d) {
                   // Index 1 was overwritten with "Catapult". The reader leaves no gap for it:
                   // "Tower" moves from index 2 to 1 and four blocks remain.
                   EXPECT_EQ(d.ParticipantsData()[0]->Turret->SelectedBlocks, (std::vector<std::string>{"Cannon", "Tower", "Forge", "Gate"}));
                 }},
        ReadCase{"PhaseFourIsNone", nullptr, [](JSONObject& root) { root.AddField("CurrentPhase", 4); }, true,
                 [](const GameNetworkMatchData& d) {
                   // The finished match uses phase 3; a 4 is mapped to None instead of being
                   // refused, and that makes the state invalid.
                   EXPECT_EQ(d.CurrentPhase(), MatchPhase::None);
                   EXPECT_FALSE(d.IsValid());
                 }},
        ReadCase{"SecondRecordOfASeatIsDropped", nullptr, [](JSONObject& root) { Entry(root, 1).AddField("ParticipantId", "sA"); },
                 true,
                 [](const GameNetworkMatchData& d) {
                   // The second entry was renamed to sA but keeps its player pB. Only the first
                   // entry had a turret, so the turret check below tells which of the two was
                   // kept.
                   ASSERT_EQ(d.ParticipantsData().size(), 1u);
                   EXPECT_NE(d.ParticipantsData()[0]->Turret, nullptr);
                 }},
        ReadCase{"MissingPlayerIdIsInvalid", nullptr, [](JSONObject& root) { Entry(root, 1).AddField("PlayerId", 7); }, true,
                 [](const GameNetworkMatchData& d) { EXPECT_FALSE(d.IsValid()); }},
        ReadCase{"RewardBeyondOneBattle",
                 [](GameNetworkMatchData& d) { d.ParticipantsData()[0]->BattleResults.push_back(Won(201, true)); }, nullptr, false,
                 nullptr},
        ReadCase{"NegativeReward", [](GameNetworkMatchData& d) { d.ParticipantsData()[0]->BattleResults.push_back(Won(-5, true)); },
                 nullptr, false, nullptr},
        ReadCase{"RewardRoundsHalfToEven", [](GameNetworkMatchData& d) { d.ParticipantsData()[0]->BattleResults.push_back(Won(0, true)); },
                 [](JSONObject& root) {
                   // Replaces the reward of 0 put there by the state edit. 34.5 lies halfway and
                   // goes to the even 34; rounding half up would give 35.
                   Entry(root, 0).GetField("BattleResults")->list[0]->AddField("ValorPointReward", 34.5f);
                 },
                 true, [](const GameNetworkMatchData& d) { EXPECT_EQ(d.ParticipantsData()[0]->BattleResults[0].ValorPointReward, 34); }},
        ReadCase{"OutcomeNoneIsRefused",
                 [](GameNetworkMatchData& d) {
                   d.ParticipantsData()[0]->BattleResults.push_back({GameNetworkBattleResult::Outcome::None, 0, true});
                 },
                 nullptr, false, nullptr},
        ReadCase{"LocalFlagThatIsNoBoolean", [](GameNetworkMatchData& d) { d.ParticipantsData()[0]->BattleResults.push_back(Won(1, true)); },
                 [](JSONObject& root) { Entry(root, 0).GetField("BattleResults")->list[0]->AddField("IsLocalBattle", 1); }, false,
                 nullptr}),
    testsupport::CaseName());

// Hashes: any character changed without the outer hash refuses the state; a participant record
// whose own hash is wrong refuses it too, inside a right outer hash.
TEST(WireHashTest, ChangedTextIsRefused) {
  TestProgression progression;
  const MatchDataLimits limits = WorldLimits();
  // The unchanged text has to be read first, or the refusals below would prove nothing.
  ASSERT_NE(velmorra::ReadMatchData(Bytes(kFinishedMatch), &progression, limits).data, nullptr);
  std::string text = kFinishedMatch;
  // Three places: the first reward, the block name in B's archive, and the phase digit, which
  // stands 15 characters after the start of its quoted key.
  for (std::size_t at : {text.find("35"), text.find("Spire"), text.find("\"CurrentPhase\":3") + 15}) {
    std::string changed = text;
    // The length stays the same and the text stays well-formed: 35 becomes 25, "Spire" becomes
    // "Xpire" and phase 3 becomes 2.
    changed[at] = changed[at] == '3' ? '2' : 'X';
    EXPECT_EQ(velmorra::ReadMatchData(Bytes(changed), &progression, limits).data, nullptr) << changed;
  }
  // The first participant's reward changed, the outer hash written again over it.
  const JSONObjectPtr root = JSONObject::Parse(text);
  // Raises the reward from 35 to 36 but leaves the participant's own hash as it was, so that inner
  // hash is what no longer fits.
  root->GetField("ParticipantsData")->list[0]->GetField("BattleResults")->list[0]->AddField("ValorPointReward", 36);
  MatchDataJSONAdapter(nullptr, limits).AddHash(root);
  EXPECT_EQ(velmorra::ReadMatchData(Bytes(root->Print()), &progression, limits).data, nullptr);
  // Without a progression nothing is read.
  EXPECT_EQ(velmorra::ReadMatchData(Bytes(kFinishedMatch), nullptr, limits).data, nullptr);
}

}  // namespace
}  // namespace mptest

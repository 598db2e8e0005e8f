// The saved account: its exact text, reading it back, the reading rules for records that the
// game did not write itself, altered records, and the save 0.1 s after the last change.

#include "tests/progression/AccountText.h"
#include "tests/progression/ProgressionWorld.h"
#include "tests/support/NamedCase.h"
#include "tests/support/SealedRecords.h"

#include "progression/AccountJSONAdapters.h"
#include "progression/HashSeeds.h"

#include "foundation/HashedSerializationAdapter.h"
#include "foundation/JSONObject.h"

#include <gtest/gtest.h>

#include <functional>

namespace velmorratest {
namespace {

using velmorra::HashSeed;
using velmorra::JSONObject;
using velmorra::JSONObjectPtr;
using velmorra::MatchCategory;
using velmorra::PlayerAccount;

// Every kind of state an account saves.
void MakeRich(ProgressionWorld& w) {
  // Serves as the state behind kRichText and kRichState, so a change to any call or to the order
  // of calls here changes both constants and the hashes in them. The return type has to stay void
  // because the ASSERT macros of GoogleTest return from the function they stand in.
  PlayerAccount& account = w.Account();
  velmorra::ArchiveController& archives = w.Archives();
  velmorra::StoryMissionsController& story = w.Story();
  w.Accounts().SetLevel(PlayerAccount::AccountLevel::MasteriesAndSigilsTutorial);
  // 1000 less the 150 for the shrine gives the 850 in the saved text, so neither the mastery
  // levels nor the sigils bought below take valor points.
  archives.SetValorPoints(1000);
  velmorra::BlockArchiveItem* barracks = archives.GetBlockItem("barracks");
  velmorra::BlockArchiveItem* shrine = archives.GetBlockItem("shrine");
  // The answer is thrown away: the call is made for the entry it leaves in the archive. Entries
  // are saved in the order they were first touched, here barracks, shrine, catapult.
  archives.IsItemUnlocked(barracks);                     // free: unlocked at creation
  ASSERT_TRUE(archives.UnlockItem(shrine));              // 150 paid
  archives.IsItemUnlocked(archives.GetBlockItem("catapult"));  // seen, still locked
  // Three levels make room for the three masteries added below; a mastery beyond the level is not
  // kept when the record is read back.
  for (int i = 0; i < 3; ++i) archives.IncreaseMasteryLevel(barracks);
  velmorra::BlockArchiveEntry* entry = archives.Archive().GetBlockEntry(barracks);
  // The order matters. Veterans needs a lower tier already in the entry, so it comes after the
  // sharpened blades; the reading cases show it dropped when it stands first.
  entry->AddMastery(archives.GetMasteryItem("mastery_bulwark_stone_walls"));
  entry->AddMastery(archives.GetMasteryItem("mastery_might_sharpened_blades"));
  entry->AddMastery(archives.GetMasteryItem("mastery_might_veterans"));
  // Proves that each of the three was accepted, so a refused mastery shows up here and not as a
  // puzzling difference in a long text.
  ASSERT_EQ(entry->Masteries().size(), 3u);
  velmorra::SigilSession& session = archives.Archive().GetSigilSession();
  velmorra::SigilArchiveItem* ember = archives.GetSigilItem("sigil_ember");
  velmorra::SigilArchiveItem* bastion = archives.GetSigilItem("sigil_bastion");
  // Bought twice to give a count of 2, which differs from the 1 of bastion and the 0 of fortune.
  session.BuySigil(ember);
  session.BuySigil(ember);
  session.BuySigil(bastion);
  session.GetSigilEntry(archives.GetSigilItem("sigil_fortune"));  // seen, none owned
  // Slots 0 and 2 are filled and slot 1 is left free, so the saved list must keep an empty text in
  // the middle instead of closing the gap.
  session.AddInscribedSigil(ember->Sigil(), 0);
  session.AddInscribedSigil(bastion->Sigil(), 2);
  // Only the completion is set here, yet the saved entry is unlocked as well. Mission 2 below is
  // the opposite case, unlocked but not completed.
  account.GetStoryMissionEntry(story.GetStoryMissionItem("story_mission_1"))->SetCompleted(true);
  story.UnlockItem(story.GetStoryMissionItem("story_mission_2"));
  // The flag says whether the match was won. A match counts as completed either way, so one win
  // for Story gives 1/1, and a loss and a win for Quickmatch give 2/1.
  account.IncreaseMatchesStatistic(MatchCategory::Story, true);
  account.IncreaseMatchesStatistic(MatchCategory::Quickmatch, false);
  account.IncreaseMatchesStatistic(MatchCategory::Quickmatch, true);
  account.IncreaseGamesStatistic(MatchCategory::Multiplayer, velmorra::GameResult::Won);
  // A tie counts as a completed game but not as a won one, which makes the multiplayer games 2/1.
  account.IncreaseGamesStatistic(MatchCategory::Multiplayer, velmorra::GameResult::Tied);
  account.SetFirstAnalyticAlreadySent(true);
  account.SetLastBuildVersion("1.2.0");
}

// The texts as the game writes them; the seeds never change, so neither do these.
constexpr const char* kFreshText =
    R"({"level":1,"archive":{"valorPoints":0,"blockEntries":{},"sigilSession":{"inscribedSigils":["","",""],"sigilEnt)"
    R"(ries":{},"hash":"1108046000"},"hash":"487848645"},"storyMissionEntries":{},"completedMatches":{"storyStatistic)"
    R"(":0,"quickmatchStatistic":0,"multiplayerStatistic":0,"hash":"375788940"},"wonMatches":{"storyStatistic":0,"qui)"
    R"(ckmatchStatistic":0,"multiplayerStatistic":0,"hash":"375788940"},"completedGames":{"storyStatistic":0,"quickma)"
    R"(tchStatistic":0,"multiplayerStatistic":0,"hash":"375788940"},"wonGames":{"storyStatistic":0,"quickmatchStatist)"
    R"(ic":0,"multiplayerStatistic":0,"hash":"375788940"},"firstAnalytics":false,"lastBuildVersion":{},"hash":"-13401)"
    R"(76391"})";
// Adjacent literals are joined with nothing between them, so the pieces may break in the middle of
// a word. An empty list is printed as {} and not as [], as the shrine's masteryIdentifiers show.
// Hashes are texts holding signed numbers, and each one stands last in its record.
constexpr const char* kRichText =
    R"({"level":5,"archive":{"valorPoints":850,"blockEntries":[{"blockIdentifier":"barracks","unlocked":true,"mastery)"
    R"(Level":3,"masteryIdentifiers":["mastery_bulwark_stone_walls","mastery_might_sharpened_blades","mastery_might_v)"
    R"(eterans"],"hash":"72077123"},{"blockIdentifier":"shrine","unlocked":true,"masteryLevel":0,"masteryIdentifiers")"
    R"(:{},"hash":"-1838034566"},{"blockIdentifier":"catapult","unlocked":false,"masteryLevel":0,"masteryIdentifiers")"
    R"(:{},"hash":"714785616"}],"sigilSession":{"inscribedSigils":["sigil_ember","","sigil_bastion"],"sigilEntries":[)"
    R"({"sigilIdentifier":"sigil_ember","count":2,"hash":"1472900127"},{"sigilIdentifier":"sigil_bastion","count":1,")"
    R"(hash":"-808627895"},{"sigilIdentifier":"sigil_fortune","count":0,"hash":"1492477537"}],"hash":"1369390997"},"h)"
    R"(ash":"-135857129"},"storyMissionEntries":[{"storyMissionIdentifier":"story_mission_1","unlocked":true,"complet)"
    R"(ed":true,"hash":"427557872"},{"storyMissionIdentifier":"story_mission_2","unlocked":true,"completed":false,"ha)"
    R"(sh":"-1159577778"}],"completedMatches":{"storyStatistic":1,"quickmatchStatistic":2,"multiplayerStatistic":0,"h)"
    R"(ash":"-1884488945"},"wonMatches":{"storyStatistic":1,"quickmatchStatistic":1,"multiplayerStatistic":0,"hash":")"
    R"(-153482996"},"completedGames":{"storyStatistic":0,"quickmatchStatistic":0,"multiplayerStatistic":2,"hash":"188)"
    R"(1667990"},"wonGames":{"storyStatistic":0,"quickmatchStatistic":0,"multiplayerStatistic":1,"hash":"1890260241"})"
    R"(,"firstAnalytics":true,"lastBuildVersion":"1.2.0","hash":"-170582896"})";

// The same account in the short form of AccountText. U is unlocked, C is completed and a dash is
// the lack of either; L3 is the mastery level, followed by the masteries. Q2/1 means two completed
// and one won. The empty place between the two bars in slots is the free slot 1.
constexpr const char* kRichState =
    "level=5 valor=850 blocks=[barracks:U:L3:mastery_bulwark_stone_walls,mastery_might_sharpened_blades,"
    "mastery_might_veterans|shrine:U:L0:|catapult:-:L0:] slots=[sigil_ember||sigil_bastion] "
    "sigils=[sigil_ember:2|sigil_bastion:1|sigil_fortune:0] story=[story_mission_1:U:C|story_mission_2:U:-] "
    "matches=S1/1,Q2/1,M0/0 games=S0/0,Q0/0,M2/1 fa=1 version=1.2.0";

TEST(SavedAccount, AFreshAccountIsWrittenAfterItsFirstChangeWithEveryMemberInOrder) {
  ProgressionWorld w;
  // A change is needed before there is anything to compare, because an account that nobody changed
  // is not written. This one moves the level from 0 to 1, the only value in the text that is not a
  // default.
  w.Accounts().SetLevel(PlayerAccount::AccountLevel::UnlockFirstBlocks);
  // Twice the 0.1 s delay, so the save is certainly due.
  w.Advance(0.2f);
  EXPECT_EQ(w.StoredAccount(), kFreshText);
}

TEST(SavedAccount, ARichAccountIsWrittenExactlyAndReadsBackToTheSameState) {
  // Declared outside the block so that the text outlives the first world. It is all that passes
  // from that world to the second one.
  std::string saved;
  {
    ProgressionWorld w;
    MakeRich(w);
    // Checked before saving, so that a fault in building the state is told apart from a fault in
    // writing it.
    ASSERT_EQ(AccountText(w.Account()), kRichState);
    w.Advance(0.2f);
    saved = w.StoredAccount();
    EXPECT_EQ(saved, kRichText);
  }
  ProgressionWorld again(StoreHolding(saved));
  EXPECT_EQ(AccountText(again.Account()), kRichState);
  // Nothing changed, so nothing is written; a written copy would be the same text.
  again.Advance(0.2f);
  EXPECT_EQ(again.StoredAccount(), saved);
  // The store still holds the text it was given, so it cannot show how the loaded account would be
  // written. Printing the account afresh shows that the order of entries, the empty slot and every
  // hash survive the reading.
  EXPECT_EQ(velmorra::PlayerAccountJSONAdapter().GetRepresentation(&again.Account())->Print(), saved);
}

// Each record's hash, computed again here from its printed text and its own seed.
void ExpectSealed(engine::World& world, const JSONObjectPtr& record, HashSeed seed, const std::string& where) {
  ASSERT_TRUE(record && record->type == JSONObject::Type::OBJECT) << where;
  // std::prev on the end of an empty container is undefined, so an empty record has to stop here.
  ASSERT_FALSE(record->dict.empty()) << where;
  // The members stay in the order they were written, not sorted by name: wonGames comes before
  // hash in an account.
  const auto last = std::prev(record->dict.end());
  EXPECT_EQ(last->first, "hash") << where << ": the hash is not the last member";
  const JSONObjectPtr hash = record->GetField("hash");
  ASSERT_TRUE(hash && hash->str) << where;
  EXPECT_EQ(*hash->str, velmorra::RecordHash(record, velmorra::HashSeeds::Of(world, seed))) << where;
}

TEST(SavedAccount, EveryNestedRecordCarriesTheHashOfItsOwnSeed) {
  ProgressionWorld w;
  // The rich account has entries in every list. On a fresh account the loops below would run over
  // nothing and check nothing. Here they and the single calls cover 15 hashes: the account, the
  // archive, the session, 3 blocks, 3 sigils, 2 missions and 4 tables.
  MakeRich(w);
  w.Advance(0.2f);
  const JSONObjectPtr account = JSONObject::Parse(w.StoredAccount());
  ExpectSealed(w.world, account, HashSeed::PlayerAccount, "account");
  const JSONObjectPtr archive = account->GetField("archive");
  ExpectSealed(w.world, archive, HashSeed::Archive, "archive");
  for (const auto& entry : archive->GetField("blockEntries")->list) ExpectSealed(w.world, entry, HashSeed::BlockArchiveEntry, "block entry");
  const JSONObjectPtr session = archive->GetField("sigilSession");
  ExpectSealed(w.world, session, HashSeed::SigilSession, "session");
  for (const auto& entry : session->GetField("sigilEntries")->list) ExpectSealed(w.world, entry, HashSeed::SigilArchiveEntry, "sigil entry");
  for (const auto& entry : account->GetField("storyMissionEntries")->list) ExpectSealed(w.world, entry, HashSeed::StoryMissionEntry, "story entry");
  // The four tables share one seed, so tables with equal contents have equal hashes. In the fresh
  // text all four are 375788940.
  for (const char* table : {"completedMatches", "wonMatches", "completedGames", "wonGames"}) {
    ExpectSealed(w.world, account->GetField(table), HashSeed::MatchesStatistics, table);
  }
}

TEST(SavedAccount, TheTenSeedsAreLowerCaseGuidTextsAndAllDiffer) {
  ProgressionWorld w;
  const auto* settings = w.world.GetResources().LoadTemplateComponent<velmorra::HashSeedSettings>(velmorra::HashSeedSettings::ResourcePath);
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->Problems(), "");
  // No record of the saved account is checked with this seed in the test above, so it gets its own
  // check here.
  EXPECT_FALSE(velmorra::HashSeeds::Of(w.world, HashSeed::MatchParticipantData).empty());
}

// --- reading records the game did not write -------------------------------------------------

struct ReadCase : testsupport::NamedCase {
  const char* record;    // an account record without hashes; every record gets its hash
  const char* expected;  // AccountText of what is read
};

// Adds nothing of its own; it only hands each ReadCase to the test through GetParam.
class ReadingRules : public ::testing::TestWithParam<ReadCase> {};

// Appended to an expected text that has no story part, so a case about the level or the archive
// need not repeat it. The leading space matters, since it joins directly onto the sigils part.
constexpr const char* kEmptyRest =
    " story=[] matches=S0/0,Q0/0,M0/0 games=S0/0,Q0/0,M0/0 fa=0 version=-";

TEST_P(ReadingRules, ReadAsTheRulesSay) {
  ProgressionWorld w;
  const JSONObjectPtr record = JSONObject::Parse(GetParam().record);
  // The hashes are added after parsing, so the cases stay readable. Without them the record would
  // be refused as a whole and read as a new account, and no reading rule would be reached.
  SealAccount(w.world, record);
  // Calls the adapter directly, so neither the store nor the delayed save plays a part.
  std::unique_ptr<PlayerAccount> account = velmorra::PlayerAccountJSONAdapter().GetModel(record);
  ASSERT_NE(account, nullptr);
  std::string expected = GetParam().expected;
  if (expected.find(" story=") == std::string::npos) expected += kEmptyRest;
  EXPECT_EQ(AccountText(*account), expected);
}

// Halves go to the even neighbour: 2.5 reads as 2, 3.5 as 4, 0.5 as 0. Of two entries for one
// block or mission the first counts, so the second shrine's level 4 is lost. For sigils the last
// count wins but keeps the first place: ember 2, stone 1, ember 5 reads as ember 5, stone 1. Slot
// lists are filled up to three but not cut, so four given slots stay four. The inner braces of
// each case fill the NamedCase base, whose names must be unique within the suite.
INSTANTIATE_TEST_SUITE_P(
    SavedAccount, ReadingRules,
    ::testing::Values(
        ReadCase{{"AnEmptyRecordIsANewAccount"}, R"({})",
                 "level=0 valor=0 blocks=[] slots=[||] sigils=[] story=[] matches=S0/0,Q0/0,M0/0 games=S0/0,Q0/0,M0/0 fa=0 version=-"},
        ReadCase{{"NumbersRoundHalvesToEven"},
                 R"({"level":2.5,"archive":{"valorPoints":3.5,"blockEntries":[{"blockIdentifier":"barracks","unlocked":true,"masteryLevel":0.5}]}})",
                 "level=2 valor=4 blocks=[barracks:U:L0:] slots=[||] sigils=[]"},
        ReadCase{{"ALevelThatIsNoAccountLevelReadsNone"}, R"({"level":9})",
                 "level=0 valor=0 blocks=[] slots=[||] sigils=[]"},
        ReadCase{{"MembersOfAnotherTypeReadAsDefaults"},
                 R"({"level":"6","firstAnalytics":1,"lastBuildVersion":12,"archive":{"valorPoints":"40","blockEntries":[{"blockIdentifier":"barracks","unlocked":"true","masteryLevel":true}]}})",
                 "level=0 valor=0 blocks=[barracks:-:L0:] slots=[||] sigils=[]"},
        ReadCase{{"HugeNumbersStayWithin32Bits"}, R"({"archive":{"valorPoints":1e20}})",
                 "level=0 valor=2147483647 blocks=[] slots=[||] sigils=[]"},
        ReadCase{{"MasteriesBeyondTheLevelAreSkipped"},
                 R"({"archive":{"blockEntries":[{"blockIdentifier":"barracks","masteryLevel":1,"masteryIdentifiers":["mastery_might_plunder","mastery_bulwark_stone_walls"]}]}})",
                 "level=0 valor=0 blocks=[barracks:-:L1:mastery_might_plunder] slots=[||] sigils=[]"},
        ReadCase{{"AMasteryWithoutItsLowerTierIsSkipped"},
                 R"({"archive":{"blockEntries":[{"blockIdentifier":"barracks","masteryLevel":5,"masteryIdentifiers":["mastery_might_veterans","",7,"mastery_gone","mastery_might_plunder"]}]}})",
                 "level=0 valor=0 blocks=[barracks:-:L5:mastery_might_plunder] slots=[||] sigils=[]"},
        ReadCase{{"BlockEntriesFirstWinsAndUnknownBlocksAreSkipped"},
                 R"({"archive":{"blockEntries":[{"blockIdentifier":"gone"},{"blockIdentifier":"shrine","unlocked":true},{"blockIdentifier":"shrine","masteryLevel":4},{}]}})",
                 "level=0 valor=0 blocks=[shrine:U:L0:] slots=[||] sigils=[]"},
        ReadCase{{"SigilEntriesLastWinsInThePlaceOfTheFirst"},
                 R"({"archive":{"sigilSession":{"sigilEntries":[{"sigilIdentifier":"sigil_ember","count":2},{"sigilIdentifier":"sigil_stone","count":1},{"sigilIdentifier":"sigil_ember","count":5},{"sigilIdentifier":"gone","count":9}]}}})",
                 "level=0 valor=0 blocks=[] slots=[||] sigils=[sigil_ember:5|sigil_stone:1]"},
        ReadCase{{"AnUnknownInscribedSigilLeavesItsSlotEmptyInPlace"},
                 R"({"archive":{"sigilSession":{"inscribedSigils":["sigil_gone","sigil_ember",3,"sigil_stone"]}}})",
                 "level=0 valor=0 blocks=[] slots=[|sigil_ember||sigil_stone] sigils=[]"},
        ReadCase{{"ShortSlotListsArePaddedToThree"}, R"({"archive":{"sigilSession":{"inscribedSigils":["sigil_stone"]}}})",
                 "level=0 valor=0 blocks=[] slots=[sigil_stone||] sigils=[]"},
        ReadCase{{"StoryEntriesFirstWinsAndUnknownMissionsAreSkipped"},
                 R"({"storyMissionEntries":[{"storyMissionIdentifier":"story_mission_2","unlocked":true},{"storyMissionIdentifier":"story_mission_2","completed":true},{"storyMissionIdentifier":"story_mission_9"}]})",
                 "level=0 valor=0 blocks=[] slots=[||] sigils=[] story=[story_mission_2:U:-] matches=S0/0,Q0/0,M0/0 games=S0/0,Q0/0,M0/0 fa=0 version=-"},
        ReadCase{{"ListsThatAreNotArraysAreIgnored"},
                 R"({"storyMissionEntries":{},"archive":{"blockEntries":"barracks","sigilSession":{"inscribedSigils":{},"sigilEntries":7}}})",
                 "level=0 valor=0 blocks=[] slots=[||] sigils=[]"},
        ReadCase{{"AStatisticsRecordWithoutAMemberReadsItAsZero"},
                 R"({"completedMatches":{"storyStatistic":3,"quickmatchStatistic":2},"wonGames":{"multiplayerStatistic":1.5}})",
                 "level=0 valor=0 blocks=[] slots=[||] sigils=[] story=[] matches=S3/0,Q2/0,M0/0 games=S0/0,Q0/0,M0/2 fa=0 version=-"},
        ReadCase{{"TheVersionAndTheAnalyticsFlagAreRead"}, R"({"firstAnalytics":true,"lastBuildVersion":"2.0.1"})",
                 "level=0 valor=0 blocks=[] slots=[||] sigils=[] story=[] matches=S0/0,Q0/0,M0/0 games=S0/0,Q0/0,M0/0 fa=1 version=2.0.1"}),
    testsupport::CaseName());


// --- records that were altered --------------------------------------------------------------

struct AlteredCase : testsupport::NamedCase {
  // Receives the whole saved text and returns the text to be stored in its place.
  std::function<std::string(std::string)> alter;
};

class AlteredRecords : public ::testing::TestWithParam<AlteredCase> {};

// Changes only the first match. In the rich text the first count of 2 is that of sigil_ember. The
// text is taken by value, so the caller's copy stays as it was.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  if (at == std::string::npos) return "<" + from + " not found>";
  return text.replace(at, from.size(), to);
}

TEST_P(AlteredRecords, ReadAsANewAccountAndStayStoredUntilTheFirstChange) {
  std::string saved;
  {
    ProgressionWorld w;
    MakeRich(w);
    w.Advance(0.2f);
    saved = w.StoredAccount();
  }
  const std::string altered = GetParam().alter(saved);
  // An alteration that changed nothing would leave a valid record, and the expectations below
  // would then fail for a misleading reason.
  ASSERT_NE(altered, saved);
  ProgressionWorld w(StoreHolding(altered));
  EXPECT_EQ(AccountText(w.Account()),
            "level=0 valor=0 blocks=[] slots=[||] sigils=[] story=[] matches=S0/0,Q0/0,M0/0 games=S0/0,Q0/0,M0/0 fa=0 version=-");
  // Long enough for a pending save to run. Loading alone must not count as a change, or the stored
  // record would be overwritten with an empty account.
  w.Advance(0.2f);
  EXPECT_EQ(w.StoredAccount(), altered) << "an unread record was replaced before any change";
}

// The old hashes are left as they were in each case. A change deep inside costs the whole account,
// not just its own entry: with the ember count raised from 2 to 3, the level and the blocks are
// gone too.
INSTANTIATE_TEST_SUITE_P(
    SavedAccount, AlteredRecords,
    ::testing::Values(
        AlteredCase{{"OneDigitOfTheValorPoints"}, [](std::string t) { return Replaced(t, "\"valorPoints\":850", "\"valorPoints\":950"); }},
        AlteredCase{{"TheHashMovedToTheFront"},
                    [](std::string t) {
                      // Searching from the end finds the account's own hash, since those of the
                      // nested records come earlier.
                      const auto at = t.rfind(",\"hash\":");
                      // Takes the member without its leading comma and without the closing brace.
                      // For {"a":1,"hash":"5"} the size is 18 and at is 6, so 10 characters from
                      // position 7 give "hash":"5".
                      const std::string hash = t.substr(at + 1, t.size() - at - 2);
                      // The rest runs from after the opening brace up to the comma, which in that
                      // example gives {"hash":"5","a":1}. The value of the hash is still the same;
                      // only its place differs, and that is enough for the record to be refused.
                      return "{" + hash + "," + t.substr(1, at - 1) + "}";
                    }},
        AlteredCase{{"AnEmptyObjectAsTheHash"},
                    [](std::string t) {
                      const auto at = t.rfind(",\"hash\":");
                      // The cut drops the comma, the hash and the closing brace, so the added text
                      // has to bring back both comma and brace.
                      return t.substr(0, at) + ",\"hash\":{}}";
                    }},
        AlteredCase{{"ANestedRecordChanged"}, [](std::string t) { return Replaced(t, "\"count\":2", "\"count\":3"); }},
        AlteredCase{{"TextThatIsNoJson"}, [](std::string t) { return t.substr(0, t.size() / 2); }}),
    testsupport::CaseName());

// --- the delayed save -----------------------------------------------------------------------

TEST(SavedAccount, SeveralChangesWithinATenthOfASecondGiveExactlyOneWrite) {
  ProgressionWorld w;
  velmorra::Archive& archive = w.Account().Archive();
  // Starts with the text stored before any change, so a size of 1 means that nothing has been
  // written yet.
  std::vector<std::string> seen{w.StoredAccount()};
  // Steps one frame at a time and notes each new text, so a write in between cannot be missed by
  // looking only at the end. It runs whole frames until the time is reached and may therefore go
  // slightly past it.
  auto watch = [&](float seconds) {
    const double until = w.world.Time().time + seconds;
    while (w.world.Time().time < until) {
      w.world.Step();
      if (w.StoredAccount() != seen.back()) seen.push_back(w.StoredAccount());
    }
  };
  archive.SetValorPoints(1);
  watch(0.05f);
  archive.SetValorPoints(2);
  watch(0.05f);
  archive.SetValorPoints(3);
  const double lastChange = w.world.Time().time;
  // By now more than 0.18 s have passed since the first change but less than 0.1 s since the last
  // one. A delay that did not start again with each change would already have written.
  watch(0.08f);
  EXPECT_EQ(seen.size(), 1u) << "written before 0.1 s after the last change";
  watch(0.06f);
  ASSERT_EQ(seen.size(), 2u);
  // The comma is part of the search so that 3 does not also match a longer number such as 30.
  EXPECT_NE(seen.back().find("\"valorPoints\":3,"), std::string::npos);
  EXPECT_LT(w.world.Time().time - lastChange, 0.2);
}

TEST(SavedAccount, TheSaveWaitsInScaledTime) {
  ProgressionWorld w;
  w.world.SetTimeScale(0.25f);
  w.Account().Archive().SetValorPoints(7);
  for (int frame = 0; frame < 20; ++frame) w.world.Step();  // 1/3 s of real time, 1/12 s of game time
  // A delay counted in real time would have ended long ago; in game time 1/12 s is still short of
  // 0.1 s.
  EXPECT_EQ(w.StoredAccount(), "");
  // Thirty frames in all make half a second of real time and 0.125 s of game time, which is past
  // the delay.
  for (int frame = 0; frame < 10; ++frame) w.world.Step();
  EXPECT_NE(w.StoredAccount(), "");
}

TEST(SavedAccount, ALevelChangeRaisesTheAccountsEventsThenTheControllers) {
  ProgressionWorld w;
  std::string log;
  velmorra::PlayerAccountController& accounts = w.Accounts();
  accounts.Account().LevelChanged.AddFunction(&log, [&log](PlayerAccount&) { log += "LevelChanged "; });
  accounts.PlayerInfoUpdated.AddFunction(&log, [&log](velmorra::PlayerAccountController&) { log += "PlayerInfoUpdated "; });
  accounts.AccountLevelChanged.AddFunction(&log, [&log](velmorra::PlayerAccountController&, PlayerAccount::AccountLevel from,
                                                        PlayerAccount::AccountLevel to) {
    log += "AccountLevelChanged(" + std::to_string(static_cast<int>(from)) + "," + std::to_string(static_cast<int>(to)) + ")";
  });
  // Sets a known starting level, 2, so that the change under test has a definite old value to
  // report.
  accounts.SetLevel(PlayerAccount::AccountLevel::LevelUpTutorial);
  // Drops what that first change logged, leaving only the events of the next one.
  log.clear();
  accounts.SetLevel(PlayerAccount::AccountLevel::UnlockSecondBlocks);
  // All three handlers write to one text, so a single comparison checks the order, the old and new
  // level, and that no event was raised twice.
  EXPECT_EQ(log, "LevelChanged PlayerInfoUpdated AccountLevelChanged(2,3)");
}

}  // namespace
}  // namespace velmorratest

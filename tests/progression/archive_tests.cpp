// The archive model on the real catalogue: valor payments, block entries, the mastery-set
// rule and the sigil session, with the events each change raises.

#include "tests/progression/AccountText.h"
#include "tests/progression/ProgressionWorld.h"
#include "tests/support/CallLog.h"
#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <sstream>

namespace velmorratest {
namespace {

using velmorra::Archive;
using velmorra::ArchiveController;
using velmorra::BlockArchiveEntry;
using velmorra::MasteryArchiveItem;
using velmorra::SigilArchiveEntry;
using velmorra::SigilSession;

// Notes every archive event into a log.
void Watch(Archive& archive, testsupport::CallLog& log) {
  // The log's address is the listener key and each lambda captures the log by reference, so the
  // log must still exist whenever the archive raises one of these events.
  archive.ValorPointsChanged.AddFunction(&log, [&log](Archive&) { log.Add("ValorPointsChanged"); });
  archive.BlockEntriesChanged.AddFunction(&log, [&log](Archive&) { log.Add("BlockEntriesChanged"); });
  archive.SigilSessionChanged.AddFunction(&log, [&log](Archive&) { log.Add("SigilSessionChanged"); });
  // The count is part of the entry, so the expected text tells a first copy, SigilBought(1), from
  // a second one, SigilBought(2).
  archive.SigilBought.AddFunction(&log, [&log](Archive&, SigilArchiveEntry& e) { log.Add("SigilBought(" + std::to_string(e.Count()) + ")"); });
  archive.Changed.AddFunction(&log, [&log](Archive&) { log.Add("Changed"); });
}

// One payment: the balance before it, the price asked, PayValor's answer and the balance
// afterwards.
struct PayCase : testsupport::NamedCase {
  int balance;
  int price;
  bool paid;
  int left;
  // Event names in the order raised, separated by spaces as CallLog::Take joins them; an empty
  // text demands that nothing was raised.
  const char* events;
};

class Paying : public ::testing::TestWithParam<PayCase> {};

TEST_P(Paying, TakesThePriceOnlyWhenTheBalanceCoversIt) {
  Archive archive;
  // The balance is set before Watch subscribes, so the log holds what the payment raises and
  // nothing from the setup.
  archive.SetValorPoints(GetParam().balance);
  testsupport::CallLog log;
  Watch(archive, log);
  EXPECT_EQ(archive.PayValor(GetParam().price), GetParam().paid);
  EXPECT_EQ(archive.ValorPoints(), GetParam().left);
  EXPECT_EQ(log.Take(), GetParam().events);
}

// A price is raised to at least 0 before it is compared with the balance. With 10 valor and a
// price of -50, 0 is covered, so the payment succeeds and leaves 10; with -5 valor even a price of
// 0 is not covered, so it fails. A payment of 0 still counts as a change and raises both events,
// while a refusal raises none.
INSTANTIATE_TEST_SUITE_P(Archive, Paying,
                         ::testing::Values(PayCase{{"TooLittle"}, 20, 30, false, 20, ""},
                                           PayCase{{"ExactlyEnough"}, 30, 30, true, 0, "ValorPointsChanged Changed"},
                                           PayCase{{"NothingForFree"}, 0, 0, true, 0, "ValorPointsChanged Changed"},
                                           // A negative price never credits valor.
                                           PayCase{{"ANegativePriceCountsAsZero"}, 10, -50, true, 10, "ValorPointsChanged Changed"},
                                           PayCase{{"ANegativePriceFromADebt"}, -5, -50, false, -5, ""}),
                         testsupport::CaseName());

// Looking up an entry by its catalogue item creates it when it is absent, while looking it up by
// its block template just searches. The test keeps both pointers to show which calls create
// something and which find what is there.
TEST(Archive, EntriesAreMadeOnDemandWithoutArchiveEventsAndFoundByTheirBlockTemplate) {
  ProgressionWorld w;
  Archive archive;
  testsupport::CallLog log;
  Watch(archive, log);
  ArchiveController& catalogue = w.Archives();
  velmorra::BlockArchiveItem* barracks = catalogue.GetBlockItem("barracks");
  velmorra::BlockArchiveItem* shrine = catalogue.GetBlockItem("shrine");
  BlockArchiveEntry* free = archive.GetBlockEntry(barracks);
  BlockArchiveEntry* priced = archive.GetBlockEntry(shrine);
  // No payment was made: barracks starts unlocked in the real data, while shrine has a price and
  // starts locked.
  EXPECT_TRUE(free->Unlocked());
  EXPECT_FALSE(priced->Unlocked());
  // The second look-up must return the same object, because callers hold entry pointers across
  // look-ups.
  EXPECT_EQ(archive.GetBlockEntry(barracks), free);
  EXPECT_EQ(log.Take(), "");
  // The cast to const Block* selects the overload that searches by template. Shrine has an entry,
  // so it is found; catapult has none yet, so the answer is null and the count below stays at 2.
  EXPECT_EQ(archive.GetBlockEntry(static_cast<const velmorra::Block*>(shrine->Block())), priced);
  EXPECT_EQ(archive.GetBlockEntry(static_cast<const velmorra::Block*>(catalogue.GetBlockItem("catapult")->Block())), nullptr);
  EXPECT_EQ(archive.BlockEntries().size(), 2u) << "a look-up by template created an entry";

  // Barracks already has an entry when this one is added. The look-up must keep answering with the
  // first, so pointers handed out earlier stay the valid ones, and the attempt raises no event.
  auto second = std::make_shared<BlockArchiveEntry>();
  second->SetBlockItem(barracks);
  archive.AddBlockEntry(second);
  EXPECT_EQ(archive.GetBlockEntry(barracks), free) << "a second entry of an item replaced the first";
  EXPECT_EQ(log.Take(), "");
  // Creating the entry was silent, but a later change to it must reach the archive, which shows
  // that entries made on demand are listened to from their creation.
  priced->SetMasteryLevel(2);
  EXPECT_EQ(log.Take(), "BlockEntriesChanged Changed");
}

// The archive listens to the session it holds and to no earlier one. The test changes a session
// while it is held and again after it has been replaced, and compares what reaches the archive's
// log.
TEST(Archive, AFirstSessionIsListenedToFromTheStartAndAReplacedOneNoLonger) {
  ProgressionWorld w;
  Archive archive;
  testsupport::CallLog log;
  Watch(archive, log);
  SigilSession& first = archive.GetSigilSession();
  EXPECT_EQ(first.InscribedSigils().size(), 3u);
  // Putting null into an already empty slot still counts as a change. The log below holds just
  // this one pair of events, so creating the session on the first fetch raised none.
  first.AddInscribedSigil(nullptr, 1);
  EXPECT_EQ(log.Take(), "SigilSessionChanged Changed");
  // This shared pointer keeps the replaced session alive, so it can still be changed after the
  // archive has let go of it.
  std::shared_ptr<SigilSession> old = archive.SharedSigilSession();
  // Null is a valid argument: the archive announces the replacement, and the next GetSigilSession
  // hands out a different session instead of failing.
  archive.SetSigilSession(nullptr);
  EXPECT_EQ(log.Take(), "SigilSessionChanged Changed");
  EXPECT_NE(&archive.GetSigilSession(), old.get());
  // A switch within the three slots raises a change on the session itself, so silence in the log
  // means the archive has dropped its subscription.
  old->SwitchInscribedSigils(0, 1);
  EXPECT_EQ(log.Take(), "") << "the replaced session still reaches the archive";
}

// --- the mastery-set rule ---------------------------------------------------------------------

struct MasteryCase : testsupport::NamedCase {
  // The level in force when the action is tried. The chosen masteries are added earlier, at level
  // 5, so this level does not limit them.
  int masteryLevel;
  const char* chosen;    // masteries added first, in order (short names, see Full)
  char action;           // '+' add, '-' remove
  const char* mastery;   // the one added or removed
  bool allowed;          // what CanAdd/CanRemove answer
  const char* after;     // the entry's masteries afterwards
};

// Short names of the real catalogue: tree "might" (tier 0: blades, plunder; 1: veterans;
// 2: warlord, chest) and tree "bulwark" (0: stone; 1: mortar, thrift; 2: citadel).
std::string Full(const std::string& name) {
  // at() throws for an unknown name, so a misspelt name in a case fails its test instead of
  // turning into a null mastery that is quietly refused. A mastery new to the cases must be added
  // here and to the list in Short.
  static const std::map<std::string, std::string> names = {
      {"blades", "mastery_might_sharpened_blades"}, {"plunder", "mastery_might_plunder"}, {"veterans", "mastery_might_veterans"},
      {"warlord", "mastery_might_warlord"},         {"chest", "mastery_might_war_chest"}, {"stone", "mastery_bulwark_stone_walls"},
      {"mortar", "mastery_bulwark_mortar"},        {"thrift", "mastery_bulwark_thrift"}, {"citadel", "mastery_bulwark_citadel"}};
  return names.at(name);
}

// The reverse of Full. An identifier outside the nine names comes back unchanged, so an unexpected
// mastery shows its full name in the failure text.
std::string Short(const std::string& identifier) {
  for (const char* name : {"blades", "plunder", "veterans", "warlord", "chest", "stone", "mortar", "thrift", "citadel"}) {
    if (Full(name) == identifier) return name;
  }
  return identifier;
}

class MasterySets : public ::testing::TestWithParam<MasteryCase> {};

// Each case builds an entry from the chosen masteries, then asks CanAdd or CanRemove and performs
// the action whatever the answer. The question and the action must agree: an allowed action
// changes the list and raises Changed once, a refused one leaves both alone.
TEST_P(MasterySets, FollowTheRule) {
  ProgressionWorld w;
  ArchiveController& catalogue = w.Archives();
  BlockArchiveEntry entry;
  // The highest level is used while the chosen masteries go in, so the level limit refuses none of
  // them; the case's own level is set afterwards.
  entry.SetMasteryLevel(5);
  // The stream splits the names at white space; an empty text yields no name and leaves the entry
  // without masteries.
  std::istringstream chosen(GetParam().chosen);
  for (std::string name; chosen >> name;) {
    // AddMastery silently ignores what the rule refuses, so a case must list lower tiers first:
    // "blades veterans warlord" builds the chain, while the reverse order would not.
    entry.AddMastery(catalogue.GetMasteryItem(Full(name)));
  }
  entry.SetMasteryLevel(GetParam().masteryLevel);
  int changes = 0;
  // Subscribing after the setup keeps the additions and level changes above out of the count.
  entry.Changed.AddFunction(&changes, [&changes](BlockArchiveEntry&) { ++changes; });
  // Kept so that the last check can compare list objects and not their contents: a holder of the
  // earlier list must be able to tell that the entry has changed.
  auto before = entry.MasteriesList();
  MasteryArchiveItem* mastery = catalogue.GetMasteryItem(Full(GetParam().mastery));
  ASSERT_NE(mastery, nullptr);
  if (GetParam().action == '+') {
    EXPECT_EQ(entry.CanAddMastery(mastery), GetParam().allowed);
    entry.AddMastery(mastery);
  } else {
    EXPECT_EQ(entry.CanRemoveMastery(mastery), GetParam().allowed);
    entry.RemoveMastery(mastery);
  }
  std::vector<std::string> after;
  for (const auto& m : entry.Masteries()) after.push_back(Short(m->Identifier()));
  EXPECT_EQ(Join(after, " "), GetParam().after);
  // One action raises one event, even when adding a mastery also takes out another of the same
  // tier.
  EXPECT_EQ(changes, GetParam().allowed ? 1 : 0);
  if (GetParam().allowed) {
    EXPECT_NE(entry.MasteriesList(), before) << "a change must replace the list object";
  }
}

// The number of chosen masteries may not exceed the level. At level 1 with blades, stone would
// make two and is refused, while plunder shares blades' tier and takes its place, so the count
// stays 1. A tier needs the tier below it in its own tree, which is why stone does not support
// veterans. Replacing blades keeps tier 0 filled, so veterans and warlord stay. Masteries of equal
// tier level keep the order in which they were added: stone before blades, mortar before veterans.
INSTANTIATE_TEST_SUITE_P(
    BlockEntry, MasterySets,
    ::testing::Values(
        MasteryCase{{"ATierZeroMasteryWithinTheLevel"}, 1, "", '+', "blades", true, "blades"},
        MasteryCase{{"NoneAtLevelZero"}, 0, "", '+', "blades", false, ""},
        MasteryCase{{"ASecondTreeBeyondTheLevel"}, 1, "blades", '+', "stone", false, "blades"},
        MasteryCase{{"TheSameTierReplacesInsteadOfCounting"}, 1, "blades", '+', "plunder", true, "plunder"},
        MasteryCase{{"TwoTreesWithinTheLevel"}, 2, "blades", '+', "stone", true, "blades stone"},
        MasteryCase{{"AHigherTierOnItsLowerTier"}, 2, "blades", '+', "veterans", true, "blades veterans"},
        MasteryCase{{"AHigherTierWithoutItsLowerTier"}, 5, "blades", '+', "warlord", false, "blades"},
        MasteryCase{{"AHigherTierSupportedOnlyByAnotherTree"}, 5, "stone", '+', "veterans", false, "stone"},
        MasteryCase{{"AChosenMasteryAgain"}, 5, "blades", '+', "blades", false, "blades"},
        MasteryCase{{"KeptSortedByTierLevel"}, 5, "stone mortar blades", '+', "veterans", true, "stone blades mortar veterans"},
        MasteryCase{{"RemovingTheTopOfAChain"}, 3, "blades veterans", '-', "veterans", true, "blades"},
        MasteryCase{{"RemovingTheSupportOfAHigherTier"}, 3, "blades veterans", '-', "blades", false, "blades veterans"},
        MasteryCase{{"RemovingOneNotChosen"}, 3, "blades", '-', "stone", false, "blades"},
        MasteryCase{{"ReplacingInTheMiddleOfAChain"}, 3, "blades veterans warlord", '+', "plunder", true, "plunder veterans warlord"}),
    testsupport::CaseName());

TEST(BlockEntry, AMasteryWhoseTierWasNeverEnabledIsNeverAccepted) {
  velmorra::MasteryArchiveItem* loose = nullptr;
  ProgressionWorld w;
  // The template itself is never enabled, so its items have no tier.
  const auto* templateRoot = w.world.GetResources().LoadTemplate("Prefabs/Archive Controller");
  ASSERT_NE(templateRoot, nullptr);
  // FindChild follows object names separated by slashes, so renaming an object in the prefab
  // breaks this path; the assertion below then stops the test before the null is used.
  const auto* treeRoot = templateRoot->FindChild("Mastery Trees/Might/Tier 0/Sharpened Blades");
  ASSERT_NE(treeRoot, nullptr);
  // The loaded template is const, but the entry's methods take a mutable item; the cast bridges
  // that, and the test does not write to the item.
  loose = const_cast<velmorra::MasteryArchiveItem*>(treeRoot->GetComponent<velmorra::MasteryArchiveItem>());
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(loose->Tier(), nullptr);
  BlockArchiveEntry entry;
  entry.SetMasteryLevel(5);
  // Level 5 rules out the level limit as the reason, which leaves the missing tier. AddMastery
  // must refuse on its own as well, since callers need not ask CanAddMastery first.
  EXPECT_FALSE(entry.CanAddMastery(loose));
  entry.AddMastery(loose);
  EXPECT_TRUE(entry.Masteries().empty());
}

// --- sigils -----------------------------------------------------------------------------------

TEST(SigilSession, BuyingCountsCopiesAndInscribingFillsSlotsInPlace) {
  ProgressionWorld w;
  ArchiveController& archives = w.Archives();
  Archive& archive = archives.Archive();
  testsupport::CallLog log;
  Watch(archive, log);
  // This listener is added after Watch, yet the expected logs put the controller's event ahead of
  // the archive's own SigilBought entry; the order is part of what is checked.
  archives.SigilBought.AddFunction(&log, [&log](ArchiveController&, SigilArchiveEntry&) { log.Add("Controller.SigilBought"); });
  velmorra::SigilArchiveItem* stone = archives.GetSigilItem("sigil_stone");
  ASSERT_NE(stone, nullptr);

  // What the collection screen does: check and take the price, then buy.
  archives.SetValorPoints(100);
  // Take also empties the log, which drops the events of the funding above.
  log.Take();
  ASSERT_TRUE(archives.PayValor(stone->ValorCost()));
  archive.GetSigilSession().BuySigil(stone);
  EXPECT_EQ(log.Take(), "ValorPointsChanged Changed SigilSessionChanged Changed Controller.SigilBought SigilBought(1)");
  // BuySigil does not touch the balance: paying is the caller's step. This second copy is not paid
  // for, so the balance checked below is down by one price. It raises just the purchase events,
  // while the first copy also changed the session.
  archive.GetSigilSession().BuySigil(stone);
  EXPECT_EQ(log.Take(), "Controller.SigilBought SigilBought(2)");
  EXPECT_EQ(archives.ValorPoints(), 100 - stone->ValorCost());

  SigilSession& session = archive.GetSigilSession();
  // The sigil goes into slots 2 and 0, then null clears slot 0. In the text below, bars separate
  // the three slots, so [||sigil_stone] means that slots 0 and 1 are empty; inscribing slot 0 did
  // not take the sigil out of slot 2.
  session.AddInscribedSigil(stone->Sigil(), 2);
  session.AddInscribedSigil(stone->Sigil(), 0);
  session.AddInscribedSigil(nullptr, 0);
  EXPECT_EQ(ArchiveText(archive), "valor=60 blocks=[] slots=[||sigil_stone] sigils=[sigil_stone:2]");
  log.Take();
  // With three slots the valid indexes are 0 to 2; one index outside them makes the whole call do
  // nothing.
  session.SwitchInscribedSigils(0, 3);
  EXPECT_EQ(log.Take(), "") << "a slot outside the three was switched";
  // Switching a slot with itself moves nothing but is still announced as a change.
  session.SwitchInscribedSigils(1, 1);
  EXPECT_EQ(log.Take(), "SigilSessionChanged Changed");
  session.SwitchInscribedSigils(2, 0);
  EXPECT_EQ(ArchiveText(archive), "valor=60 blocks=[] slots=[sigil_stone||] sigils=[sigil_stone:2]");
}

TEST(SigilSession, SlotListsAreReadAsAtLeastThreeAndLongerOnesKeepTheirLength) {
  SigilSession session;
  // Two slots are fewer than the minimum, so the list reads as three; the five further down are
  // above it and are neither cut nor filled up.
  session.SetInscribedSigils(std::vector<engine::Ref<velmorra::Sigil>>(2));
  EXPECT_EQ(session.InscribedSigils().size(), 3u);
  session.SetInscribedSigils(std::vector<engine::Ref<velmorra::Sigil>>(5));
  EXPECT_EQ(session.InscribedSigils().size(), 5u);
}

TEST(ArchiveController, MasteryLevelsRiseOneByOneUpToFive) {
  ProgressionWorld w;
  ArchiveController& archives = w.Archives();
  velmorra::BlockArchiveItem* barracks = archives.GetBlockItem("barracks");
  int upgrades = 0;
  archives.MasteryLevelUpgraded.AddFunction(&upgrades, [&upgrades](ArchiveController&, BlockArchiveEntry&) { ++upgrades; });
  // The level starts at 0, so five calls reach 5. The sixth has no level left to go to and must
  // neither change the entry nor raise the event.
  for (int i = 0; i < 6; ++i) archives.IncreaseMasteryLevel(barracks);
  EXPECT_EQ(archives.Archive().GetBlockEntry(barracks)->MasteryLevel(), 5);
  EXPECT_EQ(upgrades, 5);
  ASSERT_EQ(archives.MasteryLevels().size(), 6u);
}

TEST(ArchiveController, TheFirstFetchOfTheArchiveIsAnnouncedOnce) {
  ProgressionWorld w;
  ArchiveController& archives = w.Archives();
  int updates = 0;
  archives.ArchiveInfoUpdated.AddFunction(&updates, [&updates](ArchiveController&) { ++updates; });
  // The first call fetches the archive and announces it; the second finds it already fetched and
  // stays silent.
  archives.Archive();
  archives.Archive();
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(&archives.Archive(), &w.Account().Archive());
  // After the fetch, a change of the archive's content is passed on through the same event, which
  // brings the count to 2.
  archives.SetValorPoints(5);
  EXPECT_EQ(updates, 2);
}

TEST(ArchiveController, ABlockOutsideTheCatalogueIsNeverUnlocked) {
  ProgressionWorld w;
  ArchiveController& archives = w.Archives();
  const auto* templateRoot = w.world.GetResources().LoadTemplate("Prefabs/Archive Controller");
  // This item is taken from the template, not from the controller's own instance, so it is a
  // different object from the catalogue's shrine although both come from the same prefab.
  auto* stranger = const_cast<velmorra::BlockArchiveItem*>(templateRoot->FindChild("Blocks/5 Shrine")->GetComponent<velmorra::BlockArchiveItem>());
  // Ample valor, so a refusal cannot be put down to the price.
  archives.SetValorPoints(10'000);
  // Having an entry in the archive is not enough: the item stays locked because it does not belong
  // to the catalogue.
  archives.Archive().GetBlockEntry(stranger);
  EXPECT_FALSE(archives.IsItemUnlocked(stranger));
  EXPECT_FALSE(archives.UnlockItem(stranger));
  EXPECT_EQ(archives.ValorPoints(), 10'000);
  // The second argument waives the price: the catalogue's own shrine is unlocked and the balance
  // stays at 10,000.
  EXPECT_TRUE(archives.UnlockItem(archives.GetBlockItem("shrine"), true)) << "a free unlock was refused";
  EXPECT_EQ(archives.ValorPoints(), 10'000);
}

TEST(ArchiveController, TurretTotalLevelCountsOwnedSigilKindsAndTheBestMasteryLevels) {
  ProgressionWorld w;
  ArchiveController& archives = w.Archives();
  velmorra::PlayerAccount& account = w.Account();
  EXPECT_EQ(account.CalculateTurretTotalLevel(), 0);
  SigilSession& session = archives.Archive().GetSigilSession();
  session.GetSigilEntry(archives.GetSigilItem("sigil_bastion"));  // count 0: not owned
  EXPECT_EQ(account.CalculateTurretTotalLevel(), 0);
  session.BuySigil(archives.GetSigilItem("sigil_ember"));    // level 0
  session.BuySigil(archives.GetSigilItem("sigil_bastion"));  // level 2
  session.BuySigil(archives.GetSigilItem("sigil_bastion"));  // same kind: counted once
  // Levels and block names are matched by index, six blocks in all. One more than counts towards
  // the total is raised, so that the last 1 has to be left out.
  const int levels[] = {5, 3, 1, 1, 1, 1};
  const char* blocks[] = {"barracks", "archery_range", "farm", "shrine", "catapult", "hideout"};
  for (int i = 0; i < 6; ++i) {
    for (int step = 0; step < levels[i]; ++step) archives.IncreaseMasteryLevel(archives.GetBlockItem(blocks[i]));
  }
  // Each owned kind adds four times its level plus one: ember at level 0 gives 4 and bastion at
  // level 2 gives 12, together 16. The second bastion adds nothing.
  EXPECT_EQ(account.CalculateTotalSigilsLevel(), 4 * (1 + 3));
  // The five highest mastery levels are summed: 5 + 3 + 1 + 1 + 1 = 11. The sixth block's level is
  // left out, so the total below is 16 + 11 = 27.
  EXPECT_EQ(account.CalculateTotalMasteriesLevel(), 5 + 3 + 1 + 1 + 1);
  EXPECT_EQ(account.CalculateTurretTotalLevel(), 16 + 11);
}

}  // namespace
}  // namespace velmorratest

// The archive, account and story services on the real data: unlocking with valor, mastery
// levels, the delayed save and the story chain.

#include "tests/progression/ProgressionWorld.h"
#include "tests/support/CallLog.h"
#include "tests/support/NamedCase.h"

#include "progression/ProgressionServices.h"

#include <gtest/gtest.h>

namespace velmorratest {
namespace {

using velmorra::ArchiveController;
using velmorra::BlockArchiveEntry;
using velmorra::BlockArchiveItem;
using velmorra::PlayerAccount;
using velmorra::PlayerAccountController;

TEST(AccountController, AFreshInstallStartsANewAccountAndWritesNothingUntilItsFirstChange) {
  ProgressionWorld w;
  int loaded = 0;
  PlayerAccountController& accounts = w.Accounts();
  accounts.PlayerAccountLoaded.AddFunction(&loaded, [&loaded](PlayerAccountController&) { ++loaded; });
  PlayerAccount& account = accounts.Account();
  // A second fetch must hand out the account already loaded, so the event count stays at 1.
  accounts.Account();
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(account.Level(), PlayerAccount::AccountLevel::None);
  // Half a second is well past the save delay of 0.1 s, so an empty store shows that no save was
  // pending.
  w.Advance(0.5f);
  EXPECT_EQ(w.StoredAccount(), "");
  account.Archive().SetValorPoints(25);
  // The time since the change adds up: 0.05 s is too early for the save, and the next 0.1 s bring
  // it to 0.15 s, past the delay.
  w.Advance(0.05f);
  EXPECT_EQ(w.StoredAccount(), "") << "saved before 0.1 s had passed";
  w.Advance(0.1f);
  EXPECT_NE(w.StoredAccount(), "");
}

TEST(ArchiveController, UnlockingPaysTheCostOnlyWhenTheBalanceCoversIt) {
  ProgressionWorld w;
  ArchiveController& archives = w.Archives();
  BlockArchiveItem* shrine = archives.GetBlockItem("shrine");
  ASSERT_NE(shrine, nullptr);
  const int cost = shrine->ValorCost();
  ASSERT_GT(cost, 0);
  int unlocked = 0;
  archives.BlockUnlocked.AddFunction(&unlocked, [&unlocked](ArchiveController&, BlockArchiveEntry&) { ++unlocked; });

  // One valor short of the price: the refusal takes no part of the balance and leaves the block
  // locked.
  archives.SetValorPoints(cost - 1);
  EXPECT_FALSE(archives.UnlockItem(shrine));
  EXPECT_EQ(archives.ValorPoints(), cost - 1);
  EXPECT_FALSE(archives.IsItemUnlocked(shrine));

  // Exactly the price is enough and leaves 0.
  archives.SetValorPoints(cost);
  EXPECT_TRUE(archives.UnlockItem(shrine));
  EXPECT_EQ(archives.ValorPoints(), 0);
  EXPECT_TRUE(archives.IsItemUnlocked(shrine));
  EXPECT_FALSE(archives.UnlockItem(shrine)) << "a second unlock pays again";
  // Of the three attempts, one succeeded, and refusals raise no event.
  EXPECT_EQ(unlocked, 1);
}

}  // namespace
}  // namespace velmorratest

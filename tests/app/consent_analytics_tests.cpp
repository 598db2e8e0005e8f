// The privacy question and what analytics may write: the answer is stored on disk when it is
// given, a refusal writes nothing, an acceptance starts the service and reports the account's
// state once, and every event is named by the template's prefixes and sent only with consent.

#include "tests/app/AppWorld.h"
#include "tests/support/NamedCase.h"

#include "app/AnalyticsController.h"
#include "app/AnalyticsEventCoordinator.h"
#include "app/ConsentController.h"
#include "foundation/NotificationCenter.h"
#include "progression/Archive.h"
#include "progression/ArchiveController.h"
#include "progression/ItemConfig.h"
#include "progression/PlayerAccount.h"
#include "progression/PlayerAccountController.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/MethodBinding.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace velmorratest {
namespace {

using velmorra::AnalyticsController;
using velmorra::ConsentController;

/// Presses a button of the consent screen the way a tap does: its bound calls run.
void Press(engine::World& world, const std::string& button) {
  engine::SceneObject* object = world.FindActiveObject(button);
  // A failed ASSERT leaves only this helper: the test is marked as failed, but the calling test
  // goes on.
  ASSERT_NE(object, nullptr) << button;
  auto* widget = object->GetComponent<engine::Button>();
  ASSERT_NE(widget, nullptr) << button;
  // Runs the calls here without stepping a frame, so callers can check at once what the press
  // itself did.
  engine::InvokeAll(widget->OnClick());
}

/// "design BlockUnlocked:Barracks 1", "resource source ValorPoints 40 MatchReward Quickmatch",
/// "progression start 3": what a line says, without its time and session.
std::vector<std::string> Events(const AppDevice& device) {
  std::vector<std::string> events;
  for (const std::string& text : device.AnalyticsLines()) {
    // A line that is not complete JSON makes the parser throw, as a missing key does in the at()
    // calls below, and the test fails.
    const auto line = nlohmann::json::parse(text);
    const std::string kind = line.at("event");
    // to_string writes six decimals, so 40 becomes "40.000000"; cutting the zeros leaves "40." and
    // then the point goes, giving "40". The point protects the zero of 40 itself, and 0.5 stays
    // "0.5".
    auto number = [](const nlohmann::json& value) {
      std::string n = std::to_string(value.get<double>());
      n.erase(n.find_last_not_of('0') + 1);
      if (n.back() == '.') n.pop_back();
      return n;
    };
    if (kind == "design") {
      events.push_back("design " + line.at("name").get<std::string>() + " " + number(line.at("value")));
    } else if (kind == "resource") {
      events.push_back("resource " + line.at("flow").get<std::string>() + " " + line.at("currency").get<std::string>() + " " +
                       number(line.at("amount")) + " " + line.at("itemType").get<std::string>() + " " + line.at("itemId").get<std::string>());
    } else {
      // Takes in whatever is neither design nor resource; a line of another kind without a status
      // and a name throws here.
      events.push_back("progression " + line.at("status").get<std::string>() + " " + line.at("name").get<std::string>());
    }
    // Nothing about the player, the machine or the run beyond the event itself.
    std::vector<std::string> keys;
    for (const auto& [key, value] : line.items()) keys.push_back(key);
    EXPECT_EQ(keys.size(), line.size());
    for (const auto& key : keys) {
      // The list is closed: a new field in the analytics lines fails the tests that read such a
      // line until it is allowed here.
      EXPECT_TRUE(key == "time" || key == "session" || key == "event" || key == "name" || key == "value" || key == "status" ||
                  key == "flow" || key == "currency" || key == "amount" || key == "itemType" || key == "itemId")
          << key;
    }
  }
  return events;
}

// Compares whole texts, so a line ending in "Won 10" does not pass for one ending in "Won 1".
bool Has(const std::vector<std::string>& events, const std::string& event) {
  return std::find(events.begin(), events.end(), event) != events.end();
}

// --- the stored answer ----------------------------------------------------------------------------

struct StoredCase : testsupport::NamedCase {
  const char* stored;  // null: no answer yet
  bool asked;
  bool given;
};

class StoredConsent : public ::testing::TestWithParam<StoredCase> {};

// Keeps being asked apart from having agreed: "yes" counts as an answer, so asked is true, but not
// as consent. Both are false only when nothing is stored.
TEST_P(StoredConsent, OnlyTheExactTextTrueIsConsent) {
  engine::World world({});
  // The consent calls below take no world argument, so the scope makes this world the current one
  // for them.
  engine::WorldScope scope(world);
  // The NeverAsked case leaves the key absent, which differs from storing some other text.
  if (GetParam().stored != nullptr) world.GetPreferences().SetString(ConsentController::ConsentKey, GetParam().stored);
  EXPECT_EQ(ConsentController::IsConsentAsked(), GetParam().asked);
  EXPECT_EQ(ConsentController::IsConsentGiven(), GetParam().given);
}

INSTANTIATE_TEST_SUITE_P(Answers, StoredConsent,
                         ::testing::Values(StoredCase{{"NeverAsked"}, nullptr, false, false}, StoredCase{{"Given"}, "True", true, true},
                                           StoredCase{{"Refused"}, "False", true, false},
                                           StoredCase{{"LowerCaseIsNotConsent"}, "true", true, false},
                                           StoredCase{{"AnythingElseIsNotConsent"}, "yes", true, false}),
                         testsupport::CaseName());

// --- answering on the consent screen --------------------------------------------------------------

TEST(ConsentScreen, ARefusalIsOnDiskAtOnceOpensTheMainMenuAndWritesNoAnalytics) {
  testsupport::ScratchFolder folder("app");
  {
    // The inner block ends the first run, and with it quits its world, before a second device
    // opens the same preferences file.
    AppDevice device(folder.Path());
    ASSERT_TRUE(device.BootInto("Consent"));
    Press(device.World(), "Decline");
    // Read before another frame is stepped, so the answer must have been written by the press
    // itself and not by a later save.
    const auto saved = nlohmann::json::parse(device.SavedPreferences());
    EXPECT_EQ(saved.at("values").at("PrivacyConsent"), "False") << "a refusal is never lost to a run that ends now";
    // The press does not switch the scene at once; the main menu may take up to two steps to
    // become active.
    EXPECT_EQ(device.World().ActiveSceneName(), "Consent");
    ASSERT_TRUE(device.StepInto("MainMenu", 2));
    EXPECT_FALSE(AnalyticsController::SharedController()->IsInitialized());
    // Battles, rewards and level changes send nothing either.
    velmorra::PlayerAccountController::SharedController()->SetLevel(velmorra::PlayerAccount::AccountLevel::LevelUpTutorial);
    // Category 2 is Quickmatch, which is reported when consent is given, so the silence here comes
    // from the refusal and not from the category.
    AnalyticsController::SharedController()->SendMatchResultEvent(2, true);
    device.World().Run(10);
    EXPECT_TRUE(device.AnalyticsLines().empty());
    // An empty list of lines would also fit an empty file; this checks that the file was not even
    // created.
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "analytics-events.jsonl"));
  }
  // Nothing is pressed in this second run, so reaching the main menu shows that the stored refusal
  // is answer enough.
  AppDevice next(folder.Path());
  ASSERT_TRUE(next.BootInto("MainMenu")) << "the question is asked once";
  EXPECT_TRUE(next.AnalyticsLines().empty());
}

TEST(ConsentScreen, AnAcceptanceStartsAnalyticsAndReportsTheAccountOnce) {
  testsupport::ScratchFolder folder("app");
  AppDevice device(folder.Path());
  ASSERT_TRUE(device.BootInto("Consent"));
  // The account has a history before the player answers.
  velmorra::PlayerAccountController* accounts = velmorra::PlayerAccountController::SharedController();
  velmorra::ArchiveController* archives = velmorra::ArchiveController::SharedController();
  ASSERT_NE(accounts, nullptr);
  ASSERT_NE(archives, nullptr);
  // Builds one piece of history for each kind of line expected later: 120 valor points, level 2,
  // one win and one loss.
  accounts->Account().Archive().SetValorPoints(120);
  accounts->SetLevel(velmorra::PlayerAccount::AccountLevel::LevelUpTutorial);
  accounts->Account().IncreaseMatchesStatistic(velmorra::MatchCategory::Quickmatch, true);
  accounts->Account().IncreaseMatchesStatistic(velmorra::MatchCategory::Quickmatch, false);
  // Lets the world run before the answer, so that the empty result shows the history is held back
  // without consent.
  device.World().Run(3);
  EXPECT_TRUE(device.AnalyticsLines().empty());

  // Must exist before the press, because the match results of the back-fill are logged while the
  // button's calls run.
  engine::LogCapture capture;
  Press(device.World(), "Accept");
  EXPECT_EQ(nlohmann::json::parse(device.SavedPreferences()).at("values").at("PrivacyConsent"), "True");
  EXPECT_TRUE(AnalyticsController::SharedController()->IsInitialized());
  const std::vector<std::string> backFill = Events(device);
  EXPECT_TRUE(Has(backFill, "resource source ValorPoints 120 Rewards Balance"));
  EXPECT_TRUE(Has(backFill, "progression start 2")) << "the current level only";
  // A level change during play also completes the old level, as the test of account levels shows;
  // the back-fill must send the start alone.
  EXPECT_FALSE(std::any_of(backFill.begin(), backFill.end(), [](const std::string& e) { return e.starts_with("progression complete"); }));
  EXPECT_TRUE(Has(backFill, "design MatchResult:Quickmatch:Lost 1"));
  EXPECT_TRUE(Has(backFill, "design MatchResult:Quickmatch:Won 1"));
  // The mark is kept on the account and not on the analytics controller, in line with reporting
  // once per account.
  EXPECT_TRUE(accounts->Account().FirstAnalyticAlreadySent());
  EXPECT_NE(capture.Text().find("[Velmorra] SendMatchResultEvent() category = Quickmatch, outcome = Won"), std::string::npos);
  ASSERT_TRUE(device.StepInto("MainMenu", 2));

  // Once per account: another answer reports nothing again.
  AnalyticsController::SharedController()->ConsentChanged();
  // Comparing the full lists catches a repeated line as well as a new one.
  EXPECT_EQ(Events(device), backFill);
}

// --- the events -----------------------------------------------------------------------------------

class AnalyticsEvents : public ::testing::Test {
 protected:
  // Consent is stored before the boot, so the world goes to the main menu without a button press.
  // A constructor cannot use the ASSERT macros, which return from the function, so a failed boot
  // is recorded and the set-up still continues.
  AnalyticsEvents() {
    device.World().GetPreferences().SetString(ConsentController::ConsentKey, "True");
    EXPECT_TRUE(device.BootInto("MainMenu"));
    analytics = AnalyticsController::SharedController();
    // The coordinator begins once the account is read; the back-fill of a new account goes first.
    velmorra::PlayerAccountController::SharedController()->Account();
    // Counts the lines already written, so that each test compares only those it causes itself.
    before = Events(device).size();
  }
  std::vector<std::string> NewEvents() {
    // The file is read from its start each time and the counted lines are skipped: with 4 before
    // and 6 now, the last two are returned.
    std::vector<std::string> all = Events(device);
    return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
  }
  // The order of these members matters: the folder must exist before the device opens its files
  // there, and it must outlive the device, whose destructor quits the world. Members are destroyed
  // in reverse order.
  testsupport::ScratchFolder folder{"app"};
  AppDevice device{folder.Path()};
  AnalyticsController* analytics = nullptr;
  std::size_t before = 0;
};

// Four results go in and two lines come out: categories 2 and 3 are reported, 1 and 0 are not.
TEST_F(AnalyticsEvents, MatchResultsAboveTutorialAreNamedByCategoryAndOutcome) {
  engine::LogCapture capture;
  analytics->SendMatchResultEvent(2, true);
  analytics->SendMatchResultEvent(3, false);
  analytics->SendMatchResultEvent(1, true);
  analytics->SendMatchResultEvent(0, true);
  EXPECT_EQ(NewEvents(), (std::vector<std::string>{"design MatchResult:Quickmatch:Won 1", "design MatchResult:Story:Lost 1"}));
  EXPECT_NE(capture.Text().find("[Velmorra] SendMatchResultEvent() category = Story, outcome = Lost"), std::string::npos);
}

TEST_F(AnalyticsEvents, AccountLevelsCompleteThePreviousAndStartTheNext) {
  velmorra::PlayerAccountController* accounts = velmorra::PlayerAccountController::SharedController();
  accounts->SetLevel(velmorra::PlayerAccount::AccountLevel::LevelUpTutorial);
  // Counted again so that the lines caused by reaching level 2 stay out of the comparison.
  before = Events(device).size();
  accounts->SetLevel(static_cast<velmorra::PlayerAccount::AccountLevel>(3));
  // The change from 2 to 3 must complete the old level before it starts the new one; the list
  // comparison checks that order too.
  EXPECT_EQ(NewEvents(), (std::vector<std::string>{"progression complete 2", "progression start 3"}));
  before = Events(device).size();
  // With 0 as the first argument there is no previous level to complete, so the start of 3 is the
  // only line.
  analytics->SendProgressionEvent(0, 3);
  EXPECT_EQ(NewEvents(), std::vector<std::string>{"progression start 3"});
}

TEST_F(AnalyticsEvents, ABlockUnlockedWithValorIsPaidUnderItsNameWithBlanksJoined) {
  velmorra::ArchiveController* archives = velmorra::ArchiveController::SharedController();
  velmorra::BlockArchiveItem* item = archives->GetBlockItem("mage_tower");
  ASSERT_NE(item, nullptr);
  // Published by hand without unlocking anything, so only the payment line may follow. That the
  // entry is still locked is checked further down, before the real unlock.
  velmorra::ValorBlockUnlockNotification notification(archives, "ArchiveBlockUnlock", item);
  velmorra::NotificationCenter::DefaultCenter()->PublishNotification(&notification);
  // The expected price is read from the item, so the test does not fix the catalogue's number.
  EXPECT_EQ(NewEvents(), std::vector<std::string>{"resource sink ValorPoints " + std::to_string(item->ValorCost()) + " Block Mage_Tower"});
  before = Events(device).size();
  velmorra::BlockArchiveEntry* entry = archives->Archive().GetBlockEntry(item);
  ASSERT_NE(entry, nullptr);
  ASSERT_FALSE(entry->Unlocked());
  // The unlock adds the design line and no payment line; the payment is reported through the
  // notification above, which keeps the two checks apart.
  EXPECT_TRUE(archives->UnlockItem(item, true));
  EXPECT_EQ(NewEvents(), std::vector<std::string>{"design BlockUnlocked:Mage_Tower 1"});
}

TEST_F(AnalyticsEvents, NothingIsSentForAZeroRewardOrAfterConsentIsWithdrawn) {
  analytics->SendValorPointGainedEvents(0, "MatchReward", "Quickmatch");
  // A negative amount is dropped like the zero above; the reward of 30 below then shows that a
  // positive amount does get through.
  analytics->SendValorPointPaidEvents(-5, "Block", "Barracks");
  EXPECT_TRUE(NewEvents().empty());
  velmorra::MultiplayerRewardNotification reward(analytics, "MultiplayerRewardObtained", 30);
  velmorra::NotificationCenter::DefaultCenter()->PublishNotification(&reward);
  EXPECT_EQ(NewEvents(), std::vector<std::string>{"resource source ValorPoints 30 MatchReward Multiplayer"});
  before = Events(device).size();
  // ConsentChanged carries no answer of its own, so the refusal has to be stored before it is
  // called.
  ConsentController::SetConsentGiven(false);
  analytics->ConsentChanged();
  analytics->SendMatchResultEvent(2, true);
  // This same notification gave a line a moment ago, so its silence now comes from the withdrawn
  // consent.
  velmorra::NotificationCenter::DefaultCenter()->PublishNotification(&reward);
  EXPECT_TRUE(NewEvents().empty());
  EXPECT_TRUE(analytics->IsInitialized()) << "a withdrawn consent does not stop a started service";
}

}  // namespace
}  // namespace velmorratest

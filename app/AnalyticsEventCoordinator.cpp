/*
 * Connects game events and notifications to analytics calls. On creation it subscribes to the
 * battle-loaded notification and then waits for the account, or goes straight on if that is
 * already loaded; after that it sends the back-fill and adds the remaining subscriptions. Handlers
 * reduce their arguments to names, amounts and levels and leave the consent check to the analytics
 * controller, but the back-fill checks consent itself because it marks the account as reported.
 * The account is held weakly, and the listening flag keeps the subscriptions from being added
 * twice. OnDestroy undoes them.
 */
#include "app/AnalyticsEventCoordinator.h"

#include "app/AnalyticsController.h"
#include "app/MatchConfig.h"
#include "app/MatchController.h"
#include "battle/gameplay/GameplayController.h"
#include "battle/gameplay/GameplayNotification.h"
#include "battle/model/Block.h"
#include "foundation/NotificationCenter.h"
#include "progression/Archive.h"
#include "progression/ArchiveController.h"
#include "progression/ItemConfig.h"
#include "progression/PlayerAccountController.h"
#include "progression/SigilSession.h"

#include "engine/core/Reflection.h"

#include <string>

namespace velmorra {

static engine::Registration<AnalyticsEventCoordinator> registration("AnalyticsEventCoordinator");

namespace {
// Each of these strings is used three times: to register the method in Reflect, to subscribe and
// to unsubscribe. They must stay identical in all three places, since the notification center is
// given the handler by name.
constexpr const char* GameplayDidLoadMethod = "GameplayControllerDidLoad";
constexpr const char* MultiplayerRewardMethod = "MultiplayerRewardObtained";
constexpr const char* ValorBlockUnlockMethod = "SendValorBlockUnlockEvent";

// A missing item or a missing block gives an empty string instead of a failure. The design event
// senders take an empty name as the sign to skip the entry.
std::string BlockName(const BlockArchiveItem* item) {
  const Block* block = item != nullptr ? item->Block() : nullptr;
  return block != nullptr ? AnalyticsController::EventItemName(block->Name()) : std::string();
}

std::string SigilName(const SigilArchiveItem* item) {
  const Sigil* sigil = item != nullptr ? item->Sigil() : nullptr;
  return sigil != nullptr ? AnalyticsController::EventItemName(sigil->Name()) : std::string();
}
}  // namespace

// Only the notification handlers need a reflected name; the event handlers are bound by member
// pointer and can be left out here.
void AnalyticsEventCoordinator::Reflect(engine::TypeBuilder<AnalyticsEventCoordinator>& type) {
  type.Base<engine::Component>()
      .Method(GameplayDidLoadMethod, &AnalyticsEventCoordinator::GameplayControllerDidLoad)
      .Method(MultiplayerRewardMethod, &AnalyticsEventCoordinator::MultiplayerRewardObtained)
      .Method(ValorBlockUnlockMethod, &AnalyticsEventCoordinator::SendValorBlockUnlockEvent);
}

void AnalyticsEventCoordinator::OnCreate() { BeginListeningToStartingEvent(); }

void AnalyticsEventCoordinator::BeginListeningToStartingEvent() {
  // The battle's announcement is heard from the start: a battle whose set-up is the first to
  // read the account announces itself before the account is loaded, and its reward would
  // otherwise go unreported.
  if (NotificationCenter* center = NotificationCenter::DefaultCenter()) {
    center->AddSubscriber(this, GameplayController::LoadedNotificationName, GameplayDidLoadMethod);
  }
  PlayerAccountController* accounts = PlayerAccountController::SharedController();
  // Without an account controller the battle subscription above stays as the only one.
  if (accounts == nullptr) return;
  // Created after the account was read (a tool, a test), it begins at once.
  if (accounts->IsAccountLoaded()) return BeginListeningToCoordinatedEvents(*accounts);
  accounts->PlayerAccountLoaded.Add(this, &AnalyticsEventCoordinator::BeginListeningToCoordinatedEvents);
  listeningToStart = true;
}

void AnalyticsEventCoordinator::BeginListeningToCoordinatedEvents(PlayerAccountController& controller) {
  // Removed first, so a later load does not call back here. When the call came directly from
  // BeginListeningToStartingEvent nothing had been added, and there is nothing to take away.
  controller.PlayerAccountLoaded.Remove(this, &AnalyticsEventCoordinator::BeginListeningToCoordinatedEvents);
  listeningToStart = false;
  // A second pass would add each subscription again and report one unlock as two events.
  if (listening) return;
  listening = true;
  // Stored before the back-fill, which locks this pointer; being weak, it does not keep the
  // account alive.
  account = controller.SharedAccount();
  // Runs before the subscriptions below, so the state the account already has is reported ahead of
  // live changes.
  SendFirstAnalyticsIfNeeded();
  if (NotificationCenter* center = NotificationCenter::DefaultCenter()) {
    center->AddSubscriber(this, MultiplayerRewardObtainedName, MultiplayerRewardMethod);
    center->AddSubscriber(this, ArchiveBlockUnlockName, ValorBlockUnlockMethod);
    // Both unlock notifications, from the archive and from the block selection, lead to the same
    // handler, since it needs only the block item they carry.
    center->AddSubscriber(this, BlockSelectionBlockUnlockName, ValorBlockUnlockMethod);
  }
  if (ArchiveController* archives = ArchiveController::SharedController()) {
    archives->BlockUnlocked.Add(this, &AnalyticsEventCoordinator::SendBlockUnlockAnalytics);
    archives->MasteryLevelUpgraded.Add(this, &AnalyticsEventCoordinator::SendMasteryLevelUpgradedAnalitycs);
    archives->SigilBought.Add(this, &AnalyticsEventCoordinator::SendSigilBoughtAnalitycs);
  }
  if (auto local = account.lock()) local->MatchStatisticsUpdated.Add(this, &AnalyticsEventCoordinator::SendMatchAnalytics);
  controller.AccountLevelChanged.Add(this, &AnalyticsEventCoordinator::SendTutorialAnalytics);
  if (AnalyticsController* analytics = AnalyticsController::SharedController()) {
    // If consent was missing during the back-fill above, this is the way it gets another chance in
    // the same session.
    analytics->ConsentWasChanged.Add(this, &AnalyticsEventCoordinator::ConsentChanged);
  }
}

void AnalyticsEventCoordinator::OnDestroy() { EndListeningToCoordinatedEvents(); }

void AnalyticsEventCoordinator::EndListeningToCoordinatedEvents() {
  // Only services that still exist are left, so that teardown creates none.
  if (PlayerAccountController::IsSharedControllerCreated()) {
    // The test just above means this returns the existing instance; called without it,
    // SharedController could create one during teardown.
    PlayerAccountController* accounts = PlayerAccountController::SharedController();
    accounts->PlayerAccountLoaded.Remove(this, &AnalyticsEventCoordinator::BeginListeningToCoordinatedEvents);
    accounts->AccountLevelChanged.Remove(this, &AnalyticsEventCoordinator::SendTutorialAnalytics);
  }
  // If the account is already gone, its event went with it and there is nothing to remove.
  if (auto local = account.lock()) local->MatchStatisticsUpdated.Remove(this, &AnalyticsEventCoordinator::SendMatchAnalytics);
  if (ArchiveController::IsSharedControllerCreated()) {
    ArchiveController* archives = ArchiveController::SharedController();
    archives->BlockUnlocked.Remove(this, &AnalyticsEventCoordinator::SendBlockUnlockAnalytics);
    archives->MasteryLevelUpgraded.Remove(this, &AnalyticsEventCoordinator::SendMasteryLevelUpgradedAnalitycs);
    archives->SigilBought.Remove(this, &AnalyticsEventCoordinator::SendSigilBoughtAnalitycs);
  }
  if (AnalyticsController::IsSharedControllerCreated()) {
    AnalyticsController::SharedController()->ConsentWasChanged.Remove(this, &AnalyticsEventCoordinator::ConsentChanged);
  }
  if (NotificationCenter::DefaultCenterCreated()) {
    NotificationCenter* center = NotificationCenter::DefaultCenter();
    // Added in BeginListeningToStartingEvent rather than with the others, but removed here because
    // this is the only clean-up OnDestroy calls.
    center->RemoveSubscriber(this, GameplayController::LoadedNotificationName, GameplayDidLoadMethod);
    center->RemoveSubscriber(this, MultiplayerRewardObtainedName, MultiplayerRewardMethod);
    center->RemoveSubscriber(this, ArchiveBlockUnlockName, ValorBlockUnlockMethod);
    center->RemoveSubscriber(this, BlockSelectionBlockUnlockName, ValorBlockUnlockMethod);
  }
  // Cleared so that BeginListeningToCoordinatedEvents can subscribe again after an explicit end.
  listening = false;
}

// --- the back-fill --------------------------------------------------------------------------------

void AnalyticsEventCoordinator::SendFirstAnalyticsIfNeeded() {
  AnalyticsController* analytics = AnalyticsController::SharedController();
  auto local = account.lock();
  // Returning here leaves the account's flag unset, so a later consent answer or a later session
  // can still send the report.
  if (analytics == nullptr || local == nullptr || !analytics->IsConsentGiven() || local->FirstAnalyticAlreadySent()) return;
  SendFirstAnalytics(*local);
}

// Does not look at consent or the sent flag itself, so it should be reached through
// SendFirstAnalyticsIfNeeded. Called without consent, the controller would drop the events and the
// account would still be marked as reported.
void AnalyticsEventCoordinator::SendFirstAnalytics(PlayerAccount& local) {
  AnalyticsController* analytics = AnalyticsController::SharedController();
  if (analytics == nullptr) return;
  Archive& archive = local.Archive();
  // The whole current balance goes out as one gain; a balance of 0 is dropped by the controller.
  analytics->SendValorPointGainedEvents(archive.ValorPoints(), "Rewards", "Balance");
  // A previous level of 0 means nothing is reported as completed, just the current level as
  // started.
  analytics->SendProgressionEvent(0, static_cast<int>(local.Level()));
  for (const auto& entry : archive.BlockEntries()) {
    if (!entry) continue;
    const std::string name = BlockName(entry->BlockItem());
    if (name.empty()) continue;
    if (entry->Unlocked()) analytics->SendDesignEvent(analytics->BlockUnlockedEventName(), name, 1.0f);
    // Tested apart from the unlocked state. The level travels as the event's value, so level 3
    // sends one event with value 3, not one for each level passed.
    if (entry->MasteryLevel() > 0) {
      analytics->SendDesignEvent(analytics->MasteryLevelUpgradedEventName(), name, static_cast<float>(entry->MasteryLevel()));
    }
  }
  for (const auto& entry : archive.GetSigilSession().SigilEntries()) {
    // Owning several of a sigil still sends a single event with value 1; the count only decides
    // whether it is sent.
    if (!entry || entry->Count() <= 0) continue;
    const std::string name = SigilName(entry->SigilItem());
    if (!name.empty()) analytics->SendDesignEvent(analytics->SigilBoughtEventName(), name, 1.0f);
  }
  for (MatchCategory category : {MatchCategory::Quickmatch, MatchCategory::Story, MatchCategory::Multiplayer}) {
    // Both tables are held in locals so that the iterators below stay valid until the counts are
    // read.
    const auto completedTable = local.CompletedMatches();
    const auto wonTable = local.WonMatches();
    const auto completedIt = completedTable.find(category);
    const auto wonIt = wonTable.find(category);
    // A category with no entry yet counts as 0 matches.
    const int completed = completedIt != completedTable.end() ? completedIt->second : 0;
    const int won = wonIt != wonTable.end() ? wonIt->second : 0;
    // The tables hold completed and won matches, so losses are the difference: 10 completed and 4
    // won send six "Lost" events and then four "Won" events. Should won exceed completed, this
    // loop does not run.
    for (int i = 0; i < completed - won; ++i) analytics->SendMatchResultEvent(static_cast<int>(category), false);
    for (int i = 0; i < won; ++i) analytics->SendMatchResultEvent(static_cast<int>(category), true);
  }
  // Set last, once the whole state has been handed over; from then on SendFirstAnalyticsIfNeeded
  // returns early for this account.
  local.SetFirstAnalyticAlreadySent(true);
}

// The argument is ignored because the back-fill reads the stored consent itself; after a refusal
// it simply returns.
void AnalyticsEventCoordinator::ConsentChanged(bool) { SendFirstAnalyticsIfNeeded(); }

// --- game events ----------------------------------------------------------------------------------

void AnalyticsEventCoordinator::GameplayControllerDidLoad(Notification* notification) {
  // The cast gives null for a null notification and for one of another type, so both are ignored.
  auto* loaded = dynamic_cast<GameplayNotification*>(notification);
  if (loaded == nullptr || loaded->Controller() == nullptr) return;
  // The subscription goes with the controller when its scene is unloaded.
  loaded->Controller()->MatchRewardObtained.Add(this, &AnalyticsEventCoordinator::MatchRewardObtained);
}

void AnalyticsEventCoordinator::MatchRewardObtained(GameplayController&, int reward) {
  MatchController* matches = MatchController::SharedController();
  // The category is taken from the match chosen at the moment the reward arrives. Without a match
  // controller or a chosen match, the reward is still reported, under the name for None.
  const MatchConfig* chosen = matches != nullptr ? matches->MatchConfig() : nullptr;
  SendMatchRewardsAnalytics(reward, MatchConfig::CategoryName(chosen != nullptr ? chosen->Category() : MatchConfig::MatchCategory::None));
}

void AnalyticsEventCoordinator::SendMatchRewardsAnalytics(int reward, std::string_view matchCategory) {
  if (reward <= 0) return;
  if (AnalyticsController* analytics = AnalyticsController::SharedController()) {
    analytics->SendValorPointGainedEvents(reward, AnalyticsController::MatchRewardItemType, matchCategory);
  }
}

void AnalyticsEventCoordinator::MultiplayerRewardObtained(Notification* notification) {
  auto* reward = dynamic_cast<MultiplayerRewardNotification*>(notification);
  if (reward == nullptr || reward->Reward() <= 0) return;
  // The category is fixed here, as this notification stands for network matches and no chosen
  // match needs to be looked up.
  SendMatchRewardsAnalytics(reward->Reward(), "Multiplayer");
}

void AnalyticsEventCoordinator::SendValorBlockUnlockEvent(Notification* notification) {
  auto* unlock = dynamic_cast<ValorBlockUnlockNotification*>(notification);
  if (unlock == nullptr || unlock->BlockItem() == nullptr) return;
  if (AnalyticsController* analytics = AnalyticsController::SharedController()) {
    // Reports only the valor spent; the unlock itself is reported by SendBlockUnlockAnalytics from
    // the archive's event. A cost of 0 or less is dropped by the controller.
    analytics->SendValorPointPaidEvents(unlock->BlockItem()->ValorCost(), AnalyticsController::BlockItemType, BlockName(unlock->BlockItem()));
  }
}

void AnalyticsEventCoordinator::SendBlockUnlockAnalytics(ArchiveController&, BlockArchiveEntry& entry) {
  AnalyticsController* analytics = AnalyticsController::SharedController();
  const std::string name = BlockName(entry.BlockItem());
  if (analytics != nullptr && !name.empty()) analytics->SendDesignEvent(analytics->BlockUnlockedEventName(), name, 1.0f);
}

void AnalyticsEventCoordinator::SendMasteryLevelUpgradedAnalitycs(ArchiveController& controller, BlockArchiveEntry& entry) {
  AnalyticsController* analytics = AnalyticsController::SharedController();
  const std::string name = BlockName(entry.BlockItem());
  if (analytics == nullptr || name.empty()) return;
  // Sent before the range check below, so the upgrade is reported even when the table has no cost
  // for the level.
  analytics->SendDesignEvent(analytics->MasteryLevelUpgradedEventName(), name, static_cast<float>(entry.MasteryLevel()));
  const auto& levels = controller.MasteryLevels();
  const int level = entry.MasteryLevel();
  // The entry's new level is used directly as the index: level 2 reads levels[2] and needs at
  // least three entries. The cast in the next statement relies on the level not being negative.
  if (level < 0 || level >= static_cast<int>(levels.size())) return;
  analytics->SendValorPointPaidEvents(levels[static_cast<std::size_t>(level)].ValorCost(), AnalyticsController::MasteryLevelItemType,
                                      std::to_string(level));
}

void AnalyticsEventCoordinator::SendSigilBoughtAnalitycs(ArchiveController&, SigilArchiveEntry& entry) {
  AnalyticsController* analytics = AnalyticsController::SharedController();
  const std::string name = SigilName(entry.SigilItem());
  if (analytics == nullptr || name.empty()) return;
  analytics->SendDesignEvent(analytics->SigilBoughtEventName(), name, 1.0f);
  // SigilItem cannot be null here, since a null item would have given an empty name and returned
  // above.
  analytics->SendValorPointPaidEvents(entry.SigilItem()->ValorCost(), AnalyticsController::SigilItemType, name);
}

void AnalyticsEventCoordinator::SendMatchAnalytics(PlayerAccount&, MatchCategory category, bool playerWon) {
  // Tutorial and anything numbered below it stops here; SendMatchResultEvent applies the same
  // lower limit.
  if (static_cast<int>(category) <= static_cast<int>(MatchCategory::Tutorial)) return;
  if (AnalyticsController* analytics = AnalyticsController::SharedController()) analytics->SendMatchResultEvent(static_cast<int>(category), playerWon);
}

void AnalyticsEventCoordinator::SendTutorialAnalytics(PlayerAccountController&, PlayerAccount::AccountLevel previousLevel,
                                                      PlayerAccount::AccountLevel currentLevel) {
  if (AnalyticsController* analytics = AnalyticsController::SharedController()) {
    // The controller turns the pair into events: a change from 1 to 2 completes "1" and starts
    // "2", and a side that is 0 sends nothing.
    analytics->SendProgressionEvent(static_cast<int>(previousLevel), static_cast<int>(currentLevel));
  }
}

}  // namespace velmorra

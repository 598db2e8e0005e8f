#pragma once
/// Turns what happens in the game (the archive, the account, battles and the menus'
/// notifications) into calls of the analytics controller, and reports once per account, when
/// consent is first known, the state that account already has. It lives on the analytics
/// controller's object, so it exists before anyone reads the account.

#include "foundation/Notification.h"
#include "progression/MatchOutcomes.h"
#include "progression/PlayerAccount.h"

#include "engine/core/Component.h"

#include <memory>
#include <string_view>

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace velmorra {

class ArchiveController;
class BlockArchiveEntry;
class GameplayController;
class PlayerAccountController;
class SigilArchiveEntry;

/// The valor a finished network match paid, published as "MultiplayerRewardObtained".
class MultiplayerRewardNotification : public Notification {
 public:
  MultiplayerRewardNotification(engine::Component* publisher, std::string name, int reward)
      : Notification(publisher, std::move(name)), reward_(reward) {}
  int Reward() const { return reward_; }
  void SetReward(int value) { reward_ = value; }

 private:
  int reward_ = 0;
};

/// The analytics event coordinator.
class AnalyticsEventCoordinator : public engine::Component {
 public:
  static constexpr std::string_view MultiplayerRewardObtainedName = "MultiplayerRewardObtained";
  static constexpr std::string_view ArchiveBlockUnlockName = "ArchiveBlockUnlock";
  static constexpr std::string_view BlockSelectionBlockUnlockName = "BlockSelectionBlockUnlock";

  void BeginListeningToStartingEvent();
  void BeginListeningToCoordinatedEvents(PlayerAccountController& controller);
  void EndListeningToCoordinatedEvents();
  void SendFirstAnalyticsIfNeeded();
  void SendFirstAnalytics(PlayerAccount& account);
  void ConsentChanged(bool given);

  // --- notification handlers (by message name) ------------------------------------------------
  void GameplayControllerDidLoad(Notification* notification);
  void MultiplayerRewardObtained(Notification* notification);
  void SendValorBlockUnlockEvent(Notification* notification);

  // --- event handlers -------------------------------------------------------------------------
  void MatchRewardObtained(GameplayController& controller, int reward);
  void SendMatchRewardsAnalytics(int reward, std::string_view matchCategory);
  void SendBlockUnlockAnalytics(ArchiveController& controller, BlockArchiveEntry& entry);
  void SendMasteryLevelUpgradedAnalitycs(ArchiveController& controller, BlockArchiveEntry& entry);
  void SendSigilBoughtAnalitycs(ArchiveController& controller, SigilArchiveEntry& entry);
  void SendMatchAnalytics(PlayerAccount& account, MatchCategory category, bool playerWon);
  void SendTutorialAnalytics(PlayerAccountController& controller, PlayerAccount::AccountLevel previousLevel,
                             PlayerAccount::AccountLevel currentLevel);

  static void Reflect(engine::TypeBuilder<AnalyticsEventCoordinator>& type);

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  bool listeningToStart = false;
  bool listening = false;
  std::weak_ptr<PlayerAccount> account;
};

}  // namespace velmorra

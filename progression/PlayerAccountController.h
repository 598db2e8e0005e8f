#pragma once
/// The long-lived service that owns the local player's account ("Player Account Controller").
/// It loads the account from the preferences store ("PlayerAccount") the first time anyone
/// asks for it, holds it for the whole run, tells listeners about every change and saves the
/// account 0.1 s of game time after the last change, through the store's atomic save. It is
/// the battle's match statistics (`IMatchStatistics`), plugged in when it is created.

#include "progression/PlayerAccount.h"

#include "battle/gameplay/BattleServices.h"
#include "foundation/Event.h"

#include "engine/core/Component.h"

#include <memory>
#include <string_view>

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace velmorra {

/// The local account's owner.
class PlayerAccountController : public engine::Component, public IMatchStatistics {
 public:
  /// The name of its scene object and object template.
  static constexpr std::string_view SharedControllerName = "Player Account Controller";
  /// The preferences key of the saved account.
  static constexpr std::string_view AccountPlayerPrefsKey = "PlayerAccount";
  /// Game seconds between the last change and the save.
  static constexpr float SaveDelay = 0.1f;

  /// The current world's controller, found or created on first use.
  static PlayerAccountController* SharedController();
  /// Whether the current world's controller exists (teardown tests it before leaving).
  static bool IsSharedControllerCreated();

  /// (controller, old level, new level) the level was set through `SetLevel`.
  Event<PlayerAccountController&, PlayerAccount::AccountLevel, PlayerAccount::AccountLevel> AccountLevelChanged;
  /// (controller) the local account changed.
  Event<PlayerAccountController&> PlayerInfoUpdated;
  /// (controller) the local account has just been loaded or created.
  Event<PlayerAccountController&> PlayerAccountLoaded;

  /// The local account; the first access loads it (a new account when nothing valid is
  /// stored) and raises `PlayerAccountLoaded`.
  PlayerAccount& Account();
  /// The local account as a shared object (loaded on first access).
  std::shared_ptr<PlayerAccount> SharedAccount();
  /// True once the account was loaded or created.
  bool IsAccountLoaded() const { return account != nullptr; }

  PlayerAccount::AccountLevel Level() { return Account().Level(); }
  /// Sets the account's level, then raises `AccountLevelChanged` (also when unchanged).
  void SetLevel(PlayerAccount::AccountLevel value);
  /// The level is Unlocked.
  bool IsTutorialFinished() { return Level() == PlayerAccount::AccountLevel::Unlocked; }
  const std::string& SelectedLanguage() { return Account().SelectedLanguage(); }
  void SetSelectedLanguage(std::string_view language) { Account().SetSelectedLanguage(language); }

  /// Counts a finished battle in the local account (the battle's end calls it).
  void IncreaseMatchesStatistic(std::int32_t category, bool playerWon) override;

  /// Writes the account now (the delayed call "HandleSave" runs it).
  void HandleSave();
  /// True while a save is scheduled.
  bool IsSavePending() const;

  static void Reflect(engine::TypeBuilder<PlayerAccountController>& type);

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  void Load();
  void AccountDidChange(PlayerAccount& changed);

  std::shared_ptr<PlayerAccount> account;
};

}  // namespace velmorra

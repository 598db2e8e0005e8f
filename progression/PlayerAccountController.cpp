/*
 * Holds the local account in memory, reads it from the preferences on demand and writes it back
 * after changes. SharedAccount is the gate: it runs Load while no account is held, and Load
 * subscribes AccountDidChange to the account's Changed event. From then on each change restarts a
 * delayed call to HandleSave, which turns the account into a record and stores it under the key
 * that Load reads.
 */
#include "progression/PlayerAccountController.h"

#include "progression/AccountJSONAdapters.h"

#include "foundation/EventUtilities.h"
#include "foundation/PlayerPrefsJSONSerializer.h"
#include "foundation/SingletonUtility.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

namespace velmorra {

static engine::Registration<PlayerAccountController> registration("PlayerAccountController");

namespace {
// Invoke, CancelInvoke and IsInvoking find the method by this text, so it must equal the name
// registered in Reflect; both use this constant.
constexpr std::string_view kSaveMethod = "HandleSave";
}

void PlayerAccountController::Reflect(engine::TypeBuilder<PlayerAccountController>& type) {
  type.Base<engine::Component>().Method(std::string(kSaveMethod), &PlayerAccountController::HandleSave);
}

PlayerAccountController* PlayerAccountController::SharedController() {
  return SingletonUtility::Shared<PlayerAccountController>(SharedControllerName);
}

bool PlayerAccountController::IsSharedControllerCreated() {
  return SingletonUtility::IsCreated<PlayerAccountController>();
}

void PlayerAccountController::OnCreate() { BattleServices::Of(GetWorld()).statistics = this; }

void PlayerAccountController::OnDestroy() {
  // SharedAccount hands out shared ownership, so the account can outlive the controller and must
  // not keep a handler into it.
  if (account) account->Changed.Remove(this, &PlayerAccountController::AccountDidChange);
}

PlayerAccount& PlayerAccountController::Account() { return *SharedAccount(); }

std::shared_ptr<PlayerAccount> PlayerAccountController::SharedAccount() {
  if (!account) Load();
  return account;
}

void PlayerAccountController::Load() {
  // Reading the record resolves identifiers through the catalogue services, which may be
  // created meanwhile; none of them asks for the account while it is being read.
  PlayerPrefsJSONSerializer serializer(std::string(AccountPlayerPrefsKey), GetWorld().GetPreferences());
  std::unique_ptr<PlayerAccount> loaded;
  {
    const JSONObjectPtr record = serializer.Deserialize();
    if (record) {
      loaded = PlayerAccountJSONAdapter().GetModel(record);
      if (!loaded) {
        engine::Log::Warning("The saved account under \"{}\" cannot be read (altered or unreadable): a new account starts",
                             AccountPlayerPrefsKey);
      }
    }
  }
  // A missing record and a rejected one both end in a fresh account, so the pointer is set from
  // here on.
  account = loaded ? std::shared_ptr<PlayerAccount>(std::move(loaded)) : std::make_shared<PlayerAccount>();
  // Subscribed only after reading, so nothing done to the account while it is built schedules a
  // save.
  account->Changed.Add(this, &PlayerAccountController::AccountDidChange);
  // Raised last: a listener that calls Account() finds the account set and starts no second load.
  EventUtilities::Notify(PlayerAccountLoaded, *this);
}

void PlayerAccountController::AccountDidChange(PlayerAccount& changed) {
  if (&changed != account.get()) return;
  EventUtilities::Notify(PlayerInfoUpdated, *this);
  // Cancelling first restarts the delay: changes at 0.00 s and 0.06 s give one save, about 0.16 s.
  CancelInvoke(kSaveMethod);
  Invoke(kSaveMethod, SaveDelay);
}

bool PlayerAccountController::IsSavePending() const { return IsInvoking(kSaveMethod); }

void PlayerAccountController::HandleSave() {
  if (!account) return;
  const JSONObjectPtr record = PlayerAccountJSONAdapter().GetRepresentation(account.get());
  // Without a record (no usable hash seeds) nothing is written: the stored account stays.
  if (!record) {
    engine::Log::Error("The account is not saved: its record cannot be written");
    return;
  }
  PlayerPrefsJSONSerializer(std::string(AccountPlayerPrefsKey), GetWorld().GetPreferences()).Serialize(record);
}

void PlayerAccountController::SetLevel(PlayerAccount::AccountLevel value) {
  PlayerAccount& held = Account();
  const PlayerAccount::AccountLevel old = held.Level();
  held.SetLevel(value);
  EventUtilities::Notify(AccountLevelChanged, *this, old, value);
}

void PlayerAccountController::IncreaseMatchesStatistic(std::int32_t category, bool playerWon) {
  Account().IncreaseMatchesStatistic(static_cast<MatchCategory>(category), playerWon);
}

}  // namespace velmorra

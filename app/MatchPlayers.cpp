// The players of a match: the local account and, for computer matches, an account made for
// the opponent.
#include "app/MatchConfig.h"
#include "app/PlayerController.h"
#include "progression/Archive.h"
#include "progression/ArchiveController.h"
#include "progression/ItemConfig.h"
#include "progression/PlayerAccount.h"
#include "progression/PlayerAccountController.h"

#include <algorithm>

namespace velmorra {

// The local player comes first and is listed even without an accounts controller, then with a null
// account. An opponent follows only when CreateOpponentAccount returns one, so the list holds one
// or two players.
std::vector<std::shared_ptr<PlayerController>> MatchConfig::LoadPlayers() {
  std::vector<std::shared_ptr<PlayerController>> list;
  PlayerAccountController* accounts = PlayerAccountController::SharedController();
  list.push_back(std::make_shared<PlayerController>(accounts != nullptr ? accounts->SharedAccount() : nullptr, GetLocalPlayerTurret()));
  if (std::shared_ptr<PlayerAccount> opponent = CreateOpponentAccount()) {
    list.push_back(std::make_shared<PlayerController>(std::move(opponent), GetOpponentPlayerTurret()));
  }
  return list;
}

std::shared_ptr<PlayerAccount> MatchConfig::CreateOpponentAccount() {
  // An empty list means no opponent account at all, not an opponent with nothing hidden.
  if (opponentBlockIdsToHide.empty()) return nullptr;
  auto account = std::make_shared<PlayerAccount>();
  ArchiveController* archives = ArchiveController::SharedController();
  if (archives == nullptr) return account;
  Archive& archive = account->Archive();
  for (const auto& ref : archives->BlockArchiveItems()) {
    BlockArchiveItem* item = ref.Get();
    if (item == nullptr) continue;
    // With blocks A, B and C in the catalogue and B in the list, A and C are unlocked at mastery
    // level 5, while B is passed over before its entry is even requested.
    if (std::ranges::find(opponentBlockIdsToHide, item->Identifier()) != opponentBlockIdsToHide.end()) continue;
    BlockArchiveEntry* entry = archive.GetBlockEntry(item);
    if (entry == nullptr) continue;
    entry->SetUnlocked(true);
    entry->SetMasteryLevel(5);
  }
  return account;
}

}  // namespace velmorra

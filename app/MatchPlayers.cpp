// The players of a match: the local account and, for computer matches, an account made for
// the opponent.
#include "app/MatchConfig.h"
#include "app/PlayerController.h"

namespace velmorra {

std::vector<std::shared_ptr<PlayerController>> MatchConfig::LoadPlayers() {
  std::vector<std::shared_ptr<PlayerController>> list;
  list.push_back(std::make_shared<PlayerController>(static_cast<PlayerAccount*>(nullptr), GetLocalPlayerTurret()));
  if (std::shared_ptr<PlayerAccount> opponent = CreateOpponentAccount()) {
    list.push_back(std::make_shared<PlayerController>(std::move(opponent), GetOpponentPlayerTurret()));
  }
  return list;
}

std::shared_ptr<PlayerAccount> MatchConfig::CreateOpponentAccount() { return nullptr; }

}  // namespace velmorra

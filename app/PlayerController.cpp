#include "app/PlayerController.h"

#include "battle/model/Block.h"
#include "battle/model/Turret.h"

namespace velmorra {

PlayerController::PlayerController(velmorra::PlayerAccount* account, velmorra::Turret* turret) : account(account), turret(turret) {}

PlayerController::PlayerController(std::shared_ptr<velmorra::PlayerAccount> owned, velmorra::Turret* turret)
    : account(owned.get()), ownedAccount(std::move(owned)), turret(turret) {}

PlayerController::~PlayerController() = default;

void PlayerController::SetPlayerAccount(velmorra::PlayerAccount* value) {
  account = value;
  if (ownedAccount.get() != value) ownedAccount.reset();
}

velmorra::Turret* PlayerController::Turret() const { return turret.Get(); }

void PlayerController::SetTurret(velmorra::Turret* value) { turret = value; }

void PlayerController::SetupTurret() {
  SetupTurretSigils();
  SetupTurretBlocks();
}

velmorra::Archive* PlayerController::Archive() const { return nullptr; }
std::vector<Sigil*> PlayerController::InscribedSigils() const { return {}; }
void PlayerController::SetupTurretSigils() {}
void PlayerController::SetupTurretSigil(Sigil*) {}
void PlayerController::SetupTurretBlocks() {}
void PlayerController::SetupTurretBlock(Block*) {}
void PlayerController::SetupTurretBlock(Block*, MasteryArchiveItem*) {}
BlockArchiveEntry* PlayerController::GetBlockEntry(Block*) const { return nullptr; }

}  // namespace velmorra

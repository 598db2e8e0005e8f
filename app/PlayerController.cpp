/*
 * Turns what an account has chosen into modifiers on a turret. SetupTurret is the entry point:
 * sigils become local modifiers of the turret, then each block is matched to its archive entry and
 * receives that entry's masteries. All lookups go through the plain account pointer, while
 * ownedAccount only keeps an account made for the match alive. A missing account, turret, sigil or
 * entry makes the step concerned do nothing.
 */
#include "app/PlayerController.h"

#include "battle/model/Block.h"
#include "battle/model/Turret.h"
#include "battle/modifiers/Modifier.h"
#include "battle/modifiers/ModifierContext.h"
#include "progression/Archive.h"
#include "progression/ItemConfig.h"
#include "progression/PlayerAccount.h"
#include "progression/SigilSession.h"

namespace velmorra {

PlayerController::PlayerController(velmorra::PlayerAccount* account, velmorra::Turret* turret) : account(account), turret(turret) {}

// The header declares account before ownedAccount, so owned.get() is read before the move empties
// the parameter. Swapping the two members would leave account null.
PlayerController::PlayerController(std::shared_ptr<velmorra::PlayerAccount> owned, velmorra::Turret* turret)
    : account(owned.get()), ownedAccount(std::move(owned)), turret(turret) {}

PlayerController::~PlayerController() = default;

void PlayerController::SetPlayerAccount(velmorra::PlayerAccount* value) {
  account = value;
  // Setting the account that is already owned keeps it alive; any other value, null included,
  // gives up ownership.
  if (ownedAccount.get() != value) ownedAccount.reset();
}

velmorra::Turret* PlayerController::Turret() const { return turret.Get(); }

void PlayerController::SetTurret(velmorra::Turret* value) { turret = value; }

velmorra::Archive* PlayerController::Archive() const {
  // Reading an account's archive creates an empty one when it has none.
  return account != nullptr ? &account->Archive() : nullptr;
}

std::vector<Sigil*> PlayerController::InscribedSigils() const {
  std::vector<Sigil*> sigils;
  velmorra::Archive* archive = Archive();
  if (archive == nullptr) return sigils;
  // Empty slots are kept as null entries, so an index in the result is also the slot number.
  for (const auto& sigil : archive->GetSigilSession().InscribedSigils()) sigils.push_back(sigil.Get());
  return sigils;
}

void PlayerController::SetupTurret() {
  SetupTurretSigils();
  SetupTurretBlocks();
}

void PlayerController::SetupTurretSigils() {
  for (Sigil* sigil : InscribedSigils()) SetupTurretSigil(sigil);
}

void PlayerController::SetupTurretSigil(Sigil* inscribedSigil) {
  velmorra::Turret* own = turret.Get();
  if (own == nullptr || inscribedSigil == nullptr) return;
  if (Modifier* modifier = inscribedSigil->Modifier()) own->AddLocalModifier(modifier);
}

void PlayerController::SetupTurretBlocks() {
  velmorra::Turret* own = turret.Get();
  if (own == nullptr) return;
  // Applying a modifier may change the floors; the blocks are taken first.
  std::vector<engine::Ref<Block>> blocks;
  for (const auto& [floor, block] : own->Blocks()) blocks.push_back(block);
  for (const auto& block : blocks) SetupTurretBlock(block.Get());
}

BlockArchiveEntry* PlayerController::GetBlockEntry(Block* block) const {
  velmorra::Archive* archive = Archive();
  if (archive == nullptr || block == nullptr) return nullptr;
  // The lookup uses the prefab, not the live block, so two blocks made from one prefab share one
  // entry and get the same masteries.
  return archive->GetBlockEntry(block->Prefab());
}

void PlayerController::SetupTurretBlock(Block* block) {
  if (block == nullptr) return;
  BlockArchiveEntry* entry = GetBlockEntry(block);
  if (entry == nullptr) return;
  const auto masteries = entry->MasteriesList();
  for (const auto& item : *masteries) SetupTurretBlock(block, item.Get());
}

void PlayerController::SetupTurretBlock(Block* block, MasteryArchiveItem* masteryItem) {
  if (block == nullptr || masteryItem == nullptr || masteryItem->Mastery() == nullptr) return;
  velmorra::Mastery* mastery = masteryItem->Mastery();
  for (const auto& modifier : mastery->Modifiers()) {
    if (!modifier) continue;
    // Here the modifier also gets a context with the block as both owner and target. Both are set
    // before the move, since the local pointer is empty afterwards.
    if (mastery->AffectBlock()) {
      if (std::shared_ptr<ModifierContext> context = modifier->CreateContext()) {
        context->SetOwner(block);
        context->SetTarget(block);
        block->AddModifierContext(std::move(context));
      }
    }
    // Reached for each non-null modifier, whether or not the mastery affects the block itself and
    // even when no context was created.
    block->AddLocalModifier(modifier.Get());
  }
}

}  // namespace velmorra

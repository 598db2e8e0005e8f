#pragma once
/// A player of one battle: an account paired with the turret that player fights with. When
/// the match starts it turns the account's inscribed sigils and chosen masteries into
/// modifiers on that turret and its blocks.

#include "engine/core/Object.h"

#include <memory>
#include <vector>

namespace velmorra {

class Archive;
class Block;
class BlockArchiveEntry;
class MasteryArchiveItem;
class PlayerAccount;
class Sigil;
class Turret;

/// A battle player (a plain object owned by the live match copy's player list).
class PlayerController {
 public:
  /// `account` is borrowed (the local account belongs to its controller).
  PlayerController(velmorra::PlayerAccount* account, velmorra::Turret* turret);
  /// `account` is owned (an account made for the match).
  PlayerController(std::shared_ptr<velmorra::PlayerAccount> account, velmorra::Turret* turret);
  ~PlayerController();

  velmorra::PlayerAccount* PlayerAccount() const { return account; }
  void SetPlayerAccount(velmorra::PlayerAccount* value);
  velmorra::Turret* Turret() const;
  void SetTurret(velmorra::Turret* value);
  /// The account's archive, null without an account.
  velmorra::Archive* Archive() const;
  /// The inscribed-sigil slots of the archive's sigil session (empty slots are null); empty
  /// without an account, archive or session.
  std::vector<Sigil*> InscribedSigils() const;

  /// Sigils, then masteries.
  void SetupTurret();
  void SetupTurretSigils();
  void SetupTurretSigil(Sigil* inscribedSigil);
  void SetupTurretBlocks();
  void SetupTurretBlock(Block* block);
  void SetupTurretBlock(Block* block, MasteryArchiveItem* masteryItem);
  /// The archive entry of the block's kind, or null.
  BlockArchiveEntry* GetBlockEntry(Block* block) const;

 private:
  velmorra::PlayerAccount* account = nullptr;
  std::shared_ptr<velmorra::PlayerAccount> ownedAccount;
  engine::Ref<velmorra::Turret> turret;
};

}  // namespace velmorra

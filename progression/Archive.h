#pragma once
/// A player's collection: valor points, one entry per block kind (unlock state, mastery level
/// and chosen masteries) and the sigil session. A plain model: it checks its own rules only,
/// pays nothing except through `PayValor`, and reports every change through events, which its
/// account relays upward, so that every change of the local archive ends in a save.

#include "progression/SigilSession.h"

#include "foundation/Event.h"

#include "engine/core/Object.h"

#include <memory>
#include <vector>

namespace velmorra {

class Block;
class BlockArchiveItem;
class MasteryArchiveItem;

/// The state of one block kind, and the rule of which masteries it may carry.
class BlockArchiveEntry {
 public:
  using MasteryList = std::vector<engine::Ref<MasteryArchiveItem>>;

  BlockArchiveEntry() = default;
  BlockArchiveEntry(const BlockArchiveEntry&) = delete;
  BlockArchiveEntry& operator=(const BlockArchiveEntry&) = delete;

  /// After every change.
  Event<BlockArchiveEntry&> Changed;

  /// The block kind.
  BlockArchiveItem* BlockItem() const { return blockItem.Get(); }
  /// Stores the item, raises `Changed`.
  void SetBlockItem(BlockArchiveItem* value);
  /// The player may use the block.
  bool Unlocked() const { return unlocked; }
  /// Stores, raises `Changed` (also when unchanged).
  void SetUnlocked(bool value);
  /// How many masteries the block may carry.
  int MasteryLevel() const { return masteryLevel; }
  /// Stores any value, raises `Changed`.
  void SetMasteryLevel(int value);
  /// The chosen masteries, sorted by tier level. A change replaces the list.
  const MasteryList& Masteries() const { return *masteries; }
  /// The current list object (holders of an old one keep seeing the old choice).
  std::shared_ptr<const MasteryList> MasteriesList() const { return masteries; }

  /// False when already chosen; else whether the set with it added is valid.
  bool CanAddMastery(const MasteryArchiveItem* mastery) const;
  /// Chooses the mastery (a chosen one of the same tier is replaced) when the result is valid.
  void AddMastery(MasteryArchiveItem* mastery);
  /// True when chosen and the set without it is valid.
  bool CanRemoveMastery(const MasteryArchiveItem* mastery) const;
  /// Drops the mastery when the rest is valid.
  void RemoveMastery(const MasteryArchiveItem* mastery);
  /// The mastery-set rule for this entry's level: at most `MasteryLevel` members, one per
  /// tier, and each member at tier 0 or supported by a member one level lower in its tree.
  bool AreMasteriesValid(const MasteryList& candidate) const;

 private:
  MasteryList WithAdded(MasteryArchiveItem* mastery) const;
  MasteryList WithRemoved(const MasteryArchiveItem* mastery) const;
  static void SortByTierLevel(MasteryList& list);
  bool Contains(const MasteryArchiveItem* mastery) const;
  void Replace(MasteryList list);

  engine::Ref<BlockArchiveItem> blockItem;
  bool unlocked = false;
  int masteryLevel = 0;
  std::shared_ptr<const MasteryList> masteries = std::make_shared<MasteryList>();
};

/// A player's collection.
class Archive {
 public:
  using BlockEntryList = std::vector<std::shared_ptr<BlockArchiveEntry>>;

  Archive() = default;
  ~Archive();
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  /// The valor balance was set.
  Event<Archive&> ValorPointsChanged;
  /// After every change of any kind.
  Event<Archive&> Changed;
  /// An entry was added or changed.
  Event<Archive&> BlockEntriesChanged;
  /// The session was replaced or changed.
  Event<Archive&> SigilSessionChanged;
  /// (archive, entry) a sigil copy was bought (relayed from the session; no `Changed`).
  Event<Archive&, SigilArchiveEntry&> SigilBought;

  /// The valor balance; any value may be stored.
  int ValorPoints() const { return valorPoints; }
  /// Stores unchecked, raises `ValorPointsChanged` then `Changed` (also when unchanged).
  void SetValorPoints(int value);
  /// Subtracts `amount` when the balance covers it (then the events, and true); else false
  /// and nothing changes. A negative amount counts as 0: paying never credits valor.
  bool PayValor(int amount);

  /// One entry per block kind seen, in the order they were added.
  const BlockEntryList& BlockEntries() const { return blockEntries; }
  /// The item's entry, created (unlocked when the item costs 0 or less) and listened to when
  /// missing, without an archive event. Null for a null item.
  BlockArchiveEntry* GetBlockEntry(BlockArchiveItem* blockItem);
  /// The item's entry, or null; never creates one.
  BlockArchiveEntry* FindBlockEntry(const BlockArchiveItem* blockItem) const;
  /// The first entry whose item stands for that block template; null when none. Never creates.
  BlockArchiveEntry* GetBlockEntry(const Block* block) const;
  /// Adds a read entry: refused for null, an entry without item or a second entry of an item.
  /// Raises `BlockEntriesChanged` then `Changed`.
  void AddBlockEntry(std::shared_ptr<BlockArchiveEntry> blockEntry);

  /// The session, created empty (and listened to) on first access.
  SigilSession& GetSigilSession();
  /// The session as a shared object (created on first access).
  std::shared_ptr<SigilSession> SharedSigilSession();
  /// Replaces the session (null: a new empty one), raises `SigilSessionChanged` then `Changed`.
  void SetSigilSession(std::shared_ptr<SigilSession> session);

 private:
  void BlockEntryChanged(BlockArchiveEntry& entry);
  void SessionChanged(SigilSession& session);
  void SessionSigilBought(SigilSession& session, SigilArchiveEntry& entry);
  void Listen(SigilSession& session);
  void Leave(SigilSession& session);
  void Notify(const Event<Archive&>& event);

  int valorPoints = 0;
  BlockEntryList blockEntries;
  std::shared_ptr<SigilSession> sigilSession;
};

}  // namespace velmorra

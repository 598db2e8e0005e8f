#pragma once
/// The long-lived service through which the game reaches the local player's archive and the
/// catalogues of blocks, masteries, mastery levels and sigils ("Archive Controller"). It owns
/// no player state: the archive belongs to the local account, which it fetches on first use
/// and whose changes it relays. It adds what combines catalogue and archive (unlocking a block
/// with valor, raising a mastery level) and the look-ups by identifier, block template and
/// sigil. It is the battle's valor archive (`IValorArchive`), plugged in when it is created.

#include "progression/Archive.h"
#include "progression/ItemConfig.h"

#include "battle/gameplay/BattleServices.h"
#include "foundation/ChildComponentList.h"
#include "foundation/Event.h"

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace velmorra {

/// The archive and catalogue service.
class ArchiveController : public engine::Component, public IValorArchive {
 public:
  /// The name of its scene object and object template.
  static constexpr std::string_view SharedControllerName = "Archive Controller";
  /// The highest mastery level of a block entry.
  static constexpr int MaxMasteryLevel = 5;

  /// The current world's controller, found or created on first use.
  static ArchiveController* SharedController();
  /// Whether the current world's controller exists (teardown tests it before leaving).
  static bool IsSharedControllerCreated();

  /// (controller, entry) a sigil copy was bought in the local archive.
  Event<ArchiveController&, SigilArchiveEntry&> SigilBought;
  /// (controller) the local archive changed (also once when it is first fetched).
  Event<ArchiveController&> ArchiveInfoUpdated;
  /// (controller, entry) a block became unlocked.
  Event<ArchiveController&, BlockArchiveEntry&> BlockUnlocked;
  /// (controller, entry) a block's mastery level rose.
  Event<ArchiveController&, BlockArchiveEntry&> MasteryLevelUpgraded;

  /// The local archive; the first access fetches it from the local account.
  velmorra::Archive& Archive();
  /// The local valor balance.
  int ValorPoints() const override;
  /// Stores the balance unchecked.
  void SetValorPoints(int value) override;
  /// Pays from the local archive (a negative price counts as 0).
  bool PayValor(int amount);

  /// The block catalogue, in natural order of the items' object names.
  ChildComponentList<BlockArchiveItem>::ComponentsView BlockArchiveItems();
  /// The sigil catalogue, in the same order.
  ChildComponentList<SigilArchiveItem>::ComponentsView SigilArchiveItems();
  engine::SceneObject* BlockArchiveItemsContainer() const { return blockArchiveItemsContainer.Get(); }
  engine::SceneObject* SigilArchiveItemsContainer() const { return sigilArchiveItemsContainer.Get(); }
  /// Price and badge of each mastery level, indexed by level (0 to 5).
  const std::vector<MasteryLevelArchiveItem>& MasteryLevels() const { return masteryLevels; }
  /// The mastery trees, in search order.
  const std::vector<engine::Ref<MasteryTree>>& MasteryTrees() const { return masteryTrees; }
  SigilsCollection* SigilCollection() const { return sigilCollection.Get(); }

  /// False for null or an item outside the catalogue; else its entry's unlock flag (the
  /// entry is created on demand).
  bool IsItemUnlocked(BlockArchiveItem* itemConfig);
  /// Unlocks a catalogue block by paying its cost (a cost below 0 counts as 0); see the .cpp.
  bool UnlockItem(BlockArchiveItem* itemConfig);
  /// The same; with `valorCostFree` true nothing is paid.
  bool UnlockItem(BlockArchiveItem* itemConfig, bool valorCostFree);
  /// One mastery level more, up to 5, with `MasteryLevelUpgraded`; pays nothing.
  void IncreaseMasteryLevel(BlockArchiveItem* blockItem);

  /// The first catalogue block with that identifier; null for "" or none.
  BlockArchiveItem* GetBlockItem(std::string_view blockIdentifier);
  /// The first catalogue block standing for that block template; null for none.
  BlockArchiveItem* GetBlockItem(const Block* block);
  /// The first mastery with that identifier over all trees; null for "" or none.
  MasteryArchiveItem* GetMasteryItem(std::string_view masteryIdentifier) const;
  /// The first catalogue sigil item with that identifier; null for "" or none.
  SigilArchiveItem* GetSigilItem(std::string_view sigilIdentifier);
  /// The first catalogue sigil item selling that sigil; null for none.
  SigilArchiveItem* GetSigilItem(const Sigil* sigil);
  /// The sigils of the collection of that level, in collection order.
  std::vector<Sigil*> SigilCollectionFilteredByLevel(int level) const;

  /// True when the item is one of the block catalogue.
  bool IsInBlockCatalogue(const BlockArchiveItem* item);

  /// Everything wrong with the catalogues as authored: not exactly six mastery levels, a
  /// missing or repeated identifier, a reference that leads nowhere, a mastery listed by two
  /// tiers. Each names the object. Empty when they are sound. The controller writes them to
  /// the log as errors when it is created, so broken content shows at start.
  std::vector<std::string> CatalogueProblems();

  static void Reflect(engine::TypeBuilder<ArchiveController>& type);

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  void ArchiveDidChange(velmorra::Archive& changed);
  void ArchiveSigilBought(velmorra::Archive& changed, SigilArchiveEntry& entry);
  ChildComponentList<BlockArchiveItem>& BlockCatalogue();
  ChildComponentList<SigilArchiveItem>& SigilCatalogue();

  std::shared_ptr<velmorra::Archive> archive;
  engine::Ref<engine::SceneObject> blockArchiveItemsContainer;
  std::optional<ChildComponentList<BlockArchiveItem>> blockArchiveItems;
  std::vector<MasteryLevelArchiveItem> masteryLevels;
  std::vector<engine::Ref<MasteryTree>> masteryTrees;
  engine::Ref<SigilsCollection> sigilCollection;
  engine::Ref<engine::SceneObject> sigilArchiveItemsContainer;
  std::optional<ChildComponentList<SigilArchiveItem>> sigilArchiveItems;
};

}  // namespace velmorra

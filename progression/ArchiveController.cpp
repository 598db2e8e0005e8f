/*
 * Joins the authored catalogues with the local player's archive. The archive is fetched on first
 * use and kept, and its events are passed on as the controller's own, so listeners need not know
 * the archive. Catalogue lists are likewise built on first use from their container objects and
 * then searched from front to back. Unlocking and levelling write to the archive's block entry
 * first, which sends the general update, and then raise their specific event. On creation the
 * controller plugs itself into the battle services and logs faults in the content.
 */
#include "progression/ArchiveController.h"

#include "progression/PlayerAccountController.h"

#include "foundation/EventUtilities.h"
#include "foundation/SingletonUtility.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

#include <algorithm>
#include <map>

namespace velmorra {

static engine::Registration<ArchiveController> registration("ArchiveController");

// The archive and the two catalogue lists are left out, because they are built at run time from
// the fields named here or from the account.
void ArchiveController::Reflect(engine::TypeBuilder<ArchiveController>& type) {
  type.Base<engine::Component>()
      .Field("blockArchiveItemsContainer", &ArchiveController::blockArchiveItemsContainer)
      .Field("masteryLevels", &ArchiveController::masteryLevels)
      .Field("masteryTrees", &ArchiveController::masteryTrees)
      .Field("sigilCollection", &ArchiveController::sigilCollection)
      .Field("sigilArchiveItemsContainer", &ArchiveController::sigilArchiveItemsContainer);
}

ArchiveController* ArchiveController::SharedController() {
  return SingletonUtility::Shared<ArchiveController>(SharedControllerName);
}

bool ArchiveController::IsSharedControllerCreated() { return SingletonUtility::IsCreated<ArchiveController>(); }

// Problems are logged and the controller carries on. The check also builds both catalogue lists,
// so the container fields must be filled before this runs; the archive is not fetched yet.
void ArchiveController::OnCreate() {
  BattleServices::Of(GetWorld()).archive = this;
  for (const std::string& problem : CatalogueProblems()) engine::Log::Error("{}: {}", SharedControllerName, problem);
}

namespace {

// Notes an item's identifier: a problem for an empty one or one already seen.
void CheckIdentifier(const ItemConfig& item, const std::string& what, std::map<std::string, std::string>& seen,
                     std::vector<std::string>& problems) {
  const std::string name = item.GetSceneObject().Name();
  if (item.Identifier().empty()) {
    problems.push_back(what + " '" + name + "' has no identifier");
    return;
  }
  // `emplace` leaves an existing key alone, so `at` points to the first holder. A third item with
  // the same identifier is therefore also reported against the first, not the second.
  const auto [at, added] = seen.emplace(item.Identifier(), name);
  if (!added) problems.push_back(what + " '" + name + "' repeats the identifier '" + item.Identifier() + "' of '" + at->second + "'");
}

}  // namespace

// Collects problems instead of stopping at the first, so one run shows them together. Null
// references are reported or skipped before they are used.
std::vector<std::string> ArchiveController::CatalogueProblems() {
  std::vector<std::string> problems;
  // Levels count from 0, so a maximum of 5 needs 5 + 1 = 6 elements. A list of 4 gives "has 4
  // mastery levels; exactly 6 are needed (levels 0 to 5)".
  if (masteryLevels.size() != static_cast<std::size_t>(MaxMasteryLevel + 1)) {
    problems.push_back("has " + std::to_string(masteryLevels.size()) + " mastery levels; exactly " +
                       std::to_string(MaxMasteryLevel + 1) + " are needed (levels 0 to " + std::to_string(MaxMasteryLevel) + ")");
  }
  if (blockArchiveItemsContainer.Get() == nullptr) problems.push_back("has no block container");
  if (sigilArchiveItemsContainer.Get() == nullptr) problems.push_back("has no sigil container");
  std::map<std::string, std::string> seen;
  for (const auto& item : BlockArchiveItems()) {
    if (!item) continue;
    CheckIdentifier(*item, "block", seen, problems);
    if (item->Block() == nullptr) problems.push_back("block '" + item->GetSceneObject().Name() + "' names no block template");
  }
  // Starting afresh lets a mastery use the same identifier as a block. Among masteries it must be
  // unique over all the trees, because `GetMasteryItem` searches them as one list and stops at the
  // first hit.
  seen.clear();
  // Keyed by object, so it finds one mastery placed in two spots, where `seen` finds two objects
  // with one identifier. A mastery that has an identifier and is listed twice yields both
  // messages.
  std::map<const MasteryArchiveItem*, std::string> listedBy;
  for (std::size_t t = 0; t < masteryTrees.size(); ++t) {
    const MasteryTree* tree = masteryTrees[t].Get();
    if (tree == nullptr) {
      problems.push_back("mastery tree " + std::to_string(t) + " is missing");
      continue;
    }
    const std::string treeName = tree->GetSceneObject().Name();
    if (tree->Tiers().empty()) problems.push_back("mastery tree '" + treeName + "' has no tiers");
    for (std::size_t level = 0; level < tree->Tiers().size(); ++level) {
      const MasteryTier* tier = tree->Tiers()[level].Get();
      // Holds the closing quote of the tree name but not the opening one, which each message
      // supplies: tree "Frost" at level 2 gives "Frost' tier 2", printed as "mastery tree 'Frost'
      // tier 2 is missing".
      const std::string tierName = treeName + "' tier " + std::to_string(level);
      if (tier == nullptr) {
        problems.push_back("mastery tree '" + tierName + " is missing");
        continue;
      }
      if (tier->MasteryItems().empty()) problems.push_back("mastery tree '" + tierName + " offers no mastery");
      for (const auto& itemRef : tier->MasteryItems()) {
        const MasteryArchiveItem* item = itemRef.Get();
        if (item == nullptr) {
          problems.push_back("mastery tree '" + tierName + " lists a missing mastery");
          continue;
        }
        CheckIdentifier(*item, "mastery", seen, problems);
        if (item->Mastery() == nullptr) problems.push_back("mastery '" + item->GetSceneObject().Name() + "' has no effect");
        const auto [at, added] = listedBy.emplace(item, tierName);
        if (!added) {
          problems.push_back("mastery '" + item->GetSceneObject().Name() + "' is listed by '" + at->second + " and by '" + tierName);
        }
      }
    }
  }
  seen.clear();
  const SigilsCollection* collection = sigilCollection.Get();
  if (collection == nullptr) problems.push_back("has no sigil collection");
  for (const auto& item : SigilArchiveItems()) {
    if (!item) continue;
    CheckIdentifier(*item, "sigil", seen, problems);
    const Sigil* sold = item->Sigil();
    const std::string name = item->GetSceneObject().Name();
    // A missing collection has been reported once above; the null test in the second branch keeps
    // it from being reported again for each sigil sold.
    if (sold == nullptr) {
      problems.push_back("sigil '" + name + "' sells no sigil");
    } else if (collection != nullptr && std::none_of(collection->SigilsCollectionList().begin(), collection->SigilsCollectionList().end(),
                                                     [sold](const auto& listed) { return listed.Get() == sold; })) {
      problems.push_back("sigil '" + name + "' sells a sigil the collection does not list");
    }
  }
  if (collection != nullptr) {
    for (const auto& sigil : collection->SigilsCollectionList()) {
      if (!sigil) problems.push_back("the sigil collection lists a missing sigil");
    }
  }
  return problems;
}

// The archive is shared with the account and can outlive this controller, so its handlers must
// come off here. There is nothing to remove when the archive was never fetched.
void ArchiveController::OnDestroy() {
  if (archive) {
    archive->Changed.Remove(this, &ArchiveController::ArchiveDidChange);
    archive->SigilBought.Remove(this, &ArchiveController::ArchiveSigilBought);
  }
}

velmorra::Archive& ArchiveController::Archive() {
  if (!archive) {
    PlayerAccountController* accounts = PlayerAccountController::SharedController();
    // Without an account service (no data for it) the controller keeps an archive of its
    // own for this run, so callers never meet a missing archive.
    archive = accounts ? accounts->Account().SharedArchive() : std::make_shared<velmorra::Archive>();
    archive->Changed.Add(this, &ArchiveController::ArchiveDidChange);
    archive->SigilBought.Add(this, &ArchiveController::ArchiveSigilBought);
    // Raised last, when `archive` is set and subscribed: a listener that calls `Archive()` from
    // this event gets the stored archive instead of starting a second fetch.
    EventUtilities::Notify(ArchiveInfoUpdated, *this);
  }
  return *archive;
}

void ArchiveController::ArchiveDidChange(velmorra::Archive& changed) {
  // Reacts to the held archive only, so the event cannot announce a change that `Archive()` would
  // not show.
  if (&changed != archive.get()) return;
  EventUtilities::Notify(ArchiveInfoUpdated, *this);
}

void ArchiveController::ArchiveSigilBought(velmorra::Archive& changed, SigilArchiveEntry& entry) {
  if (&changed != archive.get()) return;
  EventUtilities::Notify(SigilBought, *this, entry);
}

// The cast is needed because a first read fetches the archive, which changes the controller.
// Reading the balance can therefore raise `ArchiveInfoUpdated` once.
int ArchiveController::ValorPoints() const { return const_cast<ArchiveController*>(this)->Archive().ValorPoints(); }

void ArchiveController::SetValorPoints(int value) { Archive().SetValorPoints(value); }

bool ArchiveController::PayValor(int amount) { return Archive().PayValor(amount); }

// Built on the first call, when the container field has been filled, and kept afterwards; a
// container assigned later would not be picked up.
ChildComponentList<BlockArchiveItem>& ArchiveController::BlockCatalogue() {
  if (!blockArchiveItems) blockArchiveItems.emplace(blockArchiveItemsContainer.Get());
  return *blockArchiveItems;
}

ChildComponentList<SigilArchiveItem>& ArchiveController::SigilCatalogue() {
  if (!sigilArchiveItems) sigilArchiveItems.emplace(sigilArchiveItemsContainer.Get());
  return *sigilArchiveItems;
}

ChildComponentList<BlockArchiveItem>::ComponentsView ArchiveController::BlockArchiveItems() {
  return BlockCatalogue().Components();
}

ChildComponentList<SigilArchiveItem>::ComponentsView ArchiveController::SigilArchiveItems() {
  return SigilCatalogue().Components();
}

// Compares by object, so a different item with the same identifier is outside the catalogue. The
// null test keeps null from matching an empty reference in the list.
bool ArchiveController::IsInBlockCatalogue(const BlockArchiveItem* item) {
  if (item == nullptr) return false;
  for (const auto& listed : BlockArchiveItems()) {
    if (listed.Get() == item) return true;
  }
  return false;
}

bool ArchiveController::IsItemUnlocked(BlockArchiveItem* itemConfig) {
  // Tested before the archive is asked, so an item outside the catalogue gets no entry. It also
  // rules out null, which makes the entry below safe to dereference.
  if (!IsInBlockCatalogue(itemConfig)) return false;
  return Archive().GetBlockEntry(itemConfig)->Unlocked();
}

bool ArchiveController::UnlockItem(BlockArchiveItem* itemConfig) { return UnlockItem(itemConfig, false); }

// With 100 valor and a cost of 60, the balance drops to 40, then the flag is set, then
// `BlockUnlocked` is raised. Listeners of the payment's events thus still see the block locked.
// With 50 valor the balance stays at 50 and the result is false.
bool ArchiveController::UnlockItem(BlockArchiveItem* itemConfig, bool valorCostFree) {
  if (!IsInBlockCatalogue(itemConfig)) return false;
  BlockArchiveEntry* entry = Archive().GetBlockEntry(itemConfig);
  // Keeps a second call from paying twice. False means that nothing was newly unlocked, not that
  // the block is locked: an item costing 0 gets an entry that is unlocked from the start, so it
  // also ends here, without an event.
  if (entry->Unlocked()) return false;
  // A negative price is paid as 0 (PayValor): unlocking never credits valor.
  const bool paid = valorCostFree || Archive().PayValor(itemConfig->ValorCost());
  // A refused payment still writes false, which the account saves like any change.
  entry->SetUnlocked(paid);
  // Asks the entry rather than `paid`, so a change made by a listener during `SetUnlocked` counts
  // here and in the result.
  if (entry->Unlocked()) EventUtilities::Notify(BlockUnlocked, *this, *entry);
  return entry->Unlocked();
}

// A block at level 4 goes to 5; at 5 the call returns without an event. The new level is stored
// before `MasteryLevelUpgraded` is raised, so its listeners read the raised value, and
// `ArchiveInfoUpdated` has gone out before it.
void ArchiveController::IncreaseMasteryLevel(BlockArchiveItem* blockItem) {
  if (blockItem == nullptr) return;
  BlockArchiveEntry* entry = Archive().GetBlockEntry(blockItem);
  if (entry->MasteryLevel() >= MaxMasteryLevel) return;
  entry->SetMasteryLevel(entry->MasteryLevel() + 1);
  EventUtilities::Notify(MasteryLevelUpgraded, *this, *entry);
}

// With a repeated identifier the earlier item hides the later one, which is why
// `CatalogueProblems` reports repeats.
BlockArchiveItem* ArchiveController::GetBlockItem(std::string_view blockIdentifier) {
  if (blockIdentifier.empty()) return nullptr;
  for (const auto& item : BlockArchiveItems()) {
    if (item && item->HasIdentifier(blockIdentifier)) return item.Get();
  }
  return nullptr;
}

BlockArchiveItem* ArchiveController::GetBlockItem(const Block* block) {
  // An item without a block template would match null, so null is turned away first.
  if (block == nullptr) return nullptr;
  for (const auto& item : BlockArchiveItems()) {
    if (item && item->Block() == block) return item.Get();
  }
  return nullptr;
}

// Goes through the trees in their listed order, skipping empty references, and leaves the search
// of the tiers to the tree.
MasteryArchiveItem* ArchiveController::GetMasteryItem(std::string_view masteryIdentifier) const {
  if (masteryIdentifier.empty()) return nullptr;
  for (const auto& tree : masteryTrees) {
    MasteryArchiveItem* found = nullptr;
    if (tree && tree->TryGetMasteryItem(masteryIdentifier, found)) return found;
  }
  return nullptr;
}

SigilArchiveItem* ArchiveController::GetSigilItem(std::string_view sigilIdentifier) {
  if (sigilIdentifier.empty()) return nullptr;
  for (const auto& item : SigilArchiveItems()) {
    if (item && item->HasIdentifier(sigilIdentifier)) return item.Get();
  }
  return nullptr;
}

// Matches the sigil object itself, not its level or name. Null is refused first, since an item
// that sells no sigil would match it.
SigilArchiveItem* ArchiveController::GetSigilItem(const Sigil* sigil) {
  if (sigil == nullptr) return nullptr;
  for (const auto& item : SigilArchiveItems()) {
    if (item && item->Sigil() == sigil) return item.Get();
  }
  return nullptr;
}

// Returns an empty list when there is no collection or no sigil of that level. The pointers do not
// own the sigils.
std::vector<Sigil*> ArchiveController::SigilCollectionFilteredByLevel(int level) const {
  std::vector<Sigil*> sigils;
  if (const SigilsCollection* collection = sigilCollection.Get()) {
    for (const auto& sigil : collection->SigilsCollectionList()) {
      if (sigil && sigil->Level() == level) sigils.push_back(sigil.Get());
    }
  }
  return sigils;
}

}  // namespace velmorra

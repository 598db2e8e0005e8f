/*
 * Holds what a player has collected and turns changes to it into events. A block entry tries a
 * mastery change on a copy of its list, checks the whole copy and only then swaps it in. Its
 * `Changed` event reaches the archive, which raises `BlockEntriesChanged` and then its own
 * `Changed`; session changes take the same route, while a bought sigil is passed on as
 * `SigilBought` alone. The archive subscribes to the entries and the session it takes in, so it
 * has to unsubscribe when it lets go of them or is destroyed.
 */
#include "progression/Archive.h"

#include "progression/ItemConfig.h"

#include "foundation/EventUtilities.h"

#include <algorithm>

namespace velmorra {

// --- BlockArchiveEntry ------------------------------------------------------------------------

void BlockArchiveEntry::SetBlockItem(BlockArchiveItem* value) {
  blockItem = value;
  EventUtilities::Notify(Changed, *this);
}

void BlockArchiveEntry::SetUnlocked(bool value) {
  unlocked = value;
  EventUtilities::Notify(Changed, *this);
}

void BlockArchiveEntry::SetMasteryLevel(int value) {
  masteryLevel = value;
  EventUtilities::Notify(Changed, *this);
}

// Compares by object, not by identifier. `masteries` can be dereferenced unchecked because it
// starts as an empty list and `Replace` stores a new one.
bool BlockArchiveEntry::Contains(const MasteryArchiveItem* mastery) const {
  return std::any_of(masteries->begin(), masteries->end(), [mastery](const auto& m) { return m.Get() == mastery; });
}

void BlockArchiveEntry::SortByTierLevel(MasteryList& list) {
  // Only the tier levels are compared; members without a tier sort as level 0 (such a set is
  // invalid anyway).
  auto levelOf = [](const engine::Ref<MasteryArchiveItem>& m) {
    const MasteryArchiveItem* item = m.Get();
    const MasteryTier* tier = item ? item->Tier() : nullptr;
    return tier ? tier->Level() : 0;
  };
  // The stable sort keeps members of equal level in their previous order: levels 1a, 0, 1b become
  // 0, 1a, 1b.
  std::stable_sort(list.begin(), list.end(), [&](const auto& a, const auto& b) { return levelOf(a) < levelOf(b); });
}

// Builds the trial list for both `CanAddMastery` and `AddMastery`, so the question and the action
// cannot disagree. `mastery` must not be null; both callers test that first. A member of the same
// tier is overwritten in place, so the count stays the same and a choice can be swapped even when
// the block is full: with level 2 and two masteries chosen, the result still has two.
BlockArchiveEntry::MasteryList BlockArchiveEntry::WithAdded(MasteryArchiveItem* mastery) const {
  MasteryList copy = *masteries;
  auto sameTier = std::find_if(copy.begin(), copy.end(), [mastery](const auto& m) { return mastery->TierEquals(m.Get()); });
  if (sameTier != copy.end()) {
    *sameTier = mastery;
  } else {
    copy.emplace_back(mastery);
  }
  SortByTierLevel(copy);
  return copy;
}

BlockArchiveEntry::MasteryList BlockArchiveEntry::WithRemoved(const MasteryArchiveItem* mastery) const {
  MasteryList copy = *masteries;
  std::erase_if(copy, [mastery](const auto& m) { return m.Get() == mastery; });
  SortByTierLevel(copy);
  return copy;
}

// Does not check the list; callers pass one that `AreMasteriesValid` has accepted. It makes a new
// list object instead of editing the old one, so a reference taken from `Masteries()` before this
// call stays usable only while somebody holds the old list through `MasteriesList()`.
void BlockArchiveEntry::Replace(MasteryList list) {
  masteries = std::make_shared<const MasteryList>(std::move(list));
  EventUtilities::Notify(Changed, *this);
}

bool BlockArchiveEntry::CanAddMastery(const MasteryArchiveItem* mastery) const {
  if (mastery == nullptr || Contains(mastery)) return false;
  // The cast is there because the list type holds non-const references; the trial list is dropped
  // after the check and the entry stays as it was.
  return AreMasteriesValid(WithAdded(const_cast<MasteryArchiveItem*>(mastery)));
}

void BlockArchiveEntry::AddMastery(MasteryArchiveItem* mastery) {
  if (mastery == nullptr || Contains(mastery)) return;
  MasteryList candidate = WithAdded(mastery);
  // A refused candidate is dropped silently: no event, and the old list stays. Callers who need to
  // know ask `CanAddMastery` first.
  if (AreMasteriesValid(candidate)) Replace(std::move(candidate));
}

bool BlockArchiveEntry::CanRemoveMastery(const MasteryArchiveItem* mastery) const {
  return mastery != nullptr && Contains(mastery) && AreMasteriesValid(WithRemoved(mastery));
}

// Refuses to pull a tier out from under another: with tiers 0, 1 and 2 of one tree chosen,
// removing tier 1 would leave tier 2 without support, so nothing changes.
void BlockArchiveEntry::RemoveMastery(const MasteryArchiveItem* mastery) {
  if (mastery == nullptr || !Contains(mastery)) return;
  MasteryList candidate = WithRemoved(mastery);
  if (AreMasteriesValid(candidate)) Replace(std::move(candidate));
}

bool BlockArchiveEntry::AreMasteriesValid(const MasteryList& candidate) const {
  // The sign is tested before the cast, because -1 as `std::size_t` would be a huge limit. An
  // empty candidate passes at level 0 and above.
  if (masteryLevel < 0 || candidate.size() > static_cast<std::size_t>(masteryLevel)) return false;
  for (const auto& memberRef : candidate) {
    const MasteryArchiveItem* member = memberRef.Get();
    if (member == nullptr) return false;
    // Skips the member itself, which would otherwise count as sharing its own tier.
    const bool tierShared = std::any_of(candidate.begin(), candidate.end(), [member](const auto& other) {
      return other.Get() != member && member->TierEquals(other.Get());
    });
    if (tierShared) return false;
    const MasteryTier* tier = member->Tier();
    // Looking one level down is enough, since the supporting member must pass the same test in its
    // own turn of the loop; the chain therefore reaches down to tier 0.
    const bool supported =
        tier != nullptr && (tier->Level() == 0 || std::any_of(candidate.begin(), candidate.end(), [member](const auto& other) {
                              return member->IsTierSupportedBy(other.Get());
                            }));
    if (!supported) return false;
  }
  return true;
}

// --- Archive ----------------------------------------------------------------------------------

Archive::~Archive() {
  // Entries and sessions may outlive the archive in other holders' hands.
  for (const auto& entry : blockEntries) entry->Changed.Remove(this, &Archive::BlockEntryChanged);
  if (sigilSession) Leave(*sigilSession);
}

// Changes that should reach listeners of `Changed` go through here; an event raised directly would
// pass them by.
void Archive::Notify(const Event<Archive&>& event) {
  EventUtilities::Notify(event, *this);
  EventUtilities::Notify(Changed, *this);
}

void Archive::SetValorPoints(int value) {
  valorPoints = value;
  Notify(ValorPointsChanged);
}

// With a balance of 30, a price of 50 returns false and leaves 30, while a price of 20 leaves 10.
// A price of 0 still raises the events, and a negative balance refuses even that.
bool Archive::PayValor(int amount) {
  const int price = std::max(amount, 0);
  if (valorPoints < price) return false;
  valorPoints -= price;
  Notify(ValorPointsChanged);
  return true;
}

BlockArchiveEntry* Archive::FindBlockEntry(const BlockArchiveItem* blockItem) const {
  // Without this test a null argument would match an entry whose item is null.
  if (blockItem == nullptr) return nullptr;
  for (const auto& entry : blockEntries) {
    if (entry->BlockItem() == blockItem) return entry.get();
  }
  return nullptr;
}

BlockArchiveEntry* Archive::GetBlockEntry(BlockArchiveItem* blockItem) {
  if (blockItem == nullptr) return nullptr;
  if (BlockArchiveEntry* existing = FindBlockEntry(blockItem)) return existing;
  auto entry = std::make_shared<BlockArchiveEntry>();
  entry->SetBlockItem(blockItem);
  entry->SetUnlocked(blockItem->ValorCost() <= 0);
  // Subscribes after the two setters above, whose `Changed` events would otherwise make a mere
  // look-up report an archive change.
  entry->Changed.Add(this, &Archive::BlockEntryChanged);
  blockEntries.push_back(std::move(entry));
  // `entry` is empty after the move, so the pointer is read from the list. It survives growth of
  // the vector, because the entries are separate heap objects.
  return blockEntries.back().get();
}

BlockArchiveEntry* Archive::GetBlockEntry(const Block* block) const {
  if (block == nullptr) return nullptr;
  for (const auto& entry : blockEntries) {
    const BlockArchiveItem* item = entry->BlockItem();
    if (item != nullptr && item->Block() == block) return entry.get();
  }
  return nullptr;
}

void Archive::AddBlockEntry(std::shared_ptr<BlockArchiveEntry> blockEntry) {
  // The entry needs its item before it is added. When two entries name the same item, the first
  // one stays and the second is ignored.
  if (!blockEntry || blockEntry->BlockItem() == nullptr || FindBlockEntry(blockEntry->BlockItem()) != nullptr) return;
  blockEntry->Changed.Add(this, &Archive::BlockEntryChanged);
  blockEntries.push_back(std::move(blockEntry));
  Notify(BlockEntriesChanged);
}

void Archive::BlockEntryChanged(BlockArchiveEntry&) { Notify(BlockEntriesChanged); }

SigilSession& Archive::GetSigilSession() { return *SharedSigilSession(); }

std::shared_ptr<SigilSession> Archive::SharedSigilSession() {
  if (!sigilSession) {
    sigilSession = std::make_shared<SigilSession>();
    Listen(*sigilSession);
  }
  return sigilSession;
}

void Archive::SetSigilSession(std::shared_ptr<SigilSession> session) {
  // Leaves the old session first; if someone else still holds it, its later changes would
  // otherwise be reported as this archive's. Passing the current session again also works, ending
  // with one subscription.
  if (sigilSession) Leave(*sigilSession);
  sigilSession = session ? std::move(session) : std::make_shared<SigilSession>();
  Listen(*sigilSession);
  Notify(SigilSessionChanged);
}

void Archive::Listen(SigilSession& session) {
  session.Changed.Add(this, &Archive::SessionChanged);
  session.SigilBought.Add(this, &Archive::SessionSigilBought);
}

// Must mirror `Listen`: a handler added there and not removed here would stay subscribed after the
// archive is gone.
void Archive::Leave(SigilSession& session) {
  session.Changed.Remove(this, &Archive::SessionChanged);
  session.SigilBought.Remove(this, &Archive::SessionSigilBought);
}

void Archive::SessionChanged(SigilSession&) { Notify(SigilSessionChanged); }

void Archive::SessionSigilBought(SigilSession&, SigilArchiveEntry& entry) {
  EventUtilities::Notify(SigilBought, *this, entry);
}

}  // namespace velmorra

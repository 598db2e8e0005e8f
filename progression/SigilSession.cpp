/*
 * Keeps the inscription slots and the owned counts of sigils and tells listeners about changes.
 * The methods that take a slot index first pad the list through InscribedSigils. Buying goes
 * through GetSigilEntry, which adds a missing entry through AddSigilEntry, so a first purchase
 * raises Changed before SigilBought and a later one raises SigilBought alone.
 */
#include "progression/SigilSession.h"

#include "progression/ItemConfig.h"

#include "foundation/EventUtilities.h"

#include <algorithm>

namespace velmorra {

void SigilArchiveEntry::SetSigilItem(SigilArchiveItem* value) { sigilItem = value; }

void SigilSession::NotifyChange() { EventUtilities::Notify(Changed, *this); }

const std::vector<engine::Ref<Sigil>>& SigilSession::InscribedSigils() {
  // The list only grows here: one slot becomes three, while five stay five.
  if (inscribedSigils.size() < static_cast<std::size_t>(MinimumInscribedSlots)) {
    inscribedSigils.resize(MinimumInscribedSlots);
  }
  return inscribedSigils;
}

void SigilSession::SetInscribedSigils(std::vector<engine::Ref<Sigil>> sigils) {
  inscribedSigils = std::move(sigils);
  NotifyChange();
}

void SigilSession::AddInscribedSigil(Sigil* sigil, int index) {
  // Called for its padding: on a new session the list is still empty, and index 2 would otherwise
  // be refused.
  InscribedSigils();
  if (index < 0 || static_cast<std::size_t>(index) >= inscribedSigils.size()) return;
  inscribedSigils[static_cast<std::size_t>(index)] = sigil;
  NotifyChange();
}

void SigilSession::SwitchInscribedSigils(int firstIndex, int secondIndex) {
  const auto count = static_cast<int>(InscribedSigils().size());
  if (firstIndex < 0 || secondIndex < 0 || firstIndex >= count || secondIndex >= count) return;
  std::swap(inscribedSigils[static_cast<std::size_t>(firstIndex)], inscribedSigils[static_cast<std::size_t>(secondIndex)]);
  NotifyChange();
}

SigilArchiveEntry* SigilSession::FindSigilEntry(const SigilArchiveItem* sigilItem) const {
  if (sigilItem == nullptr) return nullptr;
  for (const auto& entry : sigilEntries) {
    if (entry->SigilItem() == sigilItem) return entry.get();
  }
  return nullptr;
}

SigilArchiveEntry* SigilSession::GetSigilEntry(SigilArchiveItem* sigilItem) {
  if (sigilItem == nullptr) return nullptr;
  if (SigilArchiveEntry* existing = FindSigilEntry(sigilItem)) return existing;
  auto entry = std::make_shared<SigilArchiveEntry>();
  entry->SetSigilItem(sigilItem);
  // Taken before the move below empties the local pointer; the list then keeps the entry alive for
  // the caller.
  SigilArchiveEntry* created = entry.get();
  AddSigilEntry(std::move(entry));
  return created;
}

void SigilSession::AddSigilEntry(std::shared_ptr<SigilArchiveEntry> sigilEntry) {
  if (!sigilEntry || sigilEntry->SigilItem() == nullptr) return;
  const SigilArchiveItem* item = sigilEntry->SigilItem();
  auto same = std::find_if(sigilEntries.begin(), sigilEntries.end(),
                           [item](const auto& entry) { return entry->SigilItem() == item; });
  // Replacing in place keeps one entry per item and the order of the list. A raw pointer to the
  // replaced entry stays valid only while someone else shares it.
  if (same != sigilEntries.end()) {
    *same = std::move(sigilEntry);
  } else {
    sigilEntries.push_back(std::move(sigilEntry));
  }
  NotifyChange();
}

void SigilSession::BuySigil(SigilArchiveItem* sigilItem) {
  SigilArchiveEntry* entry = GetSigilEntry(sigilItem);
  if (entry == nullptr) return;
  // Counts stay exact in the saved record (a float) far beyond anything a player buys.
  if (entry->Count() < 16'777'216) entry->SetCount(entry->Count() + 1);
  EventUtilities::Notify(SigilBought, *this, *entry);
}

}  // namespace velmorra

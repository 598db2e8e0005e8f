#pragma once
/// The sigils part of an archive: the copies owned of each sigil kind and the inscription
/// slots a player brings into a match. It counts copies but takes no payment, and it does not
/// check that the owned counts cover the inscriptions (the collection screen does that).

#include "foundation/Event.h"

#include "engine/core/Object.h"

#include <memory>
#include <utility>
#include <vector>

namespace velmorra {

class Sigil;
class SigilArchiveItem;

/// The owned count of one sigil kind. It has no events.
class SigilArchiveEntry {
 public:
  /// The sigil kind.
  SigilArchiveItem* SigilItem() const { return sigilItem.Get(); }
  void SetSigilItem(SigilArchiveItem* value);
  /// Copies owned.
  int Count() const { return count; }
  void SetCount(int value) { count = value; }

 private:
  engine::Ref<SigilArchiveItem> sigilItem;
  int count = 0;
};

/// Owned sigils and inscription slots.
class SigilSession {
 public:
  /// The slots always read as at least this many.
  static constexpr int MinimumInscribedSlots = 3;
  using SigilEntryList = std::vector<std::shared_ptr<SigilArchiveEntry>>;

  SigilSession() = default;
  SigilSession(const SigilSession&) = delete;
  SigilSession& operator=(const SigilSession&) = delete;

  /// After every change of the slots and after an entry is added.
  Event<SigilSession&> Changed;
  /// (session, entry) a copy was bought.
  Event<SigilSession&, SigilArchiveEntry&> SigilBought;

  /// The slots in order, padded at the end with empty slots to at least three.
  const std::vector<engine::Ref<Sigil>>& InscribedSigils();
  /// Stores the list as given (padded at the next read), raises `Changed`.
  void SetInscribedSigils(std::vector<engine::Ref<Sigil>> sigils);
  /// Puts `sigil` (null empties it) into slot `index`, raises `Changed`. An index outside
  /// the slots is a caller's mistake and changes nothing.
  void AddInscribedSigil(Sigil* sigil, int index);
  /// Exchanges two slots and raises `Changed` when both name a slot (also when equal).
  void SwitchInscribedSigils(int firstIndex, int secondIndex);

  /// The owned counts, one per sigil kind, in the order they were added.
  const SigilEntryList& SigilEntries() const { return sigilEntries; }
  /// The entry of the item; a new one with count 0 (added, so `Changed`) when missing; null
  /// for a null item.
  SigilArchiveEntry* GetSigilEntry(SigilArchiveItem* sigilItem);
  /// The entry of the item, or null; never creates one.
  SigilArchiveEntry* FindSigilEntry(const SigilArchiveItem* sigilItem) const;
  /// Stores the entry under its item (replacing an entry of the same item where it stands),
  /// raises `Changed`. Ignored for null or an entry without item.
  void AddSigilEntry(std::shared_ptr<SigilArchiveEntry> sigilEntry);
  /// One more copy of the item (its entry created when missing), then `SigilBought`. Takes no
  /// payment: the caller has taken the price from the archive's valor points before.
  void BuySigil(SigilArchiveItem* sigilItem);

 private:
  void NotifyChange();

  std::vector<engine::Ref<Sigil>> inscribedSigils;
  SigilEntryList sigilEntries;
};

}  // namespace velmorra

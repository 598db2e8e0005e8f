/*
 * Picks a weighted random row from a table and puts a named copy of that row's template into the
 * generator's zone. The table is copied once, on first use, and both the weight total and the draw
 * work on that copy, so the total and the rows it was summed from stay in step.
 * GenerateCollectible does nothing when there is no row to draw, no zone or no template.
 */
#include "battle/model/CollectibleGenerator.h"

#include "battle/model/Collectible.h"
#include "battle/model/ICombatZone.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <cstdint>
#include <limits>

namespace velmorra {

static engine::Registration<CollectibleGenerator> registration("CollectibleGenerator");

void CollectibleTableEntry::Reflect(engine::StructBuilder<CollectibleTableEntry>& type) {
  type.Field("collectiblePrefab", &CollectibleTableEntry::collectiblePrefab).Field("weight", &CollectibleTableEntry::weight);
}

std::string CollectibleTableEntry::Name() const {
  const Collectible* prefab = collectiblePrefab.Get();
  return prefab != nullptr ? prefab->GetSceneObject().Name() : std::string();
}

void CollectibleGenerator::Reflect(engine::TypeBuilder<CollectibleGenerator>& type) {
  type.Base<Actor>().Field("collectibleTable", &CollectibleGenerator::collectibleTable);
}

// A flag marks the copy as made, so an empty table is also copied only once. Because the copy is
// not rebuilt, a table set after the first access does not affect draws, and entry pointers handed
// out earlier stay valid.
const std::vector<CollectibleTableEntry>& CollectibleGenerator::AvailableCollectibles() {
  if (!availableCollectiblesBuilt) {
    availableCollectibles = collectibleTable;
    availableCollectiblesBuilt = true;
  }
  return availableCollectibles;
}

int CollectibleGenerator::AvailableCollectiblesTotalWeight() {
  if (availableCollectiblesTotalWeight <= 0) availableCollectiblesTotalWeight = ComputeAvailableCollectiblesTotalWeight();
  return availableCollectiblesTotalWeight;
}

int CollectibleGenerator::ComputeAvailableCollectiblesTotalWeight() {
  // Summed wide: weights come from data, and an overflowing 32-bit sum would be undefined.
  std::int64_t total = 0;
  for (const CollectibleTableEntry& entry : AvailableCollectibles()) total += entry.Weight();
  if (total > std::numeric_limits<int>::max()) {
    engine::Log::Warning("Collectible generator \"{}\": table weights sum beyond {}; capped", Name(),
                         std::numeric_limits<int>::max());
    return std::numeric_limits<int>::max();
  }
  return total < std::numeric_limits<int>::min() ? std::numeric_limits<int>::min() : static_cast<int>(total);
}

// Walks the running sum until it passes the drawn number. With weights 2, 0 and 3 the total is 5:
// a draw of 0 or 1 picks the first row, 2 to 4 the third. The zero weight leaves the sum at 2, so
// that row can't be picked.
const CollectibleTableEntry* CollectibleGenerator::GetRandomAvailableCollectibleEntry() {
  const int total = AvailableCollectiblesTotalWeight();
  if (total <= 0) return nullptr;
  const int r = GetWorld().GetRandom().Range(0, total);
  std::int64_t sum = 0;
  for (const CollectibleTableEntry& entry : AvailableCollectibles()) {
    sum += entry.Weight();
    if (sum > r) return &entry;
  }
  return nullptr;
}

void CollectibleGenerator::GenerateCollectible() {
  // The draw comes before the zone test, so a generator without a zone still uses a random number
  // when its total is positive.
  const CollectibleTableEntry* entry = GetRandomAvailableCollectibleEntry();
  ICombatZone* zone = Zone();
  if (entry == nullptr || zone == nullptr) return;
  // An entry without a template draws its share of the chances but yields nothing.
  const Collectible* prefab = entry->CollectiblePrefab();
  if (prefab == nullptr) return;
  Collectible* collectible = GetWorld().Instantiate(*prefab);
  if (collectible == nullptr) return;
  // Named before it joins the zone, so whatever AddActor sets off already sees the entry's name.
  collectible->GetSceneObject().SetName(entry->Name());
  zone->AddActor(collectible);
}

}  // namespace velmorra

#pragma once
/// A plain actor of a neutral zone that makes new collectibles during the battle: its
/// generation effect draws a weighted entry from its table and places a copy of that
/// entry's template in the generator's zone.

#include "battle/model/Actor.h"
#include "battle/model/Collectible.h"

#include "engine/core/Reflection.h"

#include <string>
#include <vector>

namespace velmorra {

/// One row of a generator's table: a collectible template and its weight.
class CollectibleTableEntry {
 public:
  /// The collectible template copied when this entry is drawn, or null.
  Collectible* CollectiblePrefab() const { return collectiblePrefab.Get(); }
  /// Configures the template (tables built in code).
  void SetCollectiblePrefab(Collectible* value) { collectiblePrefab = value; }
  /// The entry's share of the draws; 0 or less is never drawn.
  int Weight() const { return weight; }
  /// Configures the weight.
  void SetWeight(int value) { weight = value; }
  /// The template's object name; empty without a template.
  std::string Name() const;

  /// Serialized fields: "collectiblePrefab", "weight".
  static void Reflect(engine::StructBuilder<CollectibleTableEntry>& type);

 private:
  engine::Ref<Collectible> collectiblePrefab;
  int weight = 0;
};

/// Draws collectibles from its table; overrides no actor operation.
class CollectibleGenerator : public Actor {
 public:
  /// The table as authored, in order.
  const std::vector<CollectibleTableEntry>& CollectibleTable() const { return collectibleTable; }
  /// Configures the table (templates built in code); the available entries are built from
  /// it on their first use and kept.
  void SetCollectibleTable(std::vector<CollectibleTableEntry> value) { collectibleTable = std::move(value); }
  /// The entries that can be drawn, in table order; built from the table on first access
  /// and never changed afterwards.
  const std::vector<CollectibleTableEntry>& AvailableCollectibles();
  /// The sum of the available weights, computed again whenever the kept value is 0 or less.
  int AvailableCollectiblesTotalWeight();
  /// The sum of the available weights; a sum beyond the 32-bit range is capped to it.
  int ComputeAvailableCollectiblesTotalWeight();

  /// An entry drawn with probability proportional to its weight, or null when the weights
  /// sum to 0 or less. The pointer is valid while the generator lives.
  const CollectibleTableEntry* GetRandomAvailableCollectibleEntry();
  /// Draws an entry and, when the generator is in a zone, places a copy of the entry's
  /// template there under the entry's name.
  void GenerateCollectible();

  /// Registers the serialized fields ("collectibleTable").
  static void Reflect(engine::TypeBuilder<CollectibleGenerator>& type);

 private:
  std::vector<CollectibleTableEntry> collectibleTable;
  std::vector<CollectibleTableEntry> availableCollectibles;
  bool availableCollectiblesBuilt = false;
  int availableCollectiblesTotalWeight = 0;
};

}  // namespace velmorra

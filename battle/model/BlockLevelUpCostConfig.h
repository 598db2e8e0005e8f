#pragma once
/// The price of a block's next level-up: a cumulative level cost that modifiers on the block
/// may change through its level-up cost computation.

#include "battle/fwd.h"

#include "engine/core/Component.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace velmorra {

/// Referenced by each turret; stateless.
class BlockLevelUpCostConfig : public engine::Component {
 public:
  /// Cost per level.
  int BaseCost() const { return baseCost; }
  /// Extra cost per level, growing with the level.
  int PerLevelCost() const { return perLevelCost; }
  /// Configures the costs (templates built in code).
  void SetCosts(int base, int perLevel) {
    baseCost = base;
    perLevelCost = perLevel;
  }

  /// The price of the block's next level-up after the block's cost computation; 0 for null.
  int GetCost(Block* block) const;
  /// The cumulative cost of a level: L × base + perLevel × L × (L + 1) / 2; 0 for L ≤ 0.
  int GetCost(int level) const;

  /// Registers the serialized fields ("baseCost", "perLevelCost").
  static void Reflect(engine::TypeBuilder<BlockLevelUpCostConfig>& type);

 private:
  int baseCost = 0;
  int perLevelCost = 0;
};

}  // namespace velmorra

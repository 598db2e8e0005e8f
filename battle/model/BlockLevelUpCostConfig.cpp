#include "battle/model/BlockLevelUpCostConfig.h"

#include "battle/model/Block.h"
#include "foundation/LinearAttribute.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"

#include <limits>

namespace velmorra {

static engine::Registration<BlockLevelUpCostConfig> registration("BlockLevelUpCostConfig");

void BlockLevelUpCostConfig::Reflect(engine::TypeBuilder<BlockLevelUpCostConfig>& type) {
  type.Base<engine::Component>().Field("baseCost", &BlockLevelUpCostConfig::baseCost).Field("perLevelCost", &BlockLevelUpCostConfig::perLevelCost);
}

int BlockLevelUpCostConfig::GetCost(int level) const {
  if (level <= 0) return 0;
  // Summed in 64 bits: tuning data must not wrap a price round to a negative number.
  long long cost = 0;
  for (long long l = 1; l <= level; ++l) cost += baseCost + l * perLevelCost;
  if (cost > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (cost < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(cost);
}

int BlockLevelUpCostConfig::GetCost(Block* block) const {
  if (block == nullptr) return 0;
  FloatLinearAttribute price(static_cast<float>(GetCost(block->Level() + 1)));
  block->LevelUpCostComputationIncoming(price);
  std::optional<int> rounded = engine::Mathf::FloorToInt(price.CompositeValue());
  if (!rounded) {
    // A modifier produced a price no int can hold: the level-up is priced out of reach.
    engine::Log::Warning("level-up price of {} is not a number an int can hold", block->Name());
    return std::numeric_limits<int>::max();
  }
  return *rounded;
}

}  // namespace velmorra

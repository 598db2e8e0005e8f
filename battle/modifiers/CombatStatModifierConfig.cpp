#include "battle/modifiers/CombatStatModifierConfig.h"

#include "battle/model/CombatStat.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/World.h"
#include "engine/math/Guid.h"

namespace velmorra {

void CombatStatModifierConfig::Reflect(engine::StructBuilder<CombatStatModifierConfig>& type) {
  type.Field("statName", &CombatStatModifierConfig::statName)
      .Field("amount", &CombatStatModifierConfig::amount)
      .Field("ownerBasedAmountStats", &CombatStatModifierConfig::ownerBasedAmountStats)
      .Field("targetBasedAmountStats", &CombatStatModifierConfig::targetBasedAmountStats)
      .Field("stackingEnabled", &CombatStatModifierConfig::stackingEnabled);
}

std::string CombatStatModifierConfig::GetStackingId() const {
  if (!stackingEnabled) return {};
  engine::World* world = engine::World::Current();
  if (world == nullptr) {
    // Without a world there is no random stream; a fixed seed still gives a valid identifier
    // but not a unique one, so this only serves tools that run outside a world.
    engine::Random random(0);
    return engine::NewGuidText(random);
  }
  return engine::NewGuidText(world->GetRandom());
}

}  // namespace velmorra

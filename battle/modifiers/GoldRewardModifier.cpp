/*
 * Multiplies a gold reward by the modifier's factor when the followed actor event hands over its
 * gold context. The result is rounded down and written back into that same context.
 */
#include "battle/modifiers/GoldRewardModifier.h"

#include "battle/gameplay/CombatGoldContext.h"
#include "battle/model/Actor.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"

namespace velmorra {

static engine::Registration<GoldRewardModifier> registration("GoldRewardModifier");

void GoldRewardModifier::Reflect(engine::TypeBuilder<GoldRewardModifier>& type) {
  type.Base<Modifier>().Field("rewardFactor", &GoldRewardModifier::rewardFactor);
}

void GoldRewardModifierContext::ActorEventRaised(Actor& runner, CombatGoldContext& context) {
  GoldRewardModifier* modifier = TypedModifier();
  if (modifier == nullptr) return;
  // A factor of 1.5 on 5 gold gives 7.5, floored to 7. Flooring happens per modifier, so a second
  // 1.5 makes 10, not 11.
  const std::optional<int> reward = engine::Mathf::FloorToInt(modifier->RewardFactor() * static_cast<float>(context.Amount()));
  if (!reward) {
    // A factor from the data that no int can hold (or NaN): the reward is left as it was.
    engine::Log::Warning("Gold reward modifier \"{}\" on {}: factor {} gives no whole reward; left at {}", modifier->Name(),
                         runner.Name(), modifier->RewardFactor(), context.Amount());
    return;
  }
  context.SetAmount(*reward);
}

}  // namespace velmorra

/*
 * Puts a factor on a level-up price while that price is being computed; the price belongs to the
 * caller and is changed in place.
 */
#include "battle/modifiers/LevelUpCostModifier.h"

#include "battle/model/Actor.h"
#include "foundation/LinearAttribute.h"

#include "engine/core/FieldCodecs.h"

namespace velmorra {

static engine::Registration<LevelUpCostModifier> registration("LevelUpCostModifier");

void LevelUpCostModifier::Reflect(engine::TypeBuilder<LevelUpCostModifier>& type) {
  type.Base<Modifier>().Field("costFactor", &LevelUpCostModifier::costFactor);
}

void LevelUpCostModifierContext::ActorEventRaised(Actor& /*runner*/, FloatLinearAttribute& cost) {
  LevelUpCostModifier* modifier = TypedModifier();
  // Without the modifier there is neither a name nor a factor, so the price stays as it came.
  if (modifier == nullptr) return;
  cost.SetFactor(modifier->Name(), modifier->CostFactor());
}

}  // namespace velmorra

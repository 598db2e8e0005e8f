/*
 * Turns a hit that was dealt into healing for the dealer. The damage value is copied into a fresh
 * attribute, scaled there and passed to Heal, so the damage attribute itself stays unchanged.
 */
#include "battle/modifiers/LifestealModifier.h"

#include "battle/model/CombatActor.h"
#include "foundation/LinearAttribute.h"

#include "engine/core/FieldCodecs.h"

namespace velmorra {

static engine::Registration<LifestealModifier> registration("LifestealModifier");

void LifestealModifier::Reflect(engine::TypeBuilder<LifestealModifier>& type) {
  type.Base<Modifier>()
      .Field("enemyRequiredTrait", &LifestealModifier::enemyRequiredTrait)
      .Field("percentageStolen", &LifestealModifier::percentageStolen);
}

void LifestealModifierContext::ActorEventRaised(CombatActor& runner, CombatActor& target, FloatLinearAttribute& damage) {
  LifestealModifier* modifier = TypedModifier();
  // A required trait of None gets no special case here: HasTrait decides it as for other traits.
  if (modifier == nullptr || !target.HasTrait(modifier->EnemyRequiredTrait())) return;
  // The whole hit counts, not only the toughness the target still had.
  FloatLinearAttribute healing(damage.CompositeValue());
  // Percent becomes a fraction: with 25 percent stolen, a hit of 80 heals 20.
  healing.SetFactor(PercentageFactorName, modifier->PercentageStolen() * 0.01f);
  runner.Heal(healing);
}

}  // namespace velmorra

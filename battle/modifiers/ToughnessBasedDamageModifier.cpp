/*
 * Turns a toughness reading into an offset on the damage of a hit. The handler reads its settings
 * from the typed modifier each time the event is raised, chooses whose toughness to measure, and
 * writes into the damage attribute it was handed by reference, so the context keeps no running
 * total.
 */
#include "battle/modifiers/ToughnessBasedDamageModifier.h"

#include "battle/model/CombatActor.h"
#include "foundation/LinearAttribute.h"

#include "engine/core/FieldCodecs.h"

namespace velmorra {

static engine::Registration<ToughnessBasedDamageModifier> registration("ToughnessBasedDamageModifier");

void ToughnessBasedDamageModifier::Reflect(engine::TypeBuilder<ToughnessBasedDamageModifier>& type) {
  type.Base<Modifier>()
      .Field("targetRequiredTrait", &ToughnessBasedDamageModifier::targetRequiredTrait)
      .Field("usesTargetToughness", &ToughnessBasedDamageModifier::usesTargetToughness)
      .Field("basedOnMissingToughness", &ToughnessBasedDamageModifier::basedOnMissingToughness)
      .Field("bonusDamagePercentage", &ToughnessBasedDamageModifier::bonusDamagePercentage);
}

void ToughnessBasedDamageModifierContext::ActorEventRaised(CombatActor& runner, CombatActor& target, FloatLinearAttribute& damage) {
  ToughnessBasedDamageModifier* modifier = TypedModifier();
  if (modifier == nullptr || !target.HasTrait(modifier->TargetRequiredTrait())) return;
  const CombatActor& measured = modifier->UsesTargetToughness() ? target : runner;
  const float toughness = modifier->BasedOnMissingToughness() ? measured.Toughness() - measured.CurrentToughness()
                                                              : measured.CurrentToughness();
  // The factor 0.01 turns percent into a share: with 500 toughness, 200 of it left, and 20 percent
  // of the missing part, the offset is 300 * 20 * 0.01 = 60.
  damage.SetOffset(modifier->Name(), toughness * modifier->BonusDamagePercentage() * 0.01f);
}

}  // namespace velmorra

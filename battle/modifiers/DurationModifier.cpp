/*
 * Puts a factor on timed contexts that join the runner while this modifier's own context is
 * listening. Each added context must pass a type check and the modifier's sign switches first.
 */
#include "battle/modifiers/DurationModifier.h"

#include "battle/model/Actor.h"
#include "battle/modifiers/TimedModifier.h"

#include "engine/core/FieldCodecs.h"

namespace velmorra {

static engine::Registration<DurationModifier> registration("DurationModifier");

void DurationModifier::Reflect(engine::TypeBuilder<DurationModifier>& type) {
  type.Base<Modifier>()
      .Field("scaleFactor", &DurationModifier::scaleFactor)
      .Field("affectsPositiveModifiers", &DurationModifier::affectsPositiveModifiers)
      .Field("affectsNegativeModifiers", &DurationModifier::affectsNegativeModifiers);
}

bool DurationModifier::CanAffectModifier(const Modifier* modifier) const {
  if (modifier == nullptr) return false;
  // Both switches start off, so an unconfigured modifier affects nothing.
  return modifier->IsNegative() ? affectsNegativeModifiers : affectsPositiveModifiers;
}

void DurationModifierContext::ActorEventRaised(Actor& /*runner*/, ModifierContext& context) {
  auto* timed = dynamic_cast<TimedModifierContext*>(&context);
  DurationModifier* modifier = TypedModifier();
  if (timed == nullptr || modifier == nullptr) return;
  if (!modifier->CanAffectModifier(timed->Modifier())) return;
  // The call is virtual: a damage-over-time context puts the factor on its tick amount, not on its
  // duration.
  timed->SetEffectivenessFactor(modifier->Name(), modifier->ScaleFactor());
}

}  // namespace velmorra

/*
 * Writes a factor on outgoing hits from values copied into the context at its creation, so
 * reconfiguring the modifier affects only contexts created later. The modifier itself is still
 * looked up at each matching hit, for its name.
 */
#include "battle/modifiers/ScaleDamageModifier.h"

#include "battle/model/CombatActor.h"
#include "foundation/LinearAttribute.h"

#include "engine/core/FieldCodecs.h"

namespace velmorra {

static engine::Registration<ScaleDamageModifier> registration("ScaleDamageModifier");

void ScaleDamageModifier::Reflect(engine::TypeBuilder<ScaleDamageModifier>& type) {
  type.Base<Modifier>()
      .Field("actorsTypeToApplyModifier", &ScaleDamageModifier::actorsTypeToApplyModifier)
      .Field("scaleFactor", &ScaleDamageModifier::scaleFactor);
}

std::shared_ptr<ModifierContext> ScaleDamageModifier::CreateContext() {
  // The trait and factor go in through the constructor, which the default-constructing
  // CreateContext of ModifierOf could not do.
  auto context = std::make_shared<ScaleDamageModifierContext>(actorsTypeToApplyModifier, scaleFactor);
  context->SetModifier(this);
  return context;
}

ScaleDamageModifierContext::ScaleDamageModifierContext(ActorTrait actorsTypeToApplyModifier, float scaleFactorToApply)
    : actorsTypeToApplyModifier(actorsTypeToApplyModifier), scaleFactorToApply(scaleFactorToApply) {}

void ScaleDamageModifierContext::CancelModification(Actor* /*runner*/) {
  // ReleaseModification is left out here, unlike in the base cancel; it runs in EndModification.
  if (velmorra::Modifier* modifier = Modifier()) modifier->ContextCanceled(*this);
}

void ScaleDamageModifierContext::ActorEventRaised(CombatActor& /*attacker*/, CombatActor& defender, FloatLinearAttribute& damage) {
  // The trait is tested on the defender, not on the attacker; None lets every defender through.
  if (actorsTypeToApplyModifier != ActorTrait::None && !defender.HasTrait(actorsTypeToApplyModifier)) return;
  velmorra::Modifier* modifier = Modifier();
  // The key is the modifier's name; without the modifier there is no key to write under.
  if (modifier == nullptr) return;
  // Contexts of the same modifier share this name as their key.
  damage.SetFactor(modifier->Name(), scaleFactorToApply);
}

}  // namespace velmorra

/*
 * Dismisses the context's live targets each time Perform runs, leaving the delay to the base
 * effect.
 */
#include "battle/abilities/ActorDismissEffect.h"

#include "battle/abilities/AbilityEffectContext.h"
#include "battle/model/CombatActor.h"
#include "engine/core/Reflection.h"

namespace velmorra {

static engine::Registration<ActorDismissEffect> registration("ActorDismissEffect");

void ActorDismissEffect::Reflect(engine::TypeBuilder<ActorDismissEffect>& type) { type.Base<AbilityEffect>(); }

void ActorDismissEffect::Perform(AbilityEffectContext& context, AbilityActivationContext&) {
  // The snapshot is taken before the first Dismiss, so later changes to the target list do not
  // affect this loop.
  for (CombatActor* target : context.AliveTargets()) target->Dismiss();
}

}  // namespace velmorra

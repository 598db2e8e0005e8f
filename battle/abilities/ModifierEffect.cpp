/*
 * Finds targets through the policy in GetContext, then gives each eligible one its own modifier
 * context in Perform. The owner may be a combat actor or a zone, and the activation's owner is
 * recorded as the owner of each modifier context.
 */
#include "battle/abilities/ModifierEffect.h"

#include "battle/abilities/AbilityActivationContext.h"
#include "battle/abilities/AbilityEffectContext.h"
#include "battle/abilities/TargetingPolicy.h"
#include "battle/model/CombatActor.h"
#include "battle/model/ICombatZone.h"
#include "battle/modifiers/Modifier.h"
#include "battle/modifiers/ModifierContext.h"
#include "engine/core/FieldCodecs.h"

namespace velmorra {

static engine::Registration<ModifierEffect> registration("ModifierEffect");

void ModifierEffect::Reflect(engine::TypeBuilder<ModifierEffect>& type) {
  type.Base<AbilityEffect>().Field("modifier", &ModifierEffect::modifier);
}

void ModifierEffect::SetModifier(velmorra::Modifier* value) { modifier = value; }

std::shared_ptr<AbilityEffectContext> ModifierEffect::GetContext(AbilityActivationContext& activationContext) {
  TargetingPolicy* policy = Targeting();
  Actor* owner = activationContext.Owner();
  if (policy == nullptr || owner == nullptr) return nullptr;
  OptionalCombatActorList targets;
  // The combat actor is tried first, so an owner that is also a zone is asked about as a combat
  // actor.
  if (auto* combatOwner = dynamic_cast<CombatActor*>(owner)) {
    targets = policy->GetTargets(combatOwner);
  } else if (auto* zoneOwner = dynamic_cast<ICombatZone*>(owner)) {
    targets = policy->GetTargets(zoneOwner);
  }
  // No answer means no context, whereas an empty list goes on and yields a context without
  // targets.
  if (!targets) return nullptr;
  auto context = std::make_shared<AbilityEffectContext>();
  context->AddTargets(*targets);
  return context;
}

void ModifierEffect::Perform(AbilityEffectContext& context, AbilityActivationContext& activationContext) {
  Actor* owner = activationContext.Owner();
  if (context.FirstTarget() == nullptr || owner == nullptr) return;
  if (velmorra::Modifier* applied = modifier.Get()) {
    for (CombatActor* target : context.AliveTargets()) {
      // Targets outside combat are passed over without stopping the rest: of three alive targets
      // with one out of combat, two get a modifier.
      if (!target->IsInCombat()) continue;
      std::shared_ptr<ModifierContext> modification = applied->CreateContext();
      if (modification == nullptr) continue;
      modification->SetOwner(owner);
      modification->SetTarget(target);
      // Owner and target are set before this call because the move gives the pointer away.
      target->AddModifierContext(std::move(modification));
    }
  }
  activationContext.SetEffectCompleted(this);
}

}  // namespace velmorra

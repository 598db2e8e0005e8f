/*
 * Decides how an ability starts once its cooldown has run out. The configured modifier acts as the
 * switch: without it nothing happens. With it, a combat actor receives a modifier context that
 * carries the activation on, and another kind of owner is asked to activate the ability directly.
 * The two ways exclude each other within one expiry.
 */
#include "battle/abilities/AbilityCooldownExpirationHandler.h"

#include "battle/abilities/Ability.h"
#include "battle/abilities/AbilityCooldownContext.h"
#include "battle/model/CombatActor.h"
#include "battle/modifiers/AbilityActivationModifier.h"
#include "engine/core/FieldCodecs.h"

namespace velmorra {

static engine::Registration<AbilityCooldownExpirationHandler> registration("AbilityCooldownExpirationHandler");
static engine::Registration<AbilityAutoActivationHandler> autoActivationRegistration("AbilityAutoActivationHandler");

void AbilityCooldownExpirationHandler::Reflect(engine::TypeBuilder<AbilityCooldownExpirationHandler>&) {}

void AbilityCooldownExpirationHandler::CooldownDidExpire(AbilityCooldownContext*) {}

void AbilityAutoActivationHandler::Reflect(engine::TypeBuilder<AbilityAutoActivationHandler>& type) {
  type.Base<AbilityCooldownExpirationHandler>().Field("modifier", &AbilityAutoActivationHandler::modifier);
}

void AbilityAutoActivationHandler::SetModifier(AbilityActivationModifier* value) { modifier = value; }

void AbilityAutoActivationHandler::CooldownDidExpire(AbilityCooldownContext* context) { HandleCooldownExpiration(context); }

void AbilityAutoActivationHandler::HandleCooldownExpiration(AbilityCooldownContext* context) {
  if (context == nullptr || !modifier) return;
  Ability* ability = context->GetAbility();
  if (ability == nullptr) return;
  // True means the modifier context has taken over, so the direct activation below must be
  // skipped.
  if (CouldCreateModifierContext(*context)) return;
  if (Actor* owner = context->Owner()) owner->ActivateAbility(ability);
}

bool AbilityAutoActivationHandler::CouldCreateModifierContext(AbilityCooldownContext& context) {
  Actor* runner = context.Owner();
  CombatActor* owner = runner != nullptr ? runner->AsCombatActor() : nullptr;
  AbilityActivationModifier* retrying = modifier.Get();
  // Returns before anything is created, which leaves the caller free to fall back on the direct
  // activation.
  if (owner == nullptr || retrying == nullptr) return false;
  std::shared_ptr<AbilityActivationModifierContext> retry = retrying->CreateContext(context.GetAbility());
  // The actor is both source and target of its own retry, and both are set before the context is
  // handed over.
  retry->SetOwner(owner);
  retry->SetTarget(owner);
  owner->AddModifierContext(retry);
  return true;
}

}  // namespace velmorra

/*
 * Turns the end of an activation into a single request to the actor that ran it. The repeating and
 * chaining handlers both ask for a cooldown and differ only in the ability they pass: the one that
 * just ran, or the configured one. Neither activates anything itself, so what follows is left to
 * that cooldown's expiry. The dismissing handler asks the owner to leave instead.
 */
#include "battle/abilities/AbilityCompletionHandler.h"

#include "battle/abilities/Ability.h"
#include "battle/abilities/AbilityActivationContext.h"
#include "battle/model/Actor.h"
#include "engine/core/FieldCodecs.h"

namespace velmorra {

static engine::Registration<AbilityCompletionHandler> registration("AbilityCompletionHandler");
static engine::Registration<AbilityRepetitionHandler> repetitionRegistration("AbilityRepetitionHandler");
static engine::Registration<AbilityChainHandler> chainRegistration("AbilityChainHandler");
static engine::Registration<AbilityActorDismissHandler> dismissRegistration("AbilityActorDismissHandler");

void AbilityCompletionHandler::Reflect(engine::TypeBuilder<AbilityCompletionHandler>&) {}

void AbilityCompletionHandler::AbilityDidComplete(AbilityActivationContext*) {}

void AbilityRepetitionHandler::Reflect(engine::TypeBuilder<AbilityRepetitionHandler>& type) {
  type.Base<AbilityCompletionHandler>();
}

void AbilityRepetitionHandler::AbilityDidComplete(AbilityActivationContext* context) {
  if (context == nullptr) return;
  // Ability and owner go on unchecked, as ActivateAbility ignores the request when either is null.
  ActivateAbility(context->GetAbility(), context->Owner());
}

void AbilityRepetitionHandler::ActivateAbility(Ability* ability, Actor* owner) {
  if (ability != nullptr && owner != nullptr) owner->AddAbilityCooldownContext(ability);
}

void AbilityChainHandler::Reflect(engine::TypeBuilder<AbilityChainHandler>& type) {
  type.Base<AbilityCompletionHandler>().Field("chainedAbility", &AbilityChainHandler::chainedAbility);
}

void AbilityChainHandler::SetChainedAbility(Ability* ability) { chainedAbility = ability; }

void AbilityChainHandler::AbilityDidComplete(AbilityActivationContext* context) { HandleAbilityCompletion(context); }

void AbilityChainHandler::HandleAbilityCompletion(AbilityActivationContext* context) {
  if (context == nullptr) return;
  Actor* owner = context->Owner();
  // Null when no chained ability is set, and then nothing starts. With ability A chained to B, A's
  // completion starts B's cooldown but not A's; the two alternate only if B's handler chains back
  // to A.
  Ability* chained = chainedAbility.Get();
  if (owner != nullptr && chained != nullptr) owner->AddAbilityCooldownContext(chained);
}

void AbilityActorDismissHandler::Reflect(engine::TypeBuilder<AbilityActorDismissHandler>& type) {
  type.Base<AbilityCompletionHandler>();
}

void AbilityActorDismissHandler::AbilityDidComplete(AbilityActivationContext* context) { HandleAbilityCompletion(context); }

void AbilityActorDismissHandler::HandleAbilityCompletion(AbilityActivationContext* context) {
  if (context == nullptr) return;
  if (Actor* owner = context->Owner()) owner->Dismiss();
}

}  // namespace velmorra

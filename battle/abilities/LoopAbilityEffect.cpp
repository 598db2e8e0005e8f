/*
 * Chains runs of one inner effect through the activation's EffectCompleted event. ContextStarted
 * subscribes and starts the first run; each completion of the inner effect then starts another
 * with a new context. When a run cannot start, the loop unsubscribes and completes itself.
 */
#include "battle/abilities/LoopAbilityEffect.h"

#include "battle/abilities/AbilityActivationContext.h"
#include "battle/abilities/AbilityEffectContext.h"
#include "engine/core/FieldCodecs.h"

namespace velmorra {

static engine::Registration<LoopAbilityEffect> registration("LoopAbilityEffect");

void LoopAbilityEffect::Reflect(engine::TypeBuilder<LoopAbilityEffect>& type) {
  type.Base<AbilityEffect>().Field("effect", &LoopAbilityEffect::effect);
}

void LoopAbilityEffect::SetEffect(AbilityEffect* value) { effect = value; }

std::shared_ptr<AbilityEffectContext> LoopAbilityEffect::GetContext(AbilityActivationContext&) {
  if (!effect) return nullptr;
  return std::make_shared<AbilityEffectContext>();
}

void LoopAbilityEffect::ContextStarted(AbilityEffectContext* context, AbilityActivationContext& activationContext) {
  AbilityEffect::ContextStarted(context, activationContext);
  if (context == nullptr) return;
  // Listen before the first run: an inner effect that completes at once must not be missed.
  activationContext.EffectCompleted.Remove(this, &LoopAbilityEffect::EffectWasCompleted);
  activationContext.EffectCompleted.Add(this, &LoopAbilityEffect::EffectWasCompleted);
  if (!StartEffect(activationContext)) Complete(activationContext);
}

bool LoopAbilityEffect::StartEffect(AbilityActivationContext& activationContext) {
  AbilityEffect* inner = effect.Get();
  if (inner == nullptr) return false;
  std::shared_ptr<AbilityEffectContext> context = inner->GetContext(activationContext);
  // A context without a first target counts as a failed start, and this is what ends the loop: if
  // three searches find a target and the fourth does not, the third completion ends it.
  if (context == nullptr || context->FirstTarget() == nullptr) return false;
  // The new context is stored before the start, so an inner effect that completes at once already
  // has it in the activation.
  activationContext.SetEffectContext(inner, context);
  inner->ContextStarted(context.get(), activationContext);
  return true;
}

void LoopAbilityEffect::EffectWasCompleted(AbilityActivationContext& activationContext, AbilityEffect& completed) {
  // The event also reports other effects of the activation, which must not trigger another run.
  if (&completed != effect.Get()) return;
  if (!StartEffect(activationContext)) Complete(activationContext);
}

void LoopAbilityEffect::Complete(AbilityActivationContext& activationContext) {
  activationContext.EffectCompleted.Remove(this, &LoopAbilityEffect::EffectWasCompleted);
  activationContext.SetEffectCompleted(this);
}

}  // namespace velmorra

/*
 * Retries one ability at each update until it activates. The modifier creates the context and
 * hands it the ability; the context asks its target to activate it and, once that succeeds, has
 * the runner remove it.
 */
#include "battle/modifiers/AbilityActivationModifier.h"

#include "battle/abilities/Ability.h"
#include "battle/model/CombatActor.h"

#include "engine/core/Reflection.h"

namespace velmorra {

static engine::Registration<AbilityActivationModifier> registration("AbilityActivationModifier");

void AbilityActivationModifier::Reflect(engine::TypeBuilder<AbilityActivationModifier>& type) { type.Base<Modifier>(); }

std::shared_ptr<AbilityActivationModifierContext> AbilityActivationModifier::CreateContext(velmorra::Ability* ability) {
  auto context = std::static_pointer_cast<AbilityActivationModifierContext>(ModifierOf::CreateContext());
  context->SetAbility(ability);
  return context;
}

void AbilityActivationModifierContext::SetAbility(velmorra::Ability* value) { ability = value; }

void AbilityActivationModifierContext::UpdateModification(Actor* runner, float elapsedDeltaTime) {
  ModifierContext::UpdateModification(runner, elapsedDeltaTime);
  CombatActor* target = Target();
  velmorra::Ability* retried = Ability();
  if (target == nullptr || retried == nullptr || !target->ActivateAbility(retried)) return;
  // Removal comes last because the runner may drop its reference to this context here, so no
  // member is touched afterwards.
  if (runner != nullptr) runner->RemoveModifierContext(this);
}

}  // namespace velmorra

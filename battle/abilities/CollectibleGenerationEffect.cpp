/*
 * Lets an activation owned by a collectible generator produce a collectible: GetContext turns away
 * other owners with a null context, and Perform calls the generator and then reports completion.
 */
#include "battle/abilities/CollectibleGenerationEffect.h"

#include "battle/abilities/AbilityActivationContext.h"
#include "battle/abilities/AbilityEffectContext.h"
#include "battle/model/CollectibleGenerator.h"
#include "engine/core/Reflection.h"

namespace velmorra {

static engine::Registration<CollectibleGenerationEffect> registration("CollectibleGenerationEffect");

void CollectibleGenerationEffect::Reflect(engine::TypeBuilder<CollectibleGenerationEffect>& type) {
  type.Base<AbilityEffect>();
}

std::shared_ptr<AbilityEffectContext> CollectibleGenerationEffect::GetContext(AbilityActivationContext& activationContext) {
  if (dynamic_cast<CollectibleGenerator*>(activationContext.Owner()) == nullptr) return nullptr;
  return std::make_shared<AbilityEffectContext>();
}

void CollectibleGenerationEffect::Perform(AbilityEffectContext&, AbilityActivationContext& activationContext) {
  // The owner is cast again because the context carries no generator. Completion stands outside
  // the condition, so it is reported even if the cast fails.
  if (auto* generator = dynamic_cast<CollectibleGenerator*>(activationContext.Owner())) generator->GenerateCollectible();
  activationContext.SetEffectCompleted(this);
}

}  // namespace velmorra

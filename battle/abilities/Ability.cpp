/*
 * Connects the turning points of an ability to its configured handlers and answers queries over
 * its effects. The virtual hooks for expiry, completion and cancelation go through the protected
 * Handle methods, which run the handler when one is set and otherwise do nothing. A subclass can
 * therefore override a hook and still run the handler at a moment it chooses. Data about a single
 * use arrives in the contexts, and the hooks leave the ability's own fields unchanged.
 */
#include "battle/abilities/Ability.h"

#include "battle/abilities/AbilityActivationContext.h"
#include "battle/abilities/AbilityBeginGameplayHandler.h"
#include "battle/abilities/AbilityCompletionHandler.h"
#include "battle/abilities/AbilityCooldownContext.h"
#include "battle/abilities/AbilityCooldownExpirationHandler.h"
#include "battle/model/CombatStat.h"
#include "engine/core/FieldCodecs.h"

namespace velmorra {

static engine::Registration<Ability> registration("Ability");

void Ability::Reflect(engine::TypeBuilder<Ability>& type) {
  type.Field("priority", &Ability::priority)
      .Field("cooldown", &Ability::cooldown)
      .Field("cooldownScalingStats", &Ability::cooldownScalingStats)
      .Field("effects", &Ability::effects)
      .Field("beginGameplayHandler", &Ability::beginGameplayHandler)
      .Field("cooldownExpirationHandler", &Ability::cooldownExpirationHandler)
      .Field("completionHandler", &Ability::completionHandler)
      .Field("cancelationHandler", &Ability::cancelationHandler);
}

AbilityBeginGameplayHandler* Ability::BeginGameplayHandler() const { return beginGameplayHandler.Get(); }
AbilityCooldownExpirationHandler* Ability::CooldownExpirationHandler() const { return cooldownExpirationHandler.Get(); }
AbilityCompletionHandler* Ability::CompletionHandler() const { return completionHandler.Get(); }
AbilityCompletionHandler* Ability::CancelationHandler() const { return cancelationHandler.Get(); }

void Ability::SetCooldownScalingStats(std::vector<engine::Ref<CombatStat>> stats) {
  // Unlike SetEffects, this does not advance the effects epoch, so an unchanged epoch says nothing
  // about these stats.
  cooldownScalingStats = std::move(stats);
}
void Ability::SetBeginGameplayHandler(AbilityBeginGameplayHandler* handler) { beginGameplayHandler = handler; }
void Ability::SetCooldownExpirationHandler(AbilityCooldownExpirationHandler* handler) {
  cooldownExpirationHandler = handler;
}
void Ability::SetCompletionHandler(AbilityCompletionHandler* handler) { completionHandler = handler; }
void Ability::SetCancelationHandler(AbilityCompletionHandler* handler) { cancelationHandler = handler; }

void Ability::BeginGameplay(Actor& actor) {
  // No context exists for this event, so the handler is given the ability and the actor directly.
  if (AbilityBeginGameplayHandler* handler = beginGameplayHandler.Get()) handler->AbilityBeganGameplay(this, &actor);
}

void Ability::CooldownDidUpdate(AbilityCooldownContext&) {}

void Ability::CooldownDidExpire(AbilityCooldownContext& context) { HandleCooldownExpiration(context); }

// A cancelled cooldown does not reach the expiration handler, which runs only through
// CooldownDidExpire.
void Ability::CooldownDidCancel(AbilityCooldownContext&) {}

std::shared_ptr<AbilityActivationContext> Ability::CreateActivationContext() {
  // A subclass can return a context derived from this type to carry more data through an
  // activation.
  return std::make_shared<AbilityActivationContext>();
}

void Ability::Complete(AbilityActivationContext& activationContext) { HandleCompletion(activationContext); }

void Ability::Cancel(AbilityActivationContext& activationContext) { HandleCancelation(activationContext); }

void Ability::HandleCooldownExpiration(AbilityCooldownContext& context) {
  if (AbilityCooldownExpirationHandler* handler = cooldownExpirationHandler.Get()) handler->CooldownDidExpire(&context);
}

void Ability::HandleCompletion(AbilityActivationContext& activationContext) {
  if (AbilityCompletionHandler* handler = completionHandler.Get()) handler->AbilityDidComplete(&activationContext);
}

void Ability::HandleCancelation(AbilityActivationContext& activationContext) {
  // Both ends of an activation use the same handler type, so a cancelation also arrives as
  // AbilityDidComplete. The field that holds the handler decides when it runs, and one handler
  // object may serve both.
  if (AbilityCompletionHandler* handler = cancelationHandler.Get()) handler->AbilityDidComplete(&activationContext);
}

// The returned pointers do not own the effects. Null entries are dropped even for None, so the
// result can be shorter than Effects(). With three entries, the second null and only the third
// having the trait, None gives the first and third, while the trait gives the third alone.
std::vector<AbilityEffect*> Ability::GetEffects(AbilityEffect::Trait requiredTrait) const {
  std::vector<AbilityEffect*> found;
  for (const engine::Ref<AbilityEffect>& entry : effects) {
    AbilityEffect* effect = entry.Get();
    if (effect == nullptr) continue;
    if (requiredTrait == AbilityEffect::Trait::None || effect->HasTrait(requiredTrait)) found.push_back(effect);
  }
  return found;
}

// One effect must have the whole set: two effects with one required trait each do not satisfy a
// request for both. The walk stops at the first match, and an ability without effects gives false
// even when no trait is required.
bool Ability::AnyEffectHasTraits(const std::vector<AbilityEffect::Trait>& requiredTraits) const {
  for (const engine::Ref<AbilityEffect>& entry : effects) {
    if (AbilityEffect* effect = entry.Get(); effect != nullptr && effect->HasTraits(requiredTraits)) return true;
  }
  return false;
}

std::string Ability::GetTraitString(const std::vector<AbilityEffect::Trait>& requiredTraits) {
  std::string text;
  for (AbilityEffect::Trait trait : requiredTraits) {
    // The separator goes in only once the text holds something, so three non-empty names get two
    // separators and none leads or trails.
    if (!text.empty()) text += ", ";
    text += TraitName(trait);
  }
  return text;
}

}  // namespace velmorra

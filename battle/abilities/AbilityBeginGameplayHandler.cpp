/*
 * Passes the start of an actor's ability gameplay on to a component hook: the base hook ignores
 * it, while the cooldown one has the actor add a cooldown context, so the ability begins by
 * cooling rather than ready.
 */
#include "battle/abilities/AbilityBeginGameplayHandler.h"

#include "battle/abilities/Ability.h"
#include "battle/model/Actor.h"
#include "engine/core/Reflection.h"

namespace velmorra {

static engine::Registration<AbilityBeginGameplayHandler> registration("AbilityBeginGameplayHandler");
static engine::Registration<AbilityCooldownOnBeginHandler> cooldownOnBeginRegistration("AbilityCooldownOnBeginHandler");

void AbilityBeginGameplayHandler::Reflect(engine::TypeBuilder<AbilityBeginGameplayHandler>&) {}

void AbilityBeginGameplayHandler::AbilityBeganGameplay(Ability*, Actor*) {}

void AbilityCooldownOnBeginHandler::Reflect(engine::TypeBuilder<AbilityCooldownOnBeginHandler>& type) {
  type.Base<AbilityBeginGameplayHandler>();
}

void AbilityCooldownOnBeginHandler::AbilityBeganGameplay(Ability* ability, Actor* actor) {
  HandleGameplayBeginning(ability, actor);
}

void AbilityCooldownOnBeginHandler::HandleGameplayBeginning(Ability* ability, Actor* actor) {
  // With either pointer null the call ends quietly and no cooldown starts.
  if (ability != nullptr && actor != nullptr) actor->AddAbilityCooldownContext(ability);
}

}  // namespace velmorra

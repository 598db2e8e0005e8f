/*
 * Defines the setters shared by activations and cooldowns, and instantiates the template for both.
 */
#include "battle/abilities/AbilityRunContext.h"

#include "battle/abilities/Ability.h"
#include "battle/abilities/AbilityActivationContext.h"
#include "battle/abilities/AbilityCooldownContext.h"
#include "battle/model/Actor.h"

namespace velmorra {

template <typename Self>
void AbilityRunContext<Self>::SetAbility(Ability* ability) {
  ability_ = ability;
  // Called after the new reference is stored, also when it is null, so an override sees the new
  // ability.
  AbilitySet();
}

template <typename Self>
void AbilityRunContext<Self>::SetOwner(Actor* owner) {
  owner_ = owner;
}

template class AbilityRunContext<AbilityActivationContext>;
template class AbilityRunContext<AbilityCooldownContext>;

}  // namespace velmorra

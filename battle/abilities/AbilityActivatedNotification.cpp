/*
 * Builds a notification that carries an actor and an ability, and lets either be replaced
 * afterwards.
 */
#include "battle/abilities/AbilityActivatedNotification.h"

#include "battle/abilities/Ability.h"
#include "battle/model/Actor.h"

namespace velmorra {

AbilityActivatedNotification::AbilityActivatedNotification(Actor* owner, velmorra::Ability* ability, std::string name)
    : Notification(owner, std::move(name)), owner_(owner), ability_(ability) {}

// Changes only this reference; the owner handed to the base at construction is not touched.
void AbilityActivatedNotification::SetOwner(Actor* owner) { owner_ = owner; }

void AbilityActivatedNotification::SetAbility(velmorra::Ability* ability) { ability_ = ability; }

}  // namespace velmorra

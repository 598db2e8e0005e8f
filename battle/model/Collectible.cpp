/*
 * Lets a picking turret drain a collectible bit by bit, with toughness serving as the stock.
 * HandlePickUp passes each portion to the GrantPowerUp hook, which does nothing here and is there
 * for derived kinds, then removes the same portion through the inherited TakeDamage, so an emptied
 * collectible leaves by the ordinary out-of-combat path.
 */
#include "battle/model/Collectible.h"

#include "battle/model/IFoundationVisitor.h"
#include "foundation/LinearAttribute.h"
#include "foundation/Notification.h"
#include "foundation/NotificationCenter.h"

#include "engine/core/Reflection.h"

#include <algorithm>

namespace velmorra {

static engine::Registration<Collectible> registration("Collectible");

void Collectible::Reflect(engine::TypeBuilder<Collectible>& type) { type.Base<CombatActor>(); }

void Collectible::BeginGameplay() {
  // CombatActor's begin refills the stock and runs the actor's begin step.
  CombatActor::BeginGameplay();
  if (NotificationCenter* center = NotificationCenter::DefaultCenter()) {
    Notification notification(this, GameplayBeganNotificationName);
    center->PublishNotification(&notification);
  }
}

void Collectible::Dismiss() { CombatActor::Dismiss(); }

void Collectible::Accept(IFoundationVisitor* visitor) {
  if (visitor != nullptr) visitor->Visit(*this);
}

void Collectible::GrantPowerUp(Turret* /*turret*/, float /*amount*/) {}

void Collectible::PerformPowerUp(AbilityActivationContext* /*activationContext*/) {}

Ability* Collectible::GetPowerUpAbility() { return nullptr; }

void Collectible::HandlePickUp(Turret* turret, float amount, Context* context) {
  if (Zone() == nullptr || !(CurrentToughness() > 0)) return;
  // The last portion is cut to what is left: with 3 in stock and an amount of 5, 3 is granted. The
  // grant comes before the damage because damage that empties the stock also dismisses the
  // collectible.
  const float granted = std::min(amount, CurrentToughness());
  GrantPowerUp(turret, granted);
  FloatLinearAttribute damage(granted);
  TakeDamage(this, damage, context);
}

}  // namespace velmorra

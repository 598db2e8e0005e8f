/*
 * A pick-up passes through the base collectible's grant first and is then stored on the turret
 * with this object as its key and ability source.
 */
#include "battle/model/ActivatedCollectible.h"

#include "battle/abilities/Ability.h"
#include "battle/model/Turret.h"

#include "engine/core/FieldCodecs.h"

namespace velmorra {

static engine::Registration<ActivatedCollectible> registration("ActivatedCollectible");

void ActivatedCollectible::Reflect(engine::TypeBuilder<ActivatedCollectible>& type) {
  type.Base<Collectible>().Field("collectibleAbility", &ActivatedCollectible::collectibleAbility);
}

Ability* ActivatedCollectible::CollectibleAbility() const { return collectibleAbility.Get(); }

void ActivatedCollectible::SetCollectibleAbility(Ability* value) { collectibleAbility = value; }

void ActivatedCollectible::GrantPowerUp(Turret* turret, float amount) {
  Collectible::GrantPowerUp(turret, amount);
  // The negated comparison also turns away a NaN amount, along with zero and negative ones; the
  // base grant has already run by then.
  if (!(amount > 0) || turret == nullptr) return;
  turret->AddPowerUp(this, amount);
}

Ability* ActivatedCollectible::GetPowerUpAbility() { return CollectibleAbility(); }

}  // namespace velmorra

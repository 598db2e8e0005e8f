/*
 * Turns a configured amount into one hit or one heal. Each call builds a fresh attribute from the
 * amount and hands it to the owner's combat methods, so changes made by stats or event handlers
 * last for that call only and the configured amount stays as it was.
 */
#include "battle/model/CombatDamage.h"

#include "battle/model/CombatActor.h"
#include "battle/model/CombatStat.h"
#include "battle/model/CombatStatUtils.h"
#include "foundation/LinearAttribute.h"

#include "engine/core/FieldCodecs.h"

namespace velmorra {

static engine::Registration<CombatDamage> registration("CombatDamage");

void CombatDamage::Reflect(engine::TypeBuilder<CombatDamage>& type) {
  type.Base<engine::Component>()
      .Field("amount", &CombatDamage::amount)
      .Field("ownerBasedStats", &CombatDamage::ownerBasedStats)
      .Field("targetBasedStats", &CombatDamage::targetBasedStats);
}

bool CombatDamage::CanBeApplied(CombatActor* owner, CombatActor* target) const {
  return owner != nullptr && target != nullptr && target->IsInCombat();
}

// Both stat lists adjust the same attribute, so the target's stats work on what the owner's stats
// left.
void CombatDamage::SetupAttribute(FloatLinearAttribute& damage, Actor* owner, Actor* target) const {
  CombatStatUtils::SetupAttribute(&damage, owner, &ownerBasedStats);
  CombatStatUtils::SetupAttribute(&damage, target, &targetBasedStats);
}

void CombatDamage::ApplyDamage(CombatActor* owner, CombatActor* target, Context* context) {
  // Must come first: the owner is dereferenced below, and a target out of combat raises no damage
  // events at all.
  if (!CanBeApplied(owner, target)) return;
  FloatLinearAttribute damage(amount);
  SetupAttribute(damage, owner, target);
  owner->DealDamage(target, damage, context);
}

void CombatDamage::ApplyHealing(CombatActor* owner, CombatActor* target, Context* /*context*/) {
  if (!CanBeApplied(owner, target)) return;
  FloatLinearAttribute healing(amount);
  owner->ApplyHealing(target, healing);
}

}  // namespace velmorra

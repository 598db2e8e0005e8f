/*
 * Delivers damage or healing in two steps: the base class applies the instant part, then a new
 * modifier context is tied to owner and target and handed to the target. Both entry points end in
 * the same second step, so hits and heals attach their lasting part under the same conditions.
 */
#include "battle/model/CombatDamageOverTime.h"

#include "battle/model/CombatActor.h"
#include "battle/modifiers/DamageOverTimeModifier.h"
#include "battle/modifiers/ModifierContext.h"

#include "engine/core/FieldCodecs.h"

namespace velmorra {

static engine::Registration<CombatDamageOverTime> registration("CombatDamageOverTime");

void CombatDamageOverTime::Reflect(engine::TypeBuilder<CombatDamageOverTime>& type) {
  type.Base<CombatDamage>().Field("modifier", &CombatDamageOverTime::modifier);
}

DamageOverTimeModifier* CombatDamageOverTime::Modifier() const { return modifier.Get(); }

void CombatDamageOverTime::SetModifier(DamageOverTimeModifier* value) { modifier = value; }

void CombatDamageOverTime::ApplyDamage(CombatActor* owner, CombatActor* target, Context* context) {
  CombatDamage::ApplyDamage(owner, target, context);
  ApplyOverTimePortion(owner, target);
}

void CombatDamageOverTime::ApplyHealing(CombatActor* owner, CombatActor* target, Context* context) {
  CombatDamage::ApplyHealing(owner, target, context);
  ApplyOverTimePortion(owner, target);
}

void CombatDamageOverTime::ApplyOverTimePortion(CombatActor* owner, CombatActor* target) {
  // The instant part may have defeated the target: nothing lasting is attached then.
  if (!CanBeApplied(owner, target) || !modifier) return;
  // Without a context nothing is attached, but the instant part already applied stands.
  std::shared_ptr<ModifierContext> context = modifier->CreateContext();
  if (!context) return;
  context->SetOwner(owner);
  context->SetTarget(target);
  // Owner and target must be set before this line, since the move gives up the local pointer.
  target->AddModifierContext(std::move(context));
}

}  // namespace velmorra

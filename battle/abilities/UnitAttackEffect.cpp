/*
 * Strikes, kills or heals the targets held by an effect's context and then reports the effect as
 * completed to the activation. Attack and kill share one gate, HadToCancelAbility, which refills
 * an empty context through the effect's policy and runs the ability's cancelation when that fails.
 * Healing has no such gate and simply returns until the context has a target. An early return
 * leaves the effect uncompleted, so SetEffectCompleted must stay the last step of a successful
 * perform.
 */
#include "battle/abilities/UnitAttackEffect.h"

#include "battle/abilities/Ability.h"
#include "battle/abilities/AbilityActivationContext.h"
#include "battle/abilities/AbilityEffectContext.h"
#include "battle/abilities/TargetingPolicy.h"
#include "battle/model/CombatActor.h"
#include "battle/model/CombatDamage.h"
#include "battle/model/IFoundationVisitor.h"
#include "engine/core/FieldCodecs.h"

namespace velmorra {

static engine::Registration<UnitAttackEffect> registration("UnitAttackEffect");
static engine::Registration<UnitKillEffect> killRegistration("UnitKillEffect");
static engine::Registration<UnitHealingEffect> healingRegistration("UnitHealingEffect");

namespace {

// A context made through the effect's own policy always holds a target; one that started
// empty searches again on every perform frame.
void FindNewTargetsIfNeeded(AbilityEffect& effect, AbilityEffectContext& context, CombatActor* owner) {
  // A context that already has a target is left alone, so the policy does not add to or replace a
  // selection made earlier.
  if (context.FirstTarget() != nullptr || owner == nullptr) return;
  if (TargetingPolicy* policy = effect.Targeting()) {
    // Found targets are stored in the context, so later frames and the alive-target loops use the
    // same ones. An empty answer adds no one, and the caller still sees no target.
    if (OptionalCombatActorList found = policy->GetTargets(owner)) context.AddTargets(*found);
  }
}

bool ContextHasValidTargets(AbilityEffect& effect, AbilityEffectContext& context, CombatActor* owner) {
  FindNewTargetsIfNeeded(effect, context, owner);
  return context.FirstTarget() != nullptr;
}

}  // namespace

bool HadToCancelAbility(AbilityEffect& effect, AbilityEffectContext& context, AbilityActivationContext& activationContext) {
  CombatActor* owner = AbilityEffect::GetOwnerCombatActor(activationContext);
  // The search has to run before the verdict, since it may supply the missing target. Without an
  // owner the search is skipped and the answer is true even if the context holds targets.
  if (ContextHasValidTargets(effect, context, owner) && owner != nullptr) return false;
  // Only the handler runs: the activation stays registered and tries again next frame.
  if (Ability* ability = activationContext.GetAbility()) ability->Cancel(activationContext);
  return true;
}

void UnitAttackEffect::Reflect(engine::TypeBuilder<UnitAttackEffect>& type) {
  type.Base<AbilityEffect>().Field("baseDamage", &UnitAttackEffect::baseDamage);
}

void UnitAttackEffect::SetBaseDamage(CombatDamage* damage) { baseDamage = damage; }

void UnitAttackEffect::Perform(AbilityEffectContext& context, AbilityActivationContext& activationContext) {
  HandlePerform(context, activationContext);
}

void UnitAttackEffect::HandlePerform(AbilityEffectContext& context, AbilityActivationContext& activationContext) {
  // Returning here skips the completion below, which is what lets a later perform try again.
  if (HadToCancelAbility(*this, context, activationContext)) return;
  CombatActor* owner = GetOwnerCombatActor(activationContext);
  // A missing packet deals no damage, yet the effect still completes, so the activation is not
  // held up by it.
  if (CombatDamage* damage = baseDamage.Get()) {
    // The context goes along with each hit, so the packet can read the effect's state while it is
    // applied.
    for (CombatActor* target : context.AliveTargets()) damage->ApplyDamage(owner, target, &context);
  }
  activationContext.SetEffectCompleted(this);
}

void UnitAttackEffect::Accept(IFoundationVisitor* visitor) {
  if (visitor != nullptr) visitor->Visit(*this);
}

void UnitKillEffect::Reflect(engine::TypeBuilder<UnitKillEffect>& type) { type.Base<AbilityEffect>(); }

void UnitKillEffect::Perform(AbilityEffectContext& context, AbilityActivationContext& activationContext) {
  HandlePerform(context, activationContext);
}

void UnitKillEffect::HandlePerform(AbilityEffectContext& context, AbilityActivationContext& activationContext) {
  if (HadToCancelAbility(*this, context, activationContext)) return;
  CombatActor* owner = GetOwnerCombatActor(activationContext);
  // The owner needs no null check here: the gate above has already returned for an activation
  // without one.
  for (CombatActor* target : context.AliveTargets()) owner->Kill(target);
  activationContext.SetEffectCompleted(this);
}

void UnitHealingEffect::Reflect(engine::TypeBuilder<UnitHealingEffect>& type) {
  type.Base<AbilityEffect>().Field("baseHealing", &UnitHealingEffect::baseHealing);
}

void UnitHealingEffect::SetBaseHealing(CombatDamage* healing) { baseHealing = healing; }

void UnitHealingEffect::Perform(AbilityEffectContext& context, AbilityActivationContext& activationContext) {
  CombatActor* owner = GetOwnerCombatActor(activationContext);
  // Healing neither searches for new targets nor cancels the ability; it waits for the context to
  // be filled by other means.
  if (context.FirstTarget() == nullptr || owner == nullptr) return;
  if (CombatDamage* healing = baseHealing.Get()) {
    for (CombatActor* target : context.AliveTargets()) healing->ApplyHealing(owner, target, &context);
  }
  // Reached with or without a healing packet, so a null one heals no one but still ends the
  // effect.
  activationContext.SetEffectCompleted(this);
}

void UnitHealingEffect::Accept(IFoundationVisitor* visitor) {
  if (visitor != nullptr) visitor->Visit(*this);
}

}  // namespace velmorra

/*
 * Carries out damage, healing and death for actors with toughness, raising events around each
 * step. Damage runs from DealDamage through TakeDamage to CheckOutOfCombat, while Kill runs
 * through Die to the same check, so both share one path for defeat credit and dismissal. Toughness
 * changes go through SetCurrentToughness, which clamps the value and tells listeners. Handlers run
 * in the middle of these steps and may change the actor, which is why its state is tested again
 * after some events. Target, turret and team questions are passed to the actor's zone.
 */
#include "battle/model/CombatActor.h"

#include "battle/model/ICombatZone.h"
#include "foundation/EventUtilities.h"
#include "foundation/LinearAttribute.h"

#include "engine/core/FieldCodecs.h"

namespace velmorra {

static engine::Registration<CombatActor> registration("CombatActor");

void CombatActor::Reflect(engine::TypeBuilder<CombatActor>& type) {
  type.Base<Actor>().Field("toughness", &CombatActor::toughness);
}

bool CombatActor::IsInCombat() const { return Zone() != nullptr && currentToughness > 0; }

void CombatActor::SetCurrentToughness(float value) {
  // Both events are raised on every write, even when the clamped value equals the old one.
  EventUtilities::Notify(WillSetCurrentToughness, *this);
  // Capped by the maximum first and by 0 last, so the current toughness never reads below 0
  // even when removed toughness has taken the maximum below 0.
  const float capped = value > toughness ? toughness : value;
  currentToughness = capped < 0 ? 0 : capped;
  EventUtilities::Notify(DidSetCurrentToughness, *this);
}

// --- damage -------------------------------------------------------------------------------------

void CombatActor::DealDamage(CombatActor* target, FloatLinearAttribute& damage, Context* context) {
  if (target == nullptr) return;
  EventUtilities::Notify(WillDealDamage, *this, *target, damage);
  // The same attribute object travels through the whole exchange, so changes made by
  // WillDealDamage handlers reach the target. TakeDamage also settles defeat and dismissal, so
  // DidDealDamage listeners may see a target that has already been dismissed.
  target->TakeDamage(this, damage, context);
  EventUtilities::Notify(DidDealDamage, *this, *target, damage);
}

void CombatActor::TakeDamage(CombatActor* instigator, FloatLinearAttribute& damage, Context* context) {
  // Zero damage passes this test: it lowers nothing but still raises the damage events. Negative
  // damage is refused, as subtracting it would heal.
  if (!IsInCombat() || damage.CompositeValue() < 0) return;
  EventUtilities::Notify(WillTakeDamage, *this, damage);
  // Shields change the damage above; a handler may even have taken the actor's zone.
  const float composite = damage.CompositeValue();
  if (composite < 0 || Zone() == nullptr) return;
  // Toughness is read again because a WillTakeDamage handler may itself have put this actor out of
  // combat, and the defeat must not be settled a second time here.
  if (currentToughness > 0) {
    SetCurrentToughness(currentToughness - composite);
    EventUtilities::Notify(DidTakeDamage, *this, damage, context);
    CheckOutOfCombat(instigator);
  }
}

void CombatActor::CheckOutOfCombat(CombatActor* instigator) {
  if (IsInCombat()) return;
  EventUtilities::Notify(PutOutOfCombat, *this, instigator);
  // Tested again because a PutOutOfCombat handler can bring the actor back, for example with
  // AddToughness, which works at 0 toughness. No defeat is credited then. Dismissal comes last,
  // after both events have been raised.
  if (instigator != nullptr && !IsInCombat()) EventUtilities::Notify(instigator->DidDefeatTarget, *instigator, *this);
  Dismiss();
}

// --- death --------------------------------------------------------------------------------------

void CombatActor::Kill(CombatActor* target) {
  if (target == nullptr) return;
  EventUtilities::Notify(WillKill, *this, *target);
  target->Die(this);
  EventUtilities::Notify(DidKill, *this, *target);
}

// Sets toughness to 0 directly, without the damage events, so shields that act on WillTakeDamage
// can't soften a kill. An actor already out of combat is left alone, which keeps its death from
// being reported twice.
void CombatActor::Die(CombatActor* instigator) {
  if (!IsInCombat()) return;
  EventUtilities::Notify(WillDie, *this);
  SetCurrentToughness(0);
  EventUtilities::Notify(DidDie, *this);
  CheckOutOfCombat(instigator);
}

// --- healing and toughness ----------------------------------------------------------------------

void CombatActor::ApplyHealing(CombatActor* target, FloatLinearAttribute& healing) {
  if (target == nullptr) return;
  target->Heal(healing);
  EventUtilities::Notify(DidApplyHealing, *this, *target, healing);
}

void CombatActor::Heal(FloatLinearAttribute& healing) {
  if (!IsInCombat() || healing.CompositeValue() < 0) return;
  // The setter caps the result: 8 of 10 healed by 5 gives 10. DidHeal listeners still receive the
  // full 5, not the 2 actually gained.
  SetCurrentToughness(currentToughness + healing.CompositeValue());
  EventUtilities::Notify(DidHeal, *this, healing);
}

void CombatActor::AddToughness(float amount) {
  // NaN is refused too: it would poison both toughness values.
  if (!(amount > 0)) return;
  // The maximum must rise first, or the setter would cap the gain away: at 10 of 10, adding 5
  // gives 15 of 15, while the reverse order would leave the current value at 10.
  toughness += amount;
  SetCurrentToughness(currentToughness + amount);
}

void CombatActor::RemoveToughness(float amount) {
  if (!(amount > 0)) return;
  toughness -= amount;
  // Writing the value back onto itself applies the new cap: 9 of 10 less 3 becomes 7 of 7, while 5
  // of 10 becomes 5 of 7.
  SetCurrentToughness(currentToughness);
}

// --- gameplay and queries -----------------------------------------------------------------------

void CombatActor::BeginGameplay() {
  // Refilled before the actor's begin step, since abilities can't be activated while toughness is
  // 0.
  SetCurrentToughness(toughness);
  Actor::BeginGameplay();
}

bool CombatActor::IsAbilityActivationLegal(Ability* ability) { return IsInCombat() && Actor::IsAbilityActivationLegal(ability); }

CombatActor* CombatActor::AutoTarget() {
  ICombatZone* current = Zone();
  return current != nullptr ? current->GetAutoTarget(this) : nullptr;
}

// Having no zone gives no list at all, which callers can tell apart from a zone that answers with
// an empty list.
OptionalCombatActorList CombatActor::AlliedTargets() {
  ICombatZone* current = Zone();
  return current != nullptr ? current->GetAlliedTargets() : std::nullopt;
}

OptionalCombatActorList CombatActor::OpposingTargets() {
  ICombatZone* current = Zone();
  return current != nullptr ? current->GetOpposingTargets() : std::nullopt;
}

OptionalCombatActorList CombatActor::NeutralTargets() {
  ICombatZone* current = Zone();
  return current != nullptr ? current->GetNeutralTargets() : std::nullopt;
}

SharedActorList CombatActor::NeutralActors() {
  ICombatZone* current = Zone();
  return current != nullptr ? current->GetNeutralActors() : nullptr;
}

Turret* CombatActor::ContainerTurret() const {
  ICombatZone* current = Zone();
  return current != nullptr ? current->ContainerTurret() : nullptr;
}

velmorra::Team* CombatActor::Team() const {
  ICombatZone* current = Zone();
  return current != nullptr ? current->Team() : nullptr;
}

}  // namespace velmorra

/*
 * Creates a unit from a prefab in the owner's unit zone as soon as the effect starts. GetContext
 * refuses the effect when the prefab, owner or zone is missing; ContextStarted runs the base start
 * and then builds the unit. No completion is reported here: a separate completion object receives
 * the activation, this effect and the new unit.
 */
#include "battle/abilities/UnitCreationEffect.h"

#include "battle/abilities/AbilityActivationContext.h"
#include "battle/abilities/AbilityEffectContext.h"
#include "battle/abilities/ActorOutOfCombatEffectCompletion.h"
#include "battle/model/ICombatZone.h"
#include "battle/model/IFoundationVisitor.h"
#include "battle/model/Unit.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/World.h"

namespace velmorra {

static engine::Registration<UnitCreationEffect> registration("UnitCreationEffect");

void UnitCreationEffect::Reflect(engine::TypeBuilder<UnitCreationEffect>& type) {
  type.Base<AbilityEffect>().Field("unitPrefab", &UnitCreationEffect::unitPrefab);
}

void UnitCreationEffect::SetUnitPrefab(Unit* prefab) { unitPrefab = prefab; }

std::shared_ptr<AbilityEffectContext> UnitCreationEffect::GetContext(AbilityActivationContext& activationContext) {
  Actor* owner = activationContext.Owner();
  if (!unitPrefab || owner == nullptr || owner->UnitZone() == nullptr) return nullptr;
  // The context carries no targets, since the effect works on the owner's zone.
  return std::make_shared<AbilityEffectContext>();
}

void UnitCreationEffect::ContextStarted(AbilityEffectContext* context, AbilityActivationContext& activationContext) {
  AbilityEffect::ContextStarted(context, activationContext);
  if (context == nullptr) return;
  // The unit exists from the start; the delay entries only count.
  CreateUnit(activationContext);
}

void UnitCreationEffect::CreateUnit(AbilityActivationContext& activationContext) {
  Actor* owner = activationContext.Owner();
  Unit* prefab = unitPrefab.Get();
  ICombatZone* zone = owner != nullptr ? owner->UnitZone() : nullptr;
  // Owner, zone and prefab are read afresh, so the checks made for the context are repeated before
  // they are used.
  if (zone == nullptr || prefab == nullptr) return;
  Unit* unit = GetWorld().Instantiate(*prefab);
  if (unit == nullptr) return;
  unit->GetSceneObject().SetName(prefab->GetSceneObject().Name());
  unit->SetPrefab(prefab);
  auto completion = std::make_shared<ActorOutOfCombatEffectCompletion>();
  // shared_from_this requires the activation to be owned by a shared pointer already; one built on
  // the stack would throw here.
  completion->SetAbilityActivationContext(activationContext.shared_from_this());
  completion->SetEffect(this);
  completion->SetActor(unit);
  // The unit joins the zone last, so whatever this call sets off finds its name, prefab and
  // completion in place.
  zone->AddActor(unit);
}

void UnitCreationEffect::Accept(IFoundationVisitor* visitor) {
  if (visitor != nullptr) visitor->Visit(*this);
}

}  // namespace velmorra

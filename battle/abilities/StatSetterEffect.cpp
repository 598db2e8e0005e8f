/*
 * Writes a computed number into one of the owner's stats. Perform does the checks and the write,
 * and takes the number from the virtual GetStatValue, so a new kind of setter only has to override
 * that method. The context's targets serve as input for the value.
 */
#include "battle/abilities/StatSetterEffect.h"

#include "battle/abilities/AbilityActivationContext.h"
#include "battle/abilities/AbilityEffectContext.h"
#include "battle/model/CombatActor.h"
#include "battle/model/CombatStat.h"
#include "battle/model/ICombatZone.h"
#include "engine/core/FieldCodecs.h"
#include "foundation/LinearAttribute.h"

#include <cmath>

namespace velmorra {

static engine::Registration<StatSetterEffect> registration("StatSetterEffect");
static engine::Registration<BlockDistanceSetterEffect> blockDistanceRegistration("BlockDistanceSetterEffect");

void StatSetterEffect::Reflect(engine::TypeBuilder<StatSetterEffect>& type) {
  type.Base<AbilityEffect>().Field("statName", &StatSetterEffect::statName);
}

void StatSetterEffect::Perform(AbilityEffectContext& context, AbilityActivationContext& activationContext) {
  CombatActor* owner = GetOwnerCombatActor(activationContext);
  if (context.FirstTarget() == nullptr || owner == nullptr) return;
  // Owner, first target and stat are all resolved before anything is written. If one is missing,
  // the stat keeps its amount and no completion is reported.
  CombatStat* stat = owner->GetStat(statName);
  if (stat == nullptr) return;
  // The owner's stat gets the value, not the targets'; contributions to the old value go.
  stat->SetAmount(FloatLinearAttribute(GetStatValue(context, activationContext)));
  activationContext.SetEffectCompleted(this);
}

float StatSetterEffect::GetStatValue(AbilityEffectContext&, AbilityActivationContext&) { return 0; }

void BlockDistanceSetterEffect::Reflect(engine::TypeBuilder<BlockDistanceSetterEffect>& type) {
  type.Base<StatSetterEffect>();
}

float BlockDistanceSetterEffect::GetStatValue(AbilityEffectContext& context, AbilityActivationContext& activationContext) {
  CombatActor* owner = GetOwnerCombatActor(activationContext);
  CombatActor* target = context.FirstTarget();
  if (owner == nullptr || target == nullptr) return 0;
  // A floor is only meaningful inside a zone.
  ICombatZone* ownerZone = owner->Zone();
  if (ownerZone == nullptr || target->Zone() == nullptr) return 0;
  // The absolute difference ignores direction: an owner on floor 1 and a target on floor 4 give 3,
  // and so does the reverse.
  return static_cast<float>(std::abs(ownerZone->FloorIndex() - target->FloorIndex()));
}

}  // namespace velmorra

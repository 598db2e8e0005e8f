#include "battle/modifiers/DamageOverTimeModifier.h"

#include "battle/model/CombatActor.h"
#include "battle/model/CombatStat.h"
#include "foundation/LinearAttribute.h"

#include "engine/core/FieldCodecs.h"

namespace velmorra {

static engine::Registration<DamageOverTimeModifier> registration("DamageOverTimeModifier");
static const bool categoryNames = engine::RegisterEnumNames<DamageOverTimeModifier::DamageCateogry>(
    {{"Damage", DamageOverTimeModifier::DamageCateogry::Damage}, {"Healing", DamageOverTimeModifier::DamageCateogry::Healing}});

void DamageOverTimeModifier::Reflect(engine::TypeBuilder<DamageOverTimeModifier>& type) {
  type.Base<TimedModifier>()
      .Field("totalAmount", &DamageOverTimeModifier::amount)
      .Field("ownerBasedAmountStats", &DamageOverTimeModifier::ownerBasedAmountStats)
      .Field("targetBasedAmountStats", &DamageOverTimeModifier::targetBasedAmountStats)
      .Field("damageCategory", &DamageOverTimeModifier::damageCategory);
}

float DamageOverTimeModifier::GetDamagePerSecond(Actor* owner, Actor* target, const FloatLinearAttribute& durationAttribute) const {
  const float total = GetActualAmount(owner, target);
  const float seconds = durationAttribute.CompositeValue();
  return seconds > 0 ? total / seconds : total;
}

CombatActor* DamageOverTimeModifierContext::GetOwnerCombatActor() const {
  Actor* owner = Owner();
  if (owner == nullptr) return nullptr;
  if (CombatActor* kept = ownerCombatActor.Get(); kept != nullptr && static_cast<Actor*>(kept) == owner) return kept;
  CombatActor* combatActor = dynamic_cast<CombatActor*>(owner);
  ownerCombatActor = combatActor;
  return combatActor;
}

void DamageOverTimeModifierContext::UpdateModification(Actor* runner, float elapsedDeltaTime) {
  // A tick may defeat the target, whose dismissal drops this context: it is kept alive to
  // the end of the call.
  const std::shared_ptr<Context> self = weak_from_this().lock();
  TimedModifierContext::UpdateModification(runner, elapsedDeltaTime);
  // The timed update ignored a negative (or NaN) delta; the tick does too.
  if (!(elapsedDeltaTime >= 0) || !IsValid()) return;
  DamageOverTimeModifier* modifier = TypedModifier();
  if (modifier == nullptr) return;
  switch (modifier->DamageCategory()) {
    case DamageOverTimeModifier::DamageCateogry::Damage:
      DamageOverTime(elapsedDeltaTime);
      break;
    case DamageOverTimeModifier::DamageCateogry::Healing:
      HealingOverTime(elapsedDeltaTime);
      break;
  }
}

template <typename Use>
void DamageOverTimeModifierContext::WithTickAmount(float elapsedDeltaTime, Use&& use) {
  DamageOverTimeModifier* modifier = TypedModifier();
  if (modifier == nullptr) return;
  // The kept storage serves one tick at a time, only while nobody listens to it, and only
  // in a context kept alive to the end of the tick.
  const std::shared_ptr<Context> self = weak_from_this().lock();
  if (self == nullptr || ticking || tick.DidUpdate.HasHandlers()) {
    FloatLinearAttribute amount(damageTemplate);
    amount.SetBaseValue(modifier->GetDamagePerSecond(Owner(), Target(), duration) * elapsedDeltaTime);
    use(amount);
    return;
  }
  struct Holding {
    bool& ticking;
    explicit Holding(bool& flag) : ticking(flag) { ticking = true; }
    ~Holding() { ticking = false; }
  } holding(ticking);
  tick = damageTemplate;
  // Recomputed every tick: the stats may have changed since the last one.
  tick.SetBaseValue(modifier->GetDamagePerSecond(Owner(), Target(), duration) * elapsedDeltaTime);
  use(tick);
}

void DamageOverTimeModifierContext::DamageOverTime(float elapsedDeltaTime) {
  CombatActor* owner = GetOwnerCombatActor();
  if (owner == nullptr) return;
  WithTickAmount(elapsedDeltaTime, [&](FloatLinearAttribute& damage) { owner->DealDamage(Target(), damage, this); });
}

void DamageOverTimeModifierContext::HealingOverTime(float elapsedDeltaTime) {
  CombatActor* owner = GetOwnerCombatActor();
  if (owner == nullptr) return;
  WithTickAmount(elapsedDeltaTime, [&](FloatLinearAttribute& healing) { owner->ApplyHealing(Target(), healing); });
}

void DamageOverTimeModifierContext::SetEffectivenessFactor(std::string_view name, float factor) {
  if (name.empty()) return;
  damageTemplate.SetFactor(name, factor);
}

}  // namespace velmorra

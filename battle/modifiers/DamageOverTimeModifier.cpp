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

CombatActor* DamageOverTimeModifierContext::GetOwnerCombatActor() const { return dynamic_cast<CombatActor*>(Owner()); }

auto DamageOverTimeModifierContext::CategoryHandlers() -> const std::map<DamageOverTimeModifier::DamageCateogry, CategoryHandler>& {
  if (!categoryHandlers) {
    using Category = DamageOverTimeModifier::DamageCateogry;
    categoryHandlers.emplace();
    (*categoryHandlers)[Category::Damage] = &DamageOverTimeModifierContext::DamageOverTime;
    (*categoryHandlers)[Category::Healing] = &DamageOverTimeModifierContext::HealingOverTime;
  }
  return *categoryHandlers;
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
  const auto& handlers = CategoryHandlers();
  auto handler = handlers.find(modifier->DamageCategory());
  if (handler != handlers.end()) (this->*(handler->second))(elapsedDeltaTime);
}

std::optional<FloatLinearAttribute> DamageOverTimeModifierContext::TickAmount(float elapsedDeltaTime) const {
  DamageOverTimeModifier* modifier = TypedModifier();
  if (modifier == nullptr) return std::nullopt;
  // Recomputed every tick: the stats may have changed since the last one.
  FloatLinearAttribute amount(damageTemplate);
  amount.SetBaseValue(modifier->GetDamagePerSecond(Owner(), Target(), duration) * elapsedDeltaTime);
  return amount;
}

void DamageOverTimeModifierContext::DamageOverTime(float elapsedDeltaTime) {
  CombatActor* owner = GetOwnerCombatActor();
  if (owner == nullptr) return;
  std::optional<FloatLinearAttribute> damage = TickAmount(elapsedDeltaTime);
  if (damage) owner->DealDamage(Target(), *damage, this);
}

void DamageOverTimeModifierContext::HealingOverTime(float elapsedDeltaTime) {
  CombatActor* owner = GetOwnerCombatActor();
  if (owner == nullptr) return;
  std::optional<FloatLinearAttribute> healing = TickAmount(elapsedDeltaTime);
  if (healing) owner->ApplyHealing(Target(), *healing);
}

void DamageOverTimeModifierContext::SetEffectivenessFactor(std::string_view name, float factor) {
  if (name.empty()) return;
  damageTemplate.SetFactor(name, factor);
}

}  // namespace velmorra

#include "battle/modifiers/LifestealModifier.h"

#include "battle/model/CombatActor.h"
#include "foundation/LinearAttribute.h"

#include "engine/core/FieldCodecs.h"

namespace velmorra {

static engine::Registration<LifestealModifier> registration("LifestealModifier");

void LifestealModifier::Reflect(engine::TypeBuilder<LifestealModifier>& type) {
  type.Base<Modifier>()
      .Field("enemyRequiredTrait", &LifestealModifier::enemyRequiredTrait)
      .Field("percentageStolen", &LifestealModifier::percentageStolen);
}

std::shared_ptr<ModifierContext> LifestealModifier::CreateContext() {
  auto context = std::make_shared<LifestealModifierContext>();
  context->SetModifier(this);
  return context;
}

velmorra::LifestealModifier* LifestealModifierContext::LifestealModifier() const {
  return dynamic_cast<velmorra::LifestealModifier*>(Modifier());
}

void LifestealModifierContext::BeginModification(Actor* runner) {
  ModifierContext::BeginModification(runner);
  auto* combatRunner = dynamic_cast<CombatActor*>(runner);
  if (combatRunner == nullptr) return;
  combatRunner->DidDealDamage.Add(this, &LifestealModifierContext::RunnerDidDealDamage);
  listened = combatRunner;
}

void LifestealModifierContext::EndModification(Actor* runner) {
  ModifierContext::EndModification(runner);
  StopListening();
}

void LifestealModifierContext::CancelModification(Actor* runner) {
  ModifierContext::CancelModification(runner);
  StopListening();
}

void LifestealModifierContext::StopListening() {
  if (CombatActor* runner = listened.Get()) runner->DidDealDamage.Remove(this, &LifestealModifierContext::RunnerDidDealDamage);
  listened = nullptr;
}

void LifestealModifierContext::RunnerDidDealDamage(CombatActor& runner, CombatActor& target, FloatLinearAttribute& damage) {
  velmorra::LifestealModifier* modifier = LifestealModifier();
  if (modifier == nullptr || !target.HasTrait(modifier->EnemyRequiredTrait())) return;
  // The whole hit counts, not only the toughness the target still had.
  FloatLinearAttribute healing(damage.CompositeValue());
  healing.SetFactor(PercentageFactorName, modifier->PercentageStolen() * 0.01f);
  runner.Heal(healing);
}

}  // namespace velmorra

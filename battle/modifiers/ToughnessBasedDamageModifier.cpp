#include "battle/modifiers/ToughnessBasedDamageModifier.h"

#include "battle/model/CombatActor.h"
#include "foundation/LinearAttribute.h"

#include "engine/core/FieldCodecs.h"

namespace velmorra {

static engine::Registration<ToughnessBasedDamageModifier> registration("ToughnessBasedDamageModifier");

void ToughnessBasedDamageModifier::Reflect(engine::TypeBuilder<ToughnessBasedDamageModifier>& type) {
  type.Base<Modifier>()
      .Field("targetRequiredTrait", &ToughnessBasedDamageModifier::targetRequiredTrait)
      .Field("usesTargetToughness", &ToughnessBasedDamageModifier::usesTargetToughness)
      .Field("basedOnMissingToughness", &ToughnessBasedDamageModifier::basedOnMissingToughness)
      .Field("bonusDamagePercentage", &ToughnessBasedDamageModifier::bonusDamagePercentage);
}

std::shared_ptr<ModifierContext> ToughnessBasedDamageModifier::CreateContext() {
  auto context = std::make_shared<ToughnessBasedDamageModifierContext>();
  context->SetModifier(this);
  return context;
}

velmorra::ToughnessBasedDamageModifier* ToughnessBasedDamageModifierContext::ToughnessBasedDamageModifier() const {
  return dynamic_cast<velmorra::ToughnessBasedDamageModifier*>(Modifier());
}

void ToughnessBasedDamageModifierContext::BeginModification(Actor* runner) {
  ModifierContext::BeginModification(runner);
  auto* combatRunner = dynamic_cast<CombatActor*>(runner);
  if (combatRunner == nullptr) return;
  combatRunner->WillDealDamage.Add(this, &ToughnessBasedDamageModifierContext::RunnerWillDealDamage);
  listened = combatRunner;
}

void ToughnessBasedDamageModifierContext::EndModification(Actor* runner) {
  ModifierContext::EndModification(runner);
  StopListening();
}

void ToughnessBasedDamageModifierContext::CancelModification(Actor* runner) {
  ModifierContext::CancelModification(runner);
  StopListening();
}

void ToughnessBasedDamageModifierContext::StopListening() {
  if (CombatActor* runner = listened.Get()) {
    runner->WillDealDamage.Remove(this, &ToughnessBasedDamageModifierContext::RunnerWillDealDamage);
  }
  listened = nullptr;
}

void ToughnessBasedDamageModifierContext::RunnerWillDealDamage(CombatActor& runner, CombatActor& target, FloatLinearAttribute& damage) {
  velmorra::ToughnessBasedDamageModifier* modifier = ToughnessBasedDamageModifier();
  if (modifier == nullptr || !target.HasTrait(modifier->TargetRequiredTrait())) return;
  const CombatActor& measured = modifier->UsesTargetToughness() ? target : runner;
  const float toughness = modifier->BasedOnMissingToughness() ? measured.Toughness() - measured.CurrentToughness()
                                                              : measured.CurrentToughness();
  damage.SetOffset(modifier->Name(), toughness * modifier->BonusDamagePercentage() * 0.01f);
}

}  // namespace velmorra

#include "battle/modifiers/LevelUpCostModifier.h"

#include "battle/model/Actor.h"
#include "foundation/LinearAttribute.h"

#include "engine/core/FieldCodecs.h"

namespace velmorra {

static engine::Registration<LevelUpCostModifier> registration("LevelUpCostModifier");

void LevelUpCostModifier::Reflect(engine::TypeBuilder<LevelUpCostModifier>& type) {
  type.Base<Modifier>().Field("costFactor", &LevelUpCostModifier::costFactor);
}

std::shared_ptr<ModifierContext> LevelUpCostModifier::CreateContext() {
  auto context = std::make_shared<LevelUpCostModifierContext>();
  context->SetModifier(this);
  return context;
}

velmorra::LevelUpCostModifier* LevelUpCostModifierContext::LevelUpCostModifier() const {
  return dynamic_cast<velmorra::LevelUpCostModifier*>(Modifier());
}

void LevelUpCostModifierContext::BeginModification(Actor* runner) {
  ModifierContext::BeginModification(runner);
  if (runner == nullptr) return;
  runner->WillComputeLevelUpCost.Add(this, &LevelUpCostModifierContext::RunnerWillComputeLevelUpCost);
  listened = runner;
}

void LevelUpCostModifierContext::EndModification(Actor* runner) {
  ModifierContext::EndModification(runner);
  StopListening();
}

void LevelUpCostModifierContext::CancelModification(Actor* runner) {
  ModifierContext::CancelModification(runner);
  StopListening();
}

void LevelUpCostModifierContext::StopListening() {
  if (Actor* runner = listened.Get()) {
    runner->WillComputeLevelUpCost.Remove(this, &LevelUpCostModifierContext::RunnerWillComputeLevelUpCost);
  }
  listened = nullptr;
}

void LevelUpCostModifierContext::RunnerWillComputeLevelUpCost(Actor& /*runner*/, FloatLinearAttribute& cost) {
  velmorra::LevelUpCostModifier* modifier = LevelUpCostModifier();
  if (modifier == nullptr) return;
  cost.SetFactor(modifier->Name(), modifier->CostFactor());
}

}  // namespace velmorra

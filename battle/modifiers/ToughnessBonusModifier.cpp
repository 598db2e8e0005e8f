#include "battle/modifiers/ToughnessBonusModifier.h"

#include "battle/model/CombatActor.h"

#include "engine/core/FieldCodecs.h"

namespace velmorra {

static engine::Registration<ToughnessBonusModifier> registration("ToughnessBonusModifier");

void ToughnessBonusModifier::Reflect(engine::TypeBuilder<ToughnessBonusModifier>& type) {
  type.Base<Modifier>().Field("bonus", &ToughnessBonusModifier::bonus);
}

std::shared_ptr<ModifierContext> ToughnessBonusModifier::CreateContext() {
  auto context = std::make_shared<ToughnessBonusModifierContext>();
  context->SetModifier(this);
  return context;
}

velmorra::ToughnessBonusModifier* ToughnessBonusModifierContext::ToughnessBonusModifier() const {
  return dynamic_cast<velmorra::ToughnessBonusModifier*>(Modifier());
}

void ToughnessBonusModifierContext::BeginModification(Actor* runner) {
  ModifierContext::BeginModification(runner);
  auto* combatRunner = dynamic_cast<CombatActor*>(runner);
  velmorra::ToughnessBonusModifier* modifier = ToughnessBonusModifier();
  if (combatRunner == nullptr || modifier == nullptr) return;
  // AddToughness ignores 0 or less, so only a positive bonus is ever taken back.
  if (modifier->Bonus() > 0) added = modifier->Bonus();
  combatRunner->AddToughness(modifier->Bonus());
}

void ToughnessBonusModifierContext::EndModification(Actor* runner) {
  ModifierContext::EndModification(runner);
  RemoveBonus(runner);
}

void ToughnessBonusModifierContext::CancelModification(Actor* runner) {
  ModifierContext::CancelModification(runner);
  RemoveBonus(runner);
}

void ToughnessBonusModifierContext::RemoveBonus(Actor* runner) {
  if (removed) return;
  removed = true;
  if (auto* combatRunner = dynamic_cast<CombatActor*>(runner)) combatRunner->RemoveToughness(added);
}

}  // namespace velmorra

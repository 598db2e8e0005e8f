/*
 * Adds a bonus to a combat runner's toughness and remembers the amount in the context, so taking
 * it back needs neither the modifier nor its current setting.
 */
#include "battle/modifiers/ToughnessBonusModifier.h"

#include "battle/model/CombatActor.h"

#include "engine/core/FieldCodecs.h"

namespace velmorra {

static engine::Registration<ToughnessBonusModifier> registration("ToughnessBonusModifier");

void ToughnessBonusModifier::Reflect(engine::TypeBuilder<ToughnessBonusModifier>& type) {
  type.Base<Modifier>().Field("bonus", &ToughnessBonusModifier::bonus);
}

void ToughnessBonusModifierContext::Apply(Actor* runner) {
  auto* combatRunner = dynamic_cast<CombatActor*>(runner);
  ToughnessBonusModifier* modifier = TypedModifier();
  if (combatRunner == nullptr || modifier == nullptr) return;
  // AddToughness ignores 0 or less, so only a positive bonus is ever taken back.
  if (modifier->Bonus() > 0) added = modifier->Bonus();
  combatRunner->AddToughness(modifier->Bonus());
}

void ToughnessBonusModifierContext::TakeBack(Actor* runner) {
  // If 50 was added and the modifier is later set to 80, 50 is still what goes back.
  if (auto* combatRunner = dynamic_cast<CombatActor*>(runner)) combatRunner->RemoveToughness(added);
}

}  // namespace velmorra

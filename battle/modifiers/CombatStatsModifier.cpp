#include "battle/modifiers/CombatStatsModifier.h"

#include "battle/model/CombatActor.h"

#include "engine/core/FieldCodecs.h"

namespace velmorra {

static engine::Registration<CombatStatsModifier> registration("CombatStatsModifier");

void CombatStatsModifier::Reflect(engine::TypeBuilder<CombatStatsModifier>& type) {
  type.Base<Modifier>().Field("config", &CombatStatsModifier::config);
}

void CombatStatsModifierContext::Apply(Actor* /*runner*/) {
  CombatStatsModifier* modifier = TypedModifier();
  if (modifier == nullptr || modifier->StatName().empty() || modifier->Amount() == 0) return;
  // The name is taken once: with stacking every call draws a new identifier, and the end
  // must clear the very offset written here.
  offset.Write(Target(), modifier->AttributeName(), modifier->StatName(), modifier->Amount());
}

void CombatStatsModifierContext::TakeBack(Actor* /*runner*/) {
  // Only what begin wrote is cleared, by the names taken then: a modifier destroyed in the
  // meantime must not leave its offset on the stat for the rest of the battle.
  offset.Clear(Target());
}

}  // namespace velmorra

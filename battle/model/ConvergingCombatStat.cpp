/*
 * Turns one of the actor's stats into a factor on the attribute, and writes nothing when the actor
 * has no stat of that name.
 */
#include "battle/model/ConvergingCombatStat.h"

#include "battle/model/Actor.h"

#include "engine/core/FieldCodecs.h"

namespace velmorra {

static engine::Registration<ConvergingCombatStat> registration("ConvergingCombatStat");

void ConvergingCombatStat::Reflect(engine::TypeBuilder<ConvergingCombatStat>& type) {
  type.Base<CombatStat>().Field("statName", &ConvergingCombatStat::statName);
}

void ConvergingCombatStat::Apply(Actor* actor, FloatLinearAttribute* attribute) {
  if (attribute == nullptr || actor == nullptr || statName.empty()) return;
  CombatStat* stat = actor->GetStat(statName);
  if (stat == nullptr) return;
  const float s = stat->Amount().CompositeValue();
  const float c = amount.CompositeValue();
  // s + c = 0 has no converging value; the attribute is left as it is.
  if (s + c == 0.0f) return;
  // With c = 100, s = 0 gives 1, s = 100 gives 0.5 and s = 300 gives 0.25.
  attribute->SetFactor(Name(), 1.0f - s / (s + c));
}

}  // namespace velmorra

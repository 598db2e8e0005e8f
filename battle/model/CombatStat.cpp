/*
 * Registers the plain stat with its serialized amount; its Apply leaves the attribute untouched,
 * so only overriding stats change a value.
 */
#include "battle/model/CombatStat.h"

#include "engine/core/FieldCodecs.h"

namespace velmorra {

static engine::Registration<CombatStat> registration("CombatStat");

void CombatStat::Reflect(engine::TypeBuilder<CombatStat>& type) {
  type.Base<engine::Component>().Field("amount", &CombatStat::amount);
}

void CombatStat::Apply(Actor* /*actor*/, FloatLinearAttribute* /*attribute*/) {}

}  // namespace velmorra

/*
 * Turns one of the actor's stats into a contribution to the attribute being built. Apply runs the
 * base class step first and then picks a handler by operator; both handlers take their number from
 * Share and differ only in whether they write it as an offset or a factor. When a guard in Share
 * fails, the handler writes nothing.
 */
#include "battle/model/PercentageCombatStat.h"

#include "battle/model/Actor.h"

#include "engine/core/FieldCodecs.h"

#include <map>

namespace velmorra {

static engine::Registration<PercentageCombatStat> registration("PercentageCombatStat");
// The bool exists only so that the call runs during static initialization.
static const bool operatorNames = engine::RegisterEnumNames<PercentageCombatStat::Operator>(
    {{"Offset", PercentageCombatStat::Operator::Offset}, {"Factor", PercentageCombatStat::Operator::Factor}});

void PercentageCombatStat::Reflect(engine::TypeBuilder<PercentageCombatStat>& type) {
  type.Base<CombatStat>().Field("statName", &PercentageCombatStat::statName).Field("applyOperator", &PercentageCombatStat::applyOperator);
}

void PercentageCombatStat::Apply(Actor* actor, FloatLinearAttribute* attribute) {
  CombatStat::Apply(actor, attribute);
  // One handler per operator; an operator value without a row (bad data) does nothing.
  using Handler = void (PercentageCombatStat::*)(Actor*, FloatLinearAttribute*);
  static const std::map<Operator, Handler> handlers = {
      {Operator::Offset, &PercentageCombatStat::ApplyOffset},
      {Operator::Factor, &PercentageCombatStat::ApplyFactor},
  };
  auto it = handlers.find(applyOperator);
  if (it != handlers.end()) (this->*(it->second))(actor, attribute);
}

std::optional<float> PercentageCombatStat::Share(Actor* actor, FloatLinearAttribute* attribute) {
  if (attribute == nullptr || actor == nullptr || statName.empty()) return std::nullopt;
  CombatStat* stat = actor->GetStat(statName);
  if (stat == nullptr) return std::nullopt;
  // A stat of 200 with an amount of 0.25 gives 50. A result of 0 is still a value and gets
  // written; only nullopt suppresses the write.
  return stat->Amount().CompositeValue() * amount.CompositeValue();
}

void PercentageCombatStat::ApplyOffset(Actor* actor, FloatLinearAttribute* attribute) {
  if (auto share = Share(actor, attribute)) attribute->SetOffset(Name(), *share);
}

void PercentageCombatStat::ApplyFactor(Actor* actor, FloatLinearAttribute* attribute) {
  if (auto share = Share(actor, attribute)) attribute->SetFactor(Name(), *share);
}

}  // namespace velmorra

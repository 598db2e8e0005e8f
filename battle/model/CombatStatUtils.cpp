#include "battle/model/CombatStatUtils.h"

#include "battle/model/CombatStat.h"

namespace velmorra {

void CombatStatUtils::SetupAttribute(FloatLinearAttribute* attribute, Actor* actor,
                                     const std::vector<engine::Ref<CombatStat>>* stats) {
  if (attribute == nullptr || actor == nullptr || stats == nullptr) return;
  for (const auto& stat : *stats) SetupAttribute(attribute, actor, stat.Get());
}

void CombatStatUtils::SetupAttribute(FloatLinearAttribute* attribute, Actor* actor, CombatStat* stat) {
  if (attribute == nullptr || actor == nullptr || stat == nullptr) return;
  stat->Apply(actor, attribute);
}

}  // namespace velmorra

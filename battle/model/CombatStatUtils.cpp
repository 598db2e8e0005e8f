#include "battle/model/CombatStatUtils.h"

#include "battle/model/CombatStat.h"
#include "foundation/LinearAttribute.h"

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

float CombatStatUtils::OwnerAndTargetValue(float baseValue, Actor* owner, const std::vector<engine::Ref<CombatStat>>& ownerStats,
                                           Actor* target, const std::vector<engine::Ref<CombatStat>>& targetStats) {
  // Without a stat to apply the value is the base as it stands (the common case of the
  // ticks over time, asked on every frame).
  const bool ownerApplies = owner != nullptr && !ownerStats.empty();
  const bool targetApplies = target != nullptr && !targetStats.empty();
  if (!ownerApplies && !targetApplies) return baseValue;
  FloatLinearAttribute attribute(baseValue);
  SetupAttribute(&attribute, owner, &ownerStats);
  SetupAttribute(&attribute, target, &targetStats);
  return attribute.CompositeValue();
}

}  // namespace velmorra

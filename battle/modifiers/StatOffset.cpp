/*
 * Writes a named offset on a target's stat and later zeroes it, finding the stat by name each time
 * instead of keeping a pointer.
 */
#include "battle/modifiers/StatOffset.h"

#include "battle/model/CombatActor.h"
#include "battle/model/CombatStat.h"

namespace velmorra {

CombatStat* StatOffset::FindStat(CombatActor* target, const std::string& statName) {
  return target != nullptr ? target->GetStat(statName) : nullptr;
}

void StatOffset::Write(CombatActor* target, std::string attribute, std::string stat, float amount) {
  attributeName = std::move(attribute);
  statName = std::move(stat);
  if (CombatStat* written = FindStat(target, statName)) written->Amount().SetOffset(attributeName, amount);
}

// The target is not remembered, so the caller must pass the one given to Write.
void StatOffset::Clear(CombatActor* target) const {
  // An empty attribute name stands for nothing written yet.
  if (attributeName.empty()) return;
  if (CombatStat* written = FindStat(target, statName)) written->Amount().SetOffset(attributeName, 0);
}

}  // namespace velmorra

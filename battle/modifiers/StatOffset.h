#pragma once
/// The offset a stat modifier's context wrote on one stat of its target, remembered by the
/// names it was written under, so that the context can take back exactly that offset even
/// when its modifier was changed or destroyed in the meantime.

#include "battle/fwd.h"

#include <string>

namespace velmorra {

/// One written stat offset.
class StatOffset {
 public:
  /// The target's stat of that name, or null (no target, no such stat).
  static CombatStat* FindStat(CombatActor* target, const std::string& statName);

  /// Remembers the names, then writes `amount` under `attributeName` on the target's stat
  /// `statName` when it has one.
  void Write(CombatActor* target, std::string attributeName, std::string statName, float amount);
  /// Sets the written offset back to 0; nothing when nothing was written. Clearing twice is
  /// harmless.
  void Clear(CombatActor* target) const;

  /// The name the offset was written under; empty before Write.
  const std::string& AttributeName() const { return attributeName; }

 private:
  std::string attributeName;
  std::string statName;
};

}  // namespace velmorra

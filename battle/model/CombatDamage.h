#pragma once
/// The designers' description of one hit or one heal: a base amount plus formula stats that
/// adjust it by the stats of the dealer and of the receiver.

#include "battle/fwd.h"

#include "engine/core/Component.h"

#include <vector>

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace velmorra {

class FloatLinearAttribute;

/// A damage or healing packet.
class CombatDamage : public engine::Component {
 public:
  /// The base amount.
  float Amount() const { return amount; }
  /// Configures the base amount.
  void SetAmount(float value) { amount = value; }
  /// Formula stats applied with the owner.
  const std::vector<engine::Ref<CombatStat>>& OwnerBasedStats() const { return ownerBasedStats; }
  /// Configures the owner-based stats.
  void SetOwnerBasedStats(std::vector<engine::Ref<CombatStat>> value) { ownerBasedStats = std::move(value); }
  /// Formula stats applied with the target.
  const std::vector<engine::Ref<CombatStat>>& TargetBasedStats() const { return targetBasedStats; }
  /// Configures the target-based stats.
  void SetTargetBasedStats(std::vector<engine::Ref<CombatStat>> value) { targetBasedStats = std::move(value); }

  /// One hit from `owner` on `target`; `context` is the source handed to the damage events.
  virtual void ApplyDamage(CombatActor* owner, CombatActor* target, Context* context);
  /// One heal from `owner` on `target`; the stat lists are not applied to healing.
  virtual void ApplyHealing(CombatActor* owner, CombatActor* target, Context* context);

  /// Both present and the target in combat.
  bool CanBeApplied(CombatActor* owner, CombatActor* target) const;
  /// The owner-based stats with the owner, then the target-based stats with the target.
  void SetupAttribute(FloatLinearAttribute& damage, Actor* owner, Actor* target) const;

  /// Registers the serialized fields ("amount", "ownerBasedStats", "targetBasedStats").
  static void Reflect(engine::TypeBuilder<CombatDamage>& type);

 protected:
  float amount = 0;
  std::vector<engine::Ref<CombatStat>> ownerBasedStats;
  std::vector<engine::Ref<CombatStat>> targetBasedStats;
};

}  // namespace velmorra

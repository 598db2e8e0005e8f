#pragma once
/// A damage packet with an over-time part: after the instant hit or heal, a modifier context
/// is attached to the target, which then deals or heals over time.

#include "battle/model/CombatDamage.h"

namespace velmorra {

/// Instant part, then one new context of `modifier` on the target per application.
class CombatDamageOverTime : public CombatDamage {
 public:
  /// The damage-over-time modifier attached after the instant part, or null.
  DamageOverTimeModifier* Modifier() const;
  /// Configures the modifier.
  void SetModifier(DamageOverTimeModifier* value);

  /// The instant damage, then the over-time portion.
  void ApplyDamage(CombatActor* owner, CombatActor* target, Context* context) override;
  /// The instant healing, then the over-time portion.
  void ApplyHealing(CombatActor* owner, CombatActor* target, Context* context) override;
  /// Attaches a new context of the modifier to a target still in combat.
  void ApplyOverTimePortion(CombatActor* owner, CombatActor* target);

  /// Registers the serialized fields ("modifier").
  static void Reflect(engine::TypeBuilder<CombatDamageOverTime>& type);

 private:
  engine::Ref<DamageOverTimeModifier> modifier;
};

}  // namespace velmorra

#pragma once
/// Damage or healing spread over a duration: every frame its context deals (or heals) the
/// per-second share of a total, from the owner to the target, through the ordinary damage
/// path, so damage modifiers, shields and lifesteal act on every tick.

#include "battle/modifiers/TimedAmountModifier.h"
#include "battle/modifiers/TypedModifierContext.h"

#include <cstdint>
#include <vector>

namespace velmorra {

/// A timed modifier that ticks; negative whatever its category.
class DamageOverTimeModifier : public TimedAmountModifier<DamageOverTimeModifierContext> {
 public:
  /// Whether the ticks damage or heal (the enumeration's name is spelled so in the data).
  enum class DamageCateogry : std::int32_t { Damage = 0, Healing = 1 };

  /// The total dealt over the duration, before stats.
  float TotalAmount() const { return amount; }
  /// Configures the total.
  void SetTotalAmount(float value) { amount = value; }
  /// Damage or healing.
  DamageCateogry DamageCategory() const { return damageCategory; }
  /// Configures the category.
  void SetDamageCategory(DamageCateogry value) { damageCategory = value; }

  /// The folded total divided by the duration's composite value; the whole total per
  /// second when the duration is 0 or less.
  float GetDamagePerSecond(Actor* owner, Actor* target, const FloatLinearAttribute& durationAttribute) const;

  /// Always negative.
  bool IsNegative() const override { return true; }

  /// Registers the serialized fields ("totalAmount", "ownerBasedAmountStats",
  /// "targetBasedAmountStats", "damageCategory").
  static void Reflect(engine::TypeBuilder<DamageOverTimeModifier>& type);

 private:
  DamageCateogry damageCategory = DamageCateogry::Damage;
};

/// Ticks every frame while it is valid; effectiveness factors scale the ticks, not the
/// duration.
class DamageOverTimeModifierContext : public TypedModifierContext<DamageOverTimeModifier, TimedModifierContext> {
 public:
  /// The attribute every tick is copied from (base 0, with the effectiveness factors).
  const FloatLinearAttribute& DamageTemplate() const { return damageTemplate; }
  /// The owner as a combat actor, or null.
  CombatActor* GetOwnerCombatActor() const;

  /// The timed update, then, while still valid, one tick with the whole frame delta.
  void UpdateModification(Actor* runner, float elapsedDeltaTime) override;
  /// Sets the named factor on the damage template (ignored for an empty name).
  void SetEffectivenessFactor(std::string_view name, float factor) override;

  /// One tick of damage from the owner to the target.
  void DamageOverTime(float elapsedDeltaTime);
  /// One tick of healing from the owner on the target.
  void HealingOverTime(float elapsedDeltaTime);

 private:
  /// The tick's amount, made afresh from the template in storage reused from tick to tick
  /// (a fresh attribute while that storage is still in use by an outer tick), or null
  /// without a modifier. `use` runs with it.
  template <typename Use>
  void WithTickAmount(float elapsedDeltaTime, Use&& use);

  FloatLinearAttribute damageTemplate;
  // The last tick's amount; `ticking` while a tick holds it.
  FloatLinearAttribute tick;
  bool ticking = false;
  // The owner as a combat actor, cast once.
  mutable engine::Ref<CombatActor> ownerCombatActor;
};

}  // namespace velmorra

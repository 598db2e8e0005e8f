#pragma once
/// A shield: for a while, it absorbs the damage its target takes until its amount is spent.
/// Several shields on one target each keep an offset of their own and act in the order they
/// began.

#include "battle/modifiers/TimedModifier.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velmorra {

class FloatLinearAttribute;

/// A timed shield whose amount is folded with the owner's and the target's stats.
class ShieldModifier : public TimedModifier {
 public:
  /// The damage absorbed before stats.
  float Amount() const { return amount; }
  /// Configures the amount.
  void SetAmount(float value) { amount = value; }
  /// Formula stats applied to the amount with the owner.
  const std::vector<engine::Ref<CombatStat>>& OwnerBasedAmountStats() const { return ownerBasedAmountStats; }
  /// Configures them.
  void SetOwnerBasedAmountStats(std::vector<engine::Ref<CombatStat>> value) { ownerBasedAmountStats = std::move(value); }
  /// Formula stats applied to the amount with the target.
  const std::vector<engine::Ref<CombatStat>>& TargetBasedAmountStats() const { return targetBasedAmountStats; }
  /// Configures them.
  void SetTargetBasedAmountStats(std::vector<engine::Ref<CombatStat>> value) { targetBasedAmountStats = std::move(value); }

  /// The amount folded with the owner's and the target's stats.
  float GetActualAmount(Actor* owner, Actor* target) const;
  /// A new shield context.
  std::shared_ptr<ModifierContext> CreateContext() override;

  /// Registers the serialized fields ("amount", "ownerBasedAmountStats", "targetBasedAmountStats").
  static void Reflect(engine::TypeBuilder<ShieldModifier>& type);

 private:
  float amount = 0;
  std::vector<engine::Ref<CombatStat>> ownerBasedAmountStats;
  std::vector<engine::Ref<CombatStat>> targetBasedAmountStats;
};

/// Absorbs incoming damage through a negative offset until its amount is spent; a spent
/// shield counts as expired.
class ShieldModifierContext : public TimedModifierContext {
 public:
  /// The prefix of every shield's offset on a damage attribute.
  static constexpr const char* DamageOffsetName = "ShieldPrevented";

  /// A fresh shield with its own identity number.
  ShieldModifierContext();

  /// The modifier as a shield, or null.
  velmorra::ShieldModifier* ShieldModifier() const;
  /// What is left to absorb.
  float RemainingAmount() const { return remainingAmount; }
  /// The offset name on the damage: the prefix followed by the identity number.
  const std::string& OffsetName() const { return offsetName; }

  /// The timed expiry, or nothing left to absorb.
  bool IsExpired() const override;
  /// The timed begin, the amount, and listening to the target's incoming damage.
  void BeginModification(Actor* runner) override;
  /// Stops listening, then ends.
  void EndModification(Actor* runner) override;
  /// Stops listening, then cancels.
  void CancelModification(Actor* runner) override;

  /// Absorbs what it can of an incoming hit.
  void TargetWillTakeDamage(CombatActor& target, FloatLinearAttribute& damage);

 private:
  void BeginListeningToTargetEvents();
  void EndListeningToTargetEvents();

  float remainingAmount = 0;
  std::string offsetName;
  engine::Ref<CombatActor> listened;
};

}  // namespace velmorra

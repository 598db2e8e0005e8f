#pragma once
/// A shield: for a while, it absorbs the damage its target takes until its amount is spent.
/// Several shields on one target each keep an offset of their own and act in the order they
/// began.

#include "battle/modifiers/ActorEventModifierContext.h"
#include "battle/modifiers/TimedAmountModifier.h"

#include <string>

namespace velmorra {

/// A timed shield whose amount is folded with the owner's and the target's stats.
class ShieldModifier : public TimedAmountModifier<ShieldModifierContext> {
 public:
  /// The damage absorbed before stats.
  float Amount() const { return amount; }
  /// Configures the amount.
  void SetAmount(float value) { amount = value; }

  /// Registers the serialized fields ("amount", "ownerBasedAmountStats", "targetBasedAmountStats").
  static void Reflect(engine::TypeBuilder<ShieldModifier>& type);
};

/// Follows its target's WillTakeDamage and absorbs the hits through a negative offset until
/// its amount is spent; a spent shield counts as expired.
class ShieldModifierContext : public ActorEventModifierContext<ShieldModifier, &CombatActor::WillTakeDamage,
                                                               FollowedActor::Target, TimedModifierContext> {
 public:
  /// The prefix of every shield's offset on a damage attribute.
  static constexpr const char* DamageOffsetName = "ShieldPrevented";

  /// A fresh shield with its own identity number.
  ShieldModifierContext();

  /// What is left to absorb.
  float RemainingAmount() const { return remainingAmount; }
  /// The offset name on the damage: the prefix followed by the identity number.
  const std::string& OffsetName() const { return offsetName; }

  /// The timed expiry, or nothing left to absorb.
  bool IsExpired() const override;
  /// The timed begin and listening to the target, then the amount.
  void BeginModification(Actor* runner) override;

 protected:
  /// Absorbs what it can of an incoming hit.
  void ActorEventRaised(CombatActor& target, FloatLinearAttribute& damage) override;

 private:
  float remainingAmount = 0;
  std::string offsetName;
};

}  // namespace velmorra

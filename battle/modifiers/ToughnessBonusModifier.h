#pragma once
/// Raises its target's maximum and current toughness while it runs; the maximum goes back
/// down once when it stops.

#include "battle/modifiers/ModifierOf.h"
#include "battle/modifiers/ReversibleModifierContext.h"

namespace velmorra {

/// A toughness bonus.
class ToughnessBonusModifier : public ModifierOf<ToughnessBonusModifierContext> {
 public:
  /// The toughness added; 0 or less changes nothing.
  float Bonus() const { return bonus; }
  /// Configures the bonus.
  void SetBonus(float value) { bonus = value; }

  /// Negative for a negative bonus (which still changes nothing).
  bool IsNegative() const override { return bonus < 0; }

  /// Registers the serialized field ("bonus").
  static void Reflect(engine::TypeBuilder<ToughnessBonusModifier>& type);

 private:
  float bonus = 0;
};

/// Adds the bonus at begin and takes it away at the first of cancel and end.
class ToughnessBonusModifierContext : public ReversibleModifierContext<ToughnessBonusModifier> {
 protected:
  /// Adds the bonus to a combat runner.
  void Apply(Actor* runner) override;
  /// Takes from a combat runner what Apply added.
  void TakeBack(Actor* runner) override;

 private:
  float added = 0;
};

}  // namespace velmorra

#pragma once
/// Raises its target's maximum and current toughness while it runs; the maximum goes back
/// down once when it stops.

#include "battle/modifiers/Modifier.h"
#include "battle/modifiers/ModifierContext.h"

namespace velmorra {

/// A toughness bonus.
class ToughnessBonusModifier : public Modifier {
 public:
  /// The toughness added; 0 or less changes nothing.
  float Bonus() const { return bonus; }
  /// Configures the bonus.
  void SetBonus(float value) { bonus = value; }

  /// Negative for a negative bonus (which still changes nothing).
  bool IsNegative() const override { return bonus < 0; }
  /// A new context of this modifier.
  std::shared_ptr<ModifierContext> CreateContext() override;

  /// Registers the serialized field ("bonus").
  static void Reflect(engine::TypeBuilder<ToughnessBonusModifier>& type);

 private:
  float bonus = 0;
};

/// Adds the bonus at begin and takes it away at the first of cancel and end.
class ToughnessBonusModifierContext : public ModifierContext {
 public:
  /// The modifier as a toughness bonus, or null.
  velmorra::ToughnessBonusModifier* ToughnessBonusModifier() const;

  /// Begins and adds the bonus to a combat runner.
  void BeginModification(Actor* runner) override;
  /// Ends and takes the bonus away, unless a cancel did already.
  void EndModification(Actor* runner) override;
  /// Cancels and takes the bonus away.
  void CancelModification(Actor* runner) override;

 private:
  void RemoveBonus(Actor* runner);

  // What begin added, so that the end takes away exactly that even when the modifier's
  // bonus was changed or the modifier destroyed meanwhile.
  float added = 0;
  bool removed = false;
};

}  // namespace velmorra

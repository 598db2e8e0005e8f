#pragma once
/// A modifier that scales the duration of timed contexts added to its runner after it began,
/// by a factor under its own object name.

#include "battle/modifiers/ActorEventModifierContext.h"
#include "battle/modifiers/ModifierOf.h"

namespace velmorra {

/// Scales later timed contexts of positive and/or negative modifiers.
class DurationModifier : public ModifierOf<DurationModifierContext> {
 public:
  /// The factor written on the scaled durations.
  float ScaleFactor() const { return scaleFactor; }
  /// Configures the factor.
  void SetScaleFactor(float value) { scaleFactor = value; }
  /// Whether contexts of modifiers that are not negative are scaled.
  bool AffectsPositiveModifiers() const { return affectsPositiveModifiers; }
  /// Configures it.
  void SetAffectsPositiveModifiers(bool value) { affectsPositiveModifiers = value; }
  /// Whether contexts of negative modifiers are scaled.
  bool AffectsNegativeModifiers() const { return affectsNegativeModifiers; }
  /// Configures it.
  void SetAffectsNegativeModifiers(bool value) { affectsNegativeModifiers = value; }

  /// False for a missing modifier; otherwise by its sign and the two switches.
  bool CanAffectModifier(const Modifier* modifier) const;

  /// Registers the serialized fields ("scaleFactor", "affectsPositiveModifiers", "affectsNegativeModifiers").
  static void Reflect(engine::TypeBuilder<DurationModifier>& type);

 private:
  float scaleFactor = 1;
  bool affectsPositiveModifiers = false;
  bool affectsNegativeModifiers = false;
};

/// Follows its runner's ModifierContextAdded while it runs.
class DurationModifierContext : public ActorEventModifierContext<DurationModifier, &Actor::ModifierContextAdded> {
 protected:
  /// Scales a timed context the runner just added, when the modifier can affect it.
  void ActorEventRaised(Actor& runner, ModifierContext& context) override;
};

}  // namespace velmorra

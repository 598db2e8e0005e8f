#pragma once
/// A modifier whose contexts expire after a duration scaled by the owner's and the target's
/// stats, with named effectiveness factors on that duration.

#include "battle/modifiers/ModifierContext.h"
#include "battle/modifiers/ModifierOf.h"
#include "foundation/LinearAttribute.h"

#include <string_view>
#include <vector>

namespace velmorra {

/// A timed modifier; its contexts are `TimedModifierContext`s.
class TimedModifier : public ModifierOf<TimedModifierContext> {
 public:
  /// Base duration in seconds; 0 or less never expires.
  float Duration() const { return duration; }
  /// Configures the duration.
  void SetDuration(float value) { duration = value; }
  /// Formula stats applied to the duration with the owner.
  const std::vector<engine::Ref<CombatStat>>& OwnerBasedDurationStats() const { return ownerBasedDurationStats; }
  /// Configures the owner-based duration stats.
  void SetOwnerBasedDurationStats(std::vector<engine::Ref<CombatStat>> value) { ownerBasedDurationStats = std::move(value); }
  /// Formula stats applied to the duration with the target.
  const std::vector<engine::Ref<CombatStat>>& TargetBasedDurationStats() const { return targetBasedDurationStats; }
  /// Configures the target-based duration stats.
  void SetTargetBasedDurationStats(std::vector<engine::Ref<CombatStat>> value) { targetBasedDurationStats = std::move(value); }

  /// The duration folded with the owner's and the target's stats.
  float GetActualDuration(Actor* owner, Actor* target) const;

  /// Registers the serialized fields ("duration", "ownerBasedDurationStats", "targetBasedDurationStats").
  static void Reflect(engine::TypeBuilder<TimedModifier>& type);

 protected:
  float duration = 0;
  std::vector<engine::Ref<CombatStat>> ownerBasedDurationStats;
  std::vector<engine::Ref<CombatStat>> targetBasedDurationStats;
};

/// A context that counts elapsed time against its duration and removes itself from its
/// runner once expired.
class TimedModifierContext : public ModifierContext {
 public:
  /// Seconds elapsed since it began.
  float Elapsed() const { return elapsed; }
  /// The effective duration; made when the context begins.
  FloatLinearAttribute& Duration() { return duration; }
  /// The effective duration.
  const FloatLinearAttribute& Duration() const { return duration; }

  /// The timed modifier (asked several times a frame, so read in place: final).
  velmorra::Modifier* Modifier() const final;
  /// Stores the value when it is a timed modifier, otherwise none.
  void SetModifier(velmorra::Modifier* value) override;
  /// The timed modifier's IsNegative; false without one.
  bool IsNegative() const override;
  /// Base validity, a timed modifier, and not expired.
  bool IsValid() const override;
  /// Begins, resets elapsed and computes the duration.
  void BeginModification(Actor* runner) override;
  /// Advances elapsed, reports the advance up to the duration and removes itself when expired.
  void UpdateModification(Actor* runner, float elapsedDeltaTime) override;

  /// The timed modifier, or null.
  velmorra::TimedModifier* TimedModifier() const { return timedModifier.Get(); }
  /// Sets the timed modifier.
  virtual void SetTimedModifier(velmorra::TimedModifier* value);
  /// Duration above 0 and elapsed strictly beyond it.
  virtual bool IsExpired() const;
  /// Sets the named factor of the duration (ignored for an empty name).
  virtual void SetEffectivenessFactor(std::string_view name, float factor);

 protected:
  float elapsed = 0;
  FloatLinearAttribute duration;

 private:
  engine::Ref<velmorra::TimedModifier> timedModifier;
};

inline velmorra::Modifier* TimedModifierContext::Modifier() const { return TimedModifier(); }

}  // namespace velmorra

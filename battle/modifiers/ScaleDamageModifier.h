#pragma once
/// Scales the damage its target deals, to every kind of actor or to one kind only.

#include "battle/modifiers/ActorEventModifierContext.h"
#include "battle/modifiers/Modifier.h"

namespace velmorra {

/// A factor on the target's outgoing hits.
class ScaleDamageModifier : public Modifier {
 public:
  /// Configures the kind of actor whose hits are scaled (None: every hit).
  void SetActorsTypeToApplyModifier(ActorTrait value) { actorsTypeToApplyModifier = value; }
  /// Configures the factor.
  void SetScaleFactor(float value) { scaleFactor = value; }

  /// A new context with copies of the trait and the factor.
  std::shared_ptr<ModifierContext> CreateContext() override;

  /// Registers the serialized fields ("actorsTypeToApplyModifier", "scaleFactor").
  static void Reflect(engine::TypeBuilder<ScaleDamageModifier>& type);

 private:
  ActorTrait actorsTypeToApplyModifier = ActorTrait::None;
  float scaleFactor = 1;
};

/// Follows its target's WillDealDamage from begin to end.
class ScaleDamageModifierContext
    : public ActorEventModifierContext<ScaleDamageModifier, &CombatActor::WillDealDamage, FollowedActor::Target> {
 public:
  /// Keeps the trait and the factor as they were when the context was created.
  ScaleDamageModifierContext(ActorTrait actorsTypeToApplyModifier, float scaleFactorToApply);

  /// The kind of actor whose hits are scaled.
  ActorTrait ActorsTypeToApplyModifier() const { return actorsTypeToApplyModifier; }
  /// The factor written.
  float ScaleFactorToApply() const { return scaleFactorToApply; }

  /// The modifier's cancel step only: a cancel alone keeps listening, the end that follows
  /// stops.
  void CancelModification(Actor* runner) override;

 protected:
  /// Writes the factor on a hit on a matching defender.
  void ActorEventRaised(CombatActor& attacker, CombatActor& defender, FloatLinearAttribute& damage) override;

 private:
  ActorTrait actorsTypeToApplyModifier;
  float scaleFactorToApply;
};

}  // namespace velmorra

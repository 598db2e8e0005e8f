#pragma once
/// An actor with toughness: the damage, healing, death and kill-credit protocol, raised as
/// before/after events on which modifiers, views and the economy hang.

#include "battle/model/Actor.h"

namespace velmorra {

/// A combat actor; `Unit`, `Block` and `Collectible` are its kinds.
class CombatActor : public Actor {
 public:
  /// Maximum toughness.
  float Toughness() const { return toughness; }
  /// Writes the maximum toughness (the current toughness is not touched).
  void SetToughness(float value) { toughness = value; }
  /// Remaining toughness, within [0, Toughness].
  float CurrentToughness() const { return currentToughness; }
  /// The actor has a zone and its current toughness is above 0.
  bool IsInCombat() const;

  /// Deals `damage` to `target`: the dealer's and the target's before-events may still change
  /// it; `context` is the source handed on to DidTakeDamage (may be null).
  void DealDamage(CombatActor* target, FloatLinearAttribute& damage, Context* context);
  /// Takes `damage` from `instigator` (may be null).
  void TakeDamage(CombatActor* instigator, FloatLinearAttribute& damage, Context* context);
  /// Kills `target` outright.
  void Kill(CombatActor* target);
  /// Dies at the hand of `instigator` (may be null).
  void Die(CombatActor* instigator);
  /// Heals `target` by `healing`.
  void ApplyHealing(CombatActor* target, FloatLinearAttribute& healing);
  /// Heals this actor, never above its toughness and never back into combat.
  void Heal(FloatLinearAttribute& healing);
  /// Raises the maximum and the current toughness by a positive amount.
  void AddToughness(float amount);
  /// Lowers the maximum toughness by a positive amount, clamping the current one.
  void RemoveToughness(float amount);

  /// The zone's automatic target for this actor, or null.
  CombatActor* AutoTarget();
  /// The zone's allied targets, or no list.
  OptionalCombatActorList AlliedTargets();
  /// The zone's opposing targets, or no list.
  OptionalCombatActorList OpposingTargets();
  /// The zone's neutral targets, or no list.
  OptionalCombatActorList NeutralTargets();
  /// The zone's neutral actors, or null.
  SharedActorList NeutralActors();
  /// The zone's turret, or null.
  virtual Turret* ContainerTurret() const;
  /// The zone's team, or null.
  virtual velmorra::Team* Team() const;

  /// Refills the current toughness, then begins as every actor does.
  void BeginGameplay() override;
  /// This actor.
  CombatActor* AsCombatActor() final { return this; }
  /// Only an actor in combat may activate abilities.
  bool IsAbilityActivationLegal(Ability* ability) override;

  /// (dealer, target, damage) before the target takes the damage.
  Event<CombatActor&, CombatActor&, FloatLinearAttribute&> WillDealDamage;
  /// (dealer, target, damage) after the target took it, whatever it did with it.
  Event<CombatActor&, CombatActor&, FloatLinearAttribute&> DidDealDamage;
  /// (killer, target) before the target dies.
  Event<CombatActor&, CombatActor&> WillKill;
  /// (killer, target) after the target's death step.
  Event<CombatActor&, CombatActor&> DidKill;
  /// (actor, damage) before toughness changes; shields add offsets here.
  Event<CombatActor&, FloatLinearAttribute&> WillTakeDamage;
  /// (actor, damage, source context or null) after toughness was lowered.
  Event<CombatActor&, FloatLinearAttribute&, Context*> DidTakeDamage;
  /// (actor) before a death step sets toughness to 0.
  Event<CombatActor&> WillDie;
  /// (actor) after it.
  Event<CombatActor&> DidDie;
  /// (actor, instigator or null) the actor left combat through damage or death.
  Event<CombatActor&, CombatActor*> PutOutOfCombat;
  /// (actor, target) this actor's damage or kill put the target out of combat.
  Event<CombatActor&, CombatActor&> DidDefeatTarget;
  /// (healer, target, healing) after the target's healing step.
  Event<CombatActor&, CombatActor&, FloatLinearAttribute&> DidApplyHealing;
  /// (actor, healing) after the toughness rose.
  Event<CombatActor&, FloatLinearAttribute&> DidHeal;
  /// (actor) before every write of the current toughness.
  Event<CombatActor&> WillSetCurrentToughness;
  /// (actor) after every write of the current toughness.
  Event<CombatActor&> DidSetCurrentToughness;

  /// Registers the serialized fields.
  static void Reflect(engine::TypeBuilder<CombatActor>& type);

 protected:
  float toughness = 0;
  float currentToughness = 0;

 private:
  void SetCurrentToughness(float value);
  void CheckOutOfCombat(CombatActor* instigator);
};

}  // namespace velmorra

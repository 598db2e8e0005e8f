#pragma once
/// Stat logics: components that, once begun on an actor, listen to its events and apply a
/// stat to what passes. Nothing in a battle begins them.

#include "battle/fwd.h"
#include "battle/model/IFoundationVisitor.h"

#include "engine/core/Component.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace velmorra {

class FloatLinearAttribute;

/// The base stat logic: dispatches on the actor kind and chains the listening steps upwards.
class CombatStatLogic : public engine::Component, public IFoundationVisitor {
 public:
  /// The stat applied; when unset, the stat component on the same object (looked up once).
  CombatStat* Stat();
  /// Configures the stat.
  void SetStat(CombatStat* value);

  using IFoundationVisitor::Visit;
  /// Begins listening to the block.
  void Visit(Block& block) override;
  /// Begins listening to the unit.
  void Visit(Unit& unit) override;
  /// Begins listening to the collectible.
  void Visit(Collectible& collectible) override;

  /// Applies the stat to an attribute for the actor; the base does nothing.
  virtual void ApplyStat(Actor* actor, FloatLinearAttribute* attribute);
  /// Asks the actor to accept this logic as its visitor.
  virtual void BeginGameplay(Actor* actor);
  /// Nothing.
  virtual void EndGameplay(Actor* actor);
  /// Nothing: the top of the listening chain.
  virtual void BeginListeningToActorEvents(Actor& actor);
  /// Runs the actor step.
  virtual void BeginListeningToCombatActorEvents(CombatActor& actor);
  /// Runs the combat actor step.
  virtual void BeginListeningToBlockEvents(Block& block);
  /// Runs the combat actor step.
  virtual void BeginListeningToUnitEvents(Unit& unit);
  /// Runs the combat actor step.
  virtual void BeginListeningToCollectibleEvents(Collectible& collectible);

  /// Registers the serialized fields ("stat").
  static void Reflect(engine::TypeBuilder<CombatStatLogic>& type);

 private:
  engine::Ref<CombatStat> stat;
  bool statLookedUp = false;
};

/// Applies its stat to every damage its combat actor is about to take.
class DefensiveStatLogic : public CombatStatLogic {
 public:
  /// Applies the stat to the damage when actor, damage and stat are present.
  void ApplyStat(Actor* actor, FloatLinearAttribute* attribute) override;
  /// Also listens to the actor's WillTakeDamage (never unsubscribes).
  void BeginListeningToCombatActorEvents(CombatActor& actor) override;

  /// Registers the type.
  static void Reflect(engine::TypeBuilder<DefensiveStatLogic>& type);

 private:
  void ActorWillTakeDamage(CombatActor& actor, FloatLinearAttribute& damage);
};

}  // namespace velmorra

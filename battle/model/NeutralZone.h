#pragma once
/// A zone between the turrets that belongs to no side: it holds collectibles and generators,
/// begins them with the battle and offers them as neutral targets to every side.

#include "battle/model/ICombatZone.h"

#include "engine/core/SceneObject.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace velmorra {

/// A neutral zone component placed in the battle scene.
class NeutralZone : public engine::Component, public ICombatZone {
 public:
  /// An empty zone without coordinator.
  NeutralZone();

  /// The actors held, in the order they were added (the live list).
  const ActorList& Actors() const { return *actors; }
  /// Configures the graveyard object.
  void SetGraveyardContainer(engine::SceneObject* value) { graveyardContainer = value; }
  /// The battle's coordinator; while null, held actors do not begin.
  velmorra::AbilityActivationCoordinator* AbilityActivationCoordinator() const;
  /// Sets the coordinator.
  void SetAbilityActivationCoordinator(velmorra::AbilityActivationCoordinator* coordinator);

  /// Begins every held actor (needs a coordinator).
  void BeginGameplay();
  /// Ends every held actor; they stay held.
  void EndGameplay();

  /// The zone's own scene object.
  engine::SceneObject* SceneObject() const override;
  /// Where removed actors go; null when not configured.
  engine::Transform* GraveyardContainerTransform() const override;
  /// Holds the actor, begins it while the battle runs, then raises ActorAdded.
  void AddActor(Actor* actor) override;
  /// Ends a held actor, re-parents it to the graveyard and lets it go.
  void RemoveActor(Actor* actor) override;
  /// GetCombatActors(). Every other question (turret, team, controller, auto target, allied
  /// and opposing targets, floor, self) has the zone's "none" answer: actors of a neutral
  /// zone belong to no side and have no controller through their zone.
  OptionalCombatActorList GetNeutralTargets() override;
  /// The held combat actors, in order.
  CombatActorList GetCombatActors() override;
  /// The live Actors list itself.
  SharedActorList GetNeutralActors() override;

  /// Registers the serialized fields ("graveyardContainerTransform").
  static void Reflect(engine::TypeBuilder<NeutralZone>& type);

 private:
  void BeginActorGameplay(Actor& actor);

  engine::Ref<engine::SceneObject> graveyardContainer;
  SharedActorList actors;
  engine::Ref<velmorra::AbilityActivationCoordinator> abilityActivationCoordinator;
};

}  // namespace velmorra

#pragma once
/// The container an actor lives in: a block for its units, a turret for its blocks, a
/// neutral zone for collectibles. Every target query of an actor goes through its zone.

#include "battle/fwd.h"
#include "foundation/Event.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace velmorra {

/// A zone that takes actors in, begins their gameplay and answers their target questions.
class ICombatZone {
 public:
  /// Zones are destroyed with their objects.
  virtual ~ICombatZone() = default;

  /// The zone's scene object.
  virtual engine::SceneObject* SceneObject() const = 0;
  /// Where actors removed from the zone are re-parented; null when there is none.
  virtual engine::Transform* GraveyardContainerTransform() const = 0;
  /// The turret the zone belongs to, or null.
  virtual Turret* ContainerTurret() const = 0;
  /// The team the zone fights for, or null.
  virtual velmorra::Team* Team() const = 0;
  /// The battle's controller, or null.
  virtual GameplayControllerBase* GameplayController() const = 0;
  /// Takes an actor in.
  virtual void AddActor(Actor* actor) = 0;
  /// Lets an actor go.
  virtual void RemoveActor(Actor* actor) = 0;
  /// The automatic target for an attacker of this zone, or null.
  virtual CombatActor* GetAutoTarget(CombatActor* source) = 0;
  /// The combat actors of the own side, or no list.
  virtual OptionalCombatActorList GetAlliedTargets() = 0;
  /// The combat actors of the opposing side, or no list.
  virtual OptionalCombatActorList GetOpposingTargets() = 0;
  /// The combat actors of all neutral zones, or no list.
  virtual OptionalCombatActorList GetNeutralTargets() = 0;
  /// A new list of the combat actors this zone holds.
  virtual CombatActorList GetCombatActors() = 0;
  /// All actors of all neutral zones, or null.
  virtual SharedActorList GetNeutralActors() = 0;
  /// The zone's floor.
  virtual int FloorIndex() const = 0;
  /// The zone as a combat actor (a block itself), or null.
  virtual CombatActor* SelfCombatActor() = 0;

  /// Raised by `AddActor` with the zone and the actor taken in.
  Event<ICombatZone&, Actor&> ActorAdded;
  /// Raised by `RemoveActor` with the zone and the actor let go.
  Event<ICombatZone&, Actor&> ActorRemoved;
};

}  // namespace velmorra

#pragma once
/// The container an actor lives in: a block for its units, a turret for its blocks, a
/// neutral zone for collectibles. Every target query of an actor goes through its zone. A
/// zone answers "none" (null, no list, floor 0) to every question it does not override;
/// `ForwardingCombatZone` passes the shared questions on to what stands above a zone.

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
  virtual engine::Transform* GraveyardContainerTransform() const { return nullptr; }
  /// The turret the zone belongs to, or null.
  virtual Turret* ContainerTurret() const { return nullptr; }
  /// The team the zone fights for, or null.
  virtual velmorra::Team* Team() const { return nullptr; }
  /// The battle's controller, or null.
  virtual GameplayControllerBase* GameplayController() const { return nullptr; }
  /// Takes an actor in.
  virtual void AddActor(Actor* actor) = 0;
  /// Lets an actor go.
  virtual void RemoveActor(Actor* actor) = 0;
  /// The automatic target for an attacker of this zone, or null.
  virtual CombatActor* GetAutoTarget(CombatActor* /*source*/) { return nullptr; }
  /// The combat actors of the own side, or no list.
  virtual OptionalCombatActorList GetAlliedTargets() { return std::nullopt; }
  /// The combat actors of the opposing side, or no list.
  virtual OptionalCombatActorList GetOpposingTargets() { return std::nullopt; }
  /// The combat actors of all neutral zones, or no list.
  virtual OptionalCombatActorList GetNeutralTargets() { return std::nullopt; }
  /// A new list of the combat actors this zone holds.
  virtual CombatActorList GetCombatActors() = 0;
  /// All actors of all neutral zones, or null.
  virtual SharedActorList GetNeutralActors() { return nullptr; }
  /// The zone's floor.
  virtual int FloorIndex() const { return 0; }
  /// The zone as a combat actor (a block itself), or null.
  virtual CombatActor* SelfCombatActor() { return nullptr; }

  /// Raised by `AddActor` with the zone and the actor taken in.
  Event<ICombatZone&, Actor&> ActorAdded;
  /// Raised by `RemoveActor` with the zone and the actor let go.
  Event<ICombatZone&, Actor&> ActorRemoved;
};

}  // namespace velmorra

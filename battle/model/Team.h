#pragma once
/// One side of the battle: the turrets that fight together, in an order that pairs each with
/// the opposing team's turret at the same position. It begins and ends its turrets, relays
/// their kills to the economy and reports when none of them is left in combat.

#include "battle/fwd.h"
#include "foundation/Event.h"

#include "battle/model/GameplayControllerBase.h"

#include "engine/core/SceneObject.h"

#include <vector>

namespace engine {
class Transform;
template <typename T>
class TypeBuilder;
}  // namespace engine

namespace velmorra {

/// A team component placed in the battle scene.
class Team : public engine::Component {
 public:
  /// The turrets in their pairing order.
  const std::vector<engine::Ref<Turret>>& Turrets() const { return turrets; }
  /// Configures the turrets (scenes built in code).
  void SetTurrets(std::vector<engine::Ref<Turret>> value) { turrets = std::move(value); }
  /// The turrets still in combat.
  const std::vector<engine::Ref<Turret>>& ActiveTurrets() const { return activeTurrets; }
  /// Where removed units of the team's blocks are re-parented.
  engine::Transform* GraveyardContainerTransform() const;
  /// Configures the graveyard object.
  void SetGraveyardContainer(engine::SceneObject* value) { graveyardContainer = value; }
  /// The battle's controller; null before the battle begins.
  GameplayControllerBase* GameplayController() const { return gameplayController.Get(); }
  /// Sets the controller.
  void SetGameplayController(GameplayControllerBase* value) { gameplayController = value; }

  /// Begins every turret (needs a controller with a coordinator).
  void BeginGameplay();
  /// Raises TurretGameplayEnded and ends every turret, beaten ones included.
  void EndGameplay(GameplayControllerBase* controller);
  /// Listens to the turret, gives it this team and the coordinator, and begins it.
  void BeginTurretGameplay(Turret* turret, velmorra::AbilityActivationCoordinator* coordinator);
  /// Stops listening to the turret and ends it.
  void EndTurretGameplay(Turret* turret);

  /// The first turret whose Index equals turretIndex, or null.
  Turret* GetTurret(int turretIndex) const;
  /// The opposing turret at the same position, or null.
  Turret* GetEnemyTurret(Turret* turret);
  /// The front line of the enemy turret facing `turret` on the position `floorIndex`.
  CombatActor* GetAutoTarget(Turret* turret, int floorIndex);
  /// The front line of the turret at position turretIndex, or null.
  CombatActor* GetFrontLineActor(int turretIndex, int floorIndex);
  /// Every turret's combat actors, in turret order.
  CombatActorList GetAlliedTargets();
  /// The controller's answer; no list without a controller.
  OptionalCombatActorList GetOpposingTargets();
  /// The controller's answer; no list without a controller.
  OptionalCombatActorList GetNeutralTargets();
  /// The controller's answer; null without a controller.
  SharedActorList GetNeutralActors();
  /// True when no turret is active.
  bool TeamHasNoTurretsLeft() const { return activeTurrets.empty(); }

  /// (team, turret, actor, target) an actor of one of the turrets defeated a target.
  Event<Team&, Turret&, CombatActor&, CombatActor&> TurretActorDefeatedTarget;
  /// (team, controller, turret) just before a turret's gameplay ends at the end of gameplay.
  Event<Team&, GameplayControllerBase&, Turret&> TurretGameplayEnded;
  /// (team) the last active turret went out of combat.
  Event<Team&> TeamIsOutOfCombat;

  /// Registers the serialized fields ("turrets", "graveyardContainerTransform").
  static void Reflect(engine::TypeBuilder<Team>& type);

 private:
  int PositionOf(const Turret* turret) const;
  void TurretOutOfCombat(Turret& turret);
  void TurretActorDefeated(ICombatZone& zone, CombatActor& actor, CombatActor& target);

  std::vector<engine::Ref<Turret>> turrets;
  std::vector<engine::Ref<Turret>> activeTurrets;
  engine::Ref<engine::SceneObject> graveyardContainer;
  engine::Ref<GameplayControllerBase> gameplayController;
};

}  // namespace velmorra

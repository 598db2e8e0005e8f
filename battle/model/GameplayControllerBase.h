#pragma once
/// What the battle model asks of the battle's controller: the activation coordinator, the
/// match clock and the target queries that cross teams and neutral zones. The battle's `GameplayController`
/// implements it; tests use a small stand-in.

#include "battle/fwd.h"
#include "foundation/Event.h"

#include "engine/core/Component.h"

namespace velmorra {

/// The battle controller as the teams and zones see it.
class GameplayControllerBase : public engine::Component {
 public:
  /// The battle's single activation coordinator, or null before it exists.
  virtual velmorra::AbilityActivationCoordinator* AbilityActivationCoordinator() const = 0;
  /// The battle's match clock, or null; the base keeps none.
  virtual velmorra::MatchDurationTimer* MatchDurationTimer() const { return nullptr; }
  /// The front line that an attacker of `team` at turret position `turretIndex` on floor
  /// `floorIndex` aims at: the opposing team's `GetFrontLineActor`.
  virtual CombatActor* GetAutoTarget(Team& team, int turretIndex, int floorIndex) = 0;
  /// The opposing team's turret at position `turretIndex`, null when it has fewer turrets.
  virtual Turret* GetEnemyTurret(Team& team, int turretIndex) = 0;
  /// The combat actors of the teams opposing `team`.
  virtual OptionalCombatActorList GetOpposingTargets(Team& team) = 0;
  /// The combat actors of every neutral zone.
  virtual OptionalCombatActorList GetNeutralTargets() = 0;
  /// Every actor of every neutral zone.
  virtual SharedActorList GetNeutralActors() = 0;
  /// True while a unit of the local player's peasant block runs the peasant pick-up ability
  /// and is in its pick-up effect.
  virtual bool IsPeasantPickingUp() = 0;

  /// Takes the battlefield to be built by `coordinator`: the coordinator's answer to
  /// ReadyForBuilding. The battle's controller listens to the coordinator's events and calls
  /// its Build; the base ignores the call.
  virtual void BuildBattlefield(BuilderCoordinator* /*coordinator*/) {}

  /// (controller) set-up is done: a builder coordinator bound to this controller may take
  /// the battlefield now.
  Event<GameplayControllerBase&> ReadyForBuilding;

 protected:
  GameplayControllerBase() = default;
  ~GameplayControllerBase() override = default;
};

}  // namespace velmorra

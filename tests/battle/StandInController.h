#pragma once
// A small stand-in for the battle's GameplayController in battle model tests: it holds the
// activation coordinator and the teams and neutral zones, answers the cross-team target
// queries and begins and ends a battle. Test helper only.

#include "battle/model/GameplayControllerBase.h"

#include "engine/core/World.h"

#include <vector>

namespace velmorratest {

/// Two (or more) teams, neutral zones and a coordinator on one object.
class StandInController : public velmorra::GameplayControllerBase {
 public:
  /// A new object "Gameplay Controller" with a coordinator and this controller on it.
  static StandInController* Create(engine::World& world);

  /// The battle's teams, in order.
  std::vector<engine::Ref<velmorra::Team>> teams;
  /// The battle's neutral zones.
  std::vector<engine::Ref<velmorra::NeutralZone>> neutralZones;
  /// The battle's coordinator (on the same object).
  engine::Ref<velmorra::AbilityActivationCoordinator> coordinator;
  /// The answer of IsPeasantPickingUp.
  bool peasantPickingUp = false;
  /// The match clock it answers with; none unless a test sets one.
  engine::Ref<velmorra::MatchDurationTimer> matchClock;

  /// Gives every team this controller and every zone the coordinator, then begins the teams
  /// and the zones in order.
  void BeginBattle();
  /// Ends every team's gameplay with this controller, then every neutral zone's.
  void EndBattle();

  /// The coordinator.
  velmorra::AbilityActivationCoordinator* AbilityActivationCoordinator() const override;
  /// The matchClock.
  velmorra::MatchDurationTimer* MatchDurationTimer() const override { return matchClock.Get(); }
  /// The other team's front line at that turret and floor.
  velmorra::CombatActor* GetAutoTarget(velmorra::Team& team, int turretIndex, int floorIndex) override;
  /// The other team's turret at that position.
  velmorra::Turret* GetEnemyTurret(velmorra::Team& team, int turretIndex) override;
  /// Every other team's allied targets.
  velmorra::OptionalCombatActorList GetOpposingTargets(velmorra::Team& team) override;
  /// Every zone's combat actors.
  velmorra::OptionalCombatActorList GetNeutralTargets() override;
  /// A new list of every zone's actors.
  velmorra::SharedActorList GetNeutralActors() override;
  /// The peasantPickingUp flag.
  bool IsPeasantPickingUp() override { return peasantPickingUp; }

  /// The coordinator handed over by BuildBattlefield.
  engine::Ref<velmorra::BuilderCoordinator> builderCoordinator;
  /// Keeps the coordinator and calls its Build (building events are left to the test).
  void BuildBattlefield(velmorra::BuilderCoordinator* coordinator) override;
  /// Raises ReadyForBuilding, as the real controller does at the end of its set-up.
  void RaiseReadyForBuilding();

 private:
  velmorra::Team* OpposingTeam(const velmorra::Team& team) const;
};

}  // namespace velmorratest

#pragma once
/// Pays kill gold: one per team, it hears the team's TurretActorDefeatedTarget and adds the
/// config's reward to the gold of the turret whose unit made the kill.

#include "battle/fwd.h"
#include "battle/gameplay/TeamEventSubscription.h"

#include "engine/core/Component.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace velmorra {

/// A component of the match template; listens from its creation to its destruction.
class CombatGoldGenerator : public engine::Component {
 public:
  /// The team whose kills pay, or null (then nothing is listened to).
  velmorra::Team* Team() const;
  /// Configures the team; a created generator listens to the new team at once, one not yet
  /// created from its creation on.
  void SetTeam(velmorra::Team* value);
  /// The reward rule, or null (then nothing is paid).
  CombatGoldConfig* Config() const;
  /// Configures the rule (templates built in code).
  void SetConfig(CombatGoldConfig* value);

  /// 0 without a config, else the config's reward for `actor` defeating `target`.
  int GetGoldReward(velmorra::Team* team, Turret* turret, CombatActor* actor, CombatActor* target) const;

  /// Registers the serialized fields ("team", "config").
  static void Reflect(engine::TypeBuilder<CombatGoldGenerator>& type);

 protected:
  /// Subscribes to the team's kills.
  void OnCreate() override;
  /// Unsubscribes.
  void OnDestroy() override;

 private:
  void TeamTurretActorDefeatedTarget(velmorra::Team& team, Turret& turret, CombatActor& actor, CombatActor& target);

  engine::Ref<velmorra::Team> team;
  engine::Ref<CombatGoldConfig> config;
  TeamEventSubscription<CombatGoldGenerator, &velmorra::Team::TurretActorDefeatedTarget, &CombatGoldGenerator::TeamTurretActorDefeatedTarget>
      subscription;
};

}  // namespace velmorra

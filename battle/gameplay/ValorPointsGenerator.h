#pragma once
/// Computes the valor reward of a team's turrets as their gameplay ends, into `Turret.Reward`.

#include "battle/fwd.h"
#include "battle/gameplay/TeamEventSubscription.h"

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace velmorra {

class GameplayController;
class GameplayControllerBase;
class ValorPointsConfig;

/// A component of the match template, one per team; it listens to its team from its creation
/// to its destruction.
class ValorPointsGenerator : public engine::Component {
 public:
  /// The team whose turrets it rewards.
  velmorra::Team* Team() const;
  /// The reward rule.
  ValorPointsConfig* Config() const;
  /// Configures team and rule (templates built in code); a created generator listens to the
  /// new team at once, one not yet created from its creation on.
  void Configure(velmorra::Team* team, ValorPointsConfig* config);

  /// 0 without a config, else the config's reward.
  int GetValorPointsReward(velmorra::Team* team, GameplayController* gameplayController, Turret* turret) const;

  /// Registers the serialized fields ("team", "config").
  static void Reflect(engine::TypeBuilder<ValorPointsGenerator>& type);

 protected:
  /// Listens to the team's TurretGameplayEnded.
  void OnCreate() override;
  /// Stops listening.
  void OnDestroy() override;

 private:
  void TeamTurretGameplayEnded(velmorra::Team& team, GameplayControllerBase& controller, Turret& turret);

  engine::Ref<velmorra::Team> team;
  engine::Ref<ValorPointsConfig> config;
  TeamEventSubscription<ValorPointsGenerator, &velmorra::Team::TurretGameplayEnded, &ValorPointsGenerator::TeamTurretGameplayEnded>
      subscription;
};

}  // namespace velmorra

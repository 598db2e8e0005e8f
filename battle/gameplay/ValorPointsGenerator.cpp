/*
 * Works out a turret's valor by the configured rule and stores it on the turret when its gameplay
 * ends under a battle controller. The team is listened to only between the creation and destroy
 * hooks, though team and rule may be configured before that. The rule is looked up at each
 * calculation, so a new one counts from the next turret on.
 */
#include "battle/gameplay/ValorPointsGenerator.h"

#include "battle/gameplay/GameplayController.h"
#include "battle/gameplay/ValorPointsConfig.h"
#include "battle/model/Team.h"
#include "battle/model/Turret.h"

#include "engine/core/FieldCodecs.h"

namespace velmorra {

static engine::Registration<ValorPointsGenerator> registration("ValorPointsGenerator");

void ValorPointsGenerator::Reflect(engine::TypeBuilder<ValorPointsGenerator>& type) {
  type.Base<engine::Component>().Field("team", &ValorPointsGenerator::team).Field("config", &ValorPointsGenerator::config);
}

velmorra::Team* ValorPointsGenerator::Team() const { return team.Get(); }

ValorPointsConfig* ValorPointsGenerator::Config() const { return config.Get(); }

void ValorPointsGenerator::Configure(velmorra::Team* newTeam, ValorPointsConfig* newConfig) {
  team = newTeam;
  config = newConfig;
  // Before creation this attaches nothing; OnCreate then picks up the team stored above.
  subscription.Follow(*this, newTeam);
}

void ValorPointsGenerator::OnCreate() { subscription.Start(*this, team.Get()); }

void ValorPointsGenerator::OnDestroy() { subscription.Stop(*this); }

int ValorPointsGenerator::GetValorPointsReward(velmorra::Team* rewardedTeam, GameplayController* gameplayController, Turret* turret) const {
  const ValorPointsConfig* rule = config.Get();
  return rule != nullptr ? rule->GetReward(rewardedTeam, gameplayController, turret) : 0;
}

void ValorPointsGenerator::TeamTurretGameplayEnded(velmorra::Team& endedTeam, GameplayControllerBase& controller, Turret& turret) {
  // The time part reads the battle's clock, which only the battle controller has.
  auto* gameplayController = dynamic_cast<GameplayController*>(&controller);
  if (gameplayController == nullptr) return;
  const int reward = GetValorPointsReward(&endedTeam, gameplayController, &turret);
  // A result of zero or less, as without a config, leaves the turret's reward as it was.
  if (reward > 0) turret.SetReward(reward);
}

}  // namespace velmorra

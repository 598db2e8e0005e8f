/*
 * Turns a team's kill events into gold for the turret named in the event. The subscription starts
 * at creation, follows later team changes and stops at destruction; each event asks the config for
 * the reward and adds it to the turret.
 */
#include "battle/gameplay/CombatGoldGenerator.h"

#include "battle/gameplay/CombatGoldConfig.h"
#include "battle/model/Team.h"
#include "battle/model/Turret.h"

#include "engine/core/FieldCodecs.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace velmorra {

static engine::Registration<CombatGoldGenerator> registration("CombatGoldGenerator");

void CombatGoldGenerator::Reflect(engine::TypeBuilder<CombatGoldGenerator>& type) {
  type.Base<engine::Component>().Field("team", &CombatGoldGenerator::team).Field("config", &CombatGoldGenerator::config);
}

velmorra::Team* CombatGoldGenerator::Team() const { return team.Get(); }

void CombatGoldGenerator::SetTeam(velmorra::Team* value) {
  team = value;
  subscription.Follow(*this, value);
}

CombatGoldConfig* CombatGoldGenerator::Config() const { return config.Get(); }

void CombatGoldGenerator::SetConfig(CombatGoldConfig* value) { config = value; }

// A team loaded through the serialized field does not pass through SetTeam, so the subscription
// receives it here.
void CombatGoldGenerator::OnCreate() { subscription.Start(*this, Team()); }

void CombatGoldGenerator::OnDestroy() { subscription.Stop(*this); }

// Team and turret do not affect the result: the rule finds the turret it needs through the target.
int CombatGoldGenerator::GetGoldReward(velmorra::Team* /*team*/, Turret* /*turret*/, CombatActor* actor, CombatActor* target) const {
  CombatGoldConfig* rule = Config();
  return rule != nullptr ? rule->GetReward(actor, target) : 0;
}

void CombatGoldGenerator::TeamTurretActorDefeatedTarget(velmorra::Team& sender, Turret& turret, CombatActor& actor, CombatActor& target) {
  const int reward = GetGoldReward(&sender, &turret, &actor, &target);
  // Modifiers can push a reward to zero or below; the turret's gold then stays as it is.
  if (reward <= 0) return;
  // Clamped rather than wrapped: a long battle must not turn a rich turret's gold negative.
  const std::int64_t gold = std::min<std::int64_t>(static_cast<std::int64_t>(turret.Gold()) + reward, std::numeric_limits<int>::max());
  turret.SetGold(static_cast<int>(gold));
}

}  // namespace velmorra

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
  const bool listening = static_cast<bool>(listenedTeam);
  EndListeningToTeam();
  team = value;
  if (listening) BeginListeningToTeam();
}

CombatGoldConfig* CombatGoldGenerator::Config() const { return config.Get(); }

void CombatGoldGenerator::SetConfig(CombatGoldConfig* value) { config = value; }

void CombatGoldGenerator::OnCreate() { BeginListeningToTeam(); }

void CombatGoldGenerator::OnDestroy() { EndListeningToTeam(); }

void CombatGoldGenerator::BeginListeningToTeam() {
  velmorra::Team* current = Team();
  if (current == nullptr) return;
  current->TurretActorDefeatedTarget.Add(this, &CombatGoldGenerator::TeamTurretActorDefeatedTarget);
  listenedTeam = current;
}

void CombatGoldGenerator::EndListeningToTeam() {
  if (velmorra::Team* listened = listenedTeam.Get()) {
    listened->TurretActorDefeatedTarget.Remove(this, &CombatGoldGenerator::TeamTurretActorDefeatedTarget);
  }
  listenedTeam.Reset();
}

int CombatGoldGenerator::GetGoldReward(velmorra::Team* /*team*/, Turret* /*turret*/, CombatActor* actor, CombatActor* target) const {
  CombatGoldConfig* rule = Config();
  return rule != nullptr ? rule->GetReward(actor, target) : 0;
}

void CombatGoldGenerator::TeamTurretActorDefeatedTarget(velmorra::Team& sender, Turret& turret, CombatActor& actor, CombatActor& target) {
  const int reward = GetGoldReward(&sender, &turret, &actor, &target);
  if (reward <= 0) return;
  // Clamped rather than wrapped: a long battle must not turn a rich turret's gold negative.
  const std::int64_t gold = std::min<std::int64_t>(static_cast<std::int64_t>(turret.Gold()) + reward, std::numeric_limits<int>::max());
  turret.SetGold(static_cast<int>(gold));
}

}  // namespace velmorra

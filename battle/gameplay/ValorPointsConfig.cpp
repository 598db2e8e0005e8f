/*
 * Computes valor as the sum of a turret, a team and a time part, reading the blocks, active
 * turrets and match clock at the moment of the call. No result is cached, so a caller must ask
 * while those still show the outcome to be rewarded. Each part can also be asked for alone, and
 * the combined methods clamp their sum to the int range.
 */
#include "battle/gameplay/ValorPointsConfig.h"

#include "battle/gameplay/GameplayController.h"
#include "battle/gameplay/MatchDurationTimer.h"
#include "battle/model/Team.h"
#include "battle/model/Turret.h"

#include "engine/core/FieldCodecs.h"
#include "engine/math/Mathf.h"

#include <limits>

namespace velmorra {

static engine::Registration<ValorPointsConfig> registration("ValorPointsConfig");

void ValorPointsConfig::Reflect(engine::TypeBuilder<ValorPointsConfig>& type) {
  type.Base<engine::Component>()
      .Field("teamWonReward", &ValorPointsConfig::teamWonReward)
      .Field("teamLostReward", &ValorPointsConfig::teamLostReward)
      .Field("turretWonReward", &ValorPointsConfig::turretWonReward)
      .Field("turretLostReward", &ValorPointsConfig::turretLostReward)
      .Field("rewardPerMinute", &ValorPointsConfig::rewardPerMinute);
}

void ValorPointsConfig::Configure(int teamWon, int teamLost, int turretWon, int turretLost, float perMinute) {
  teamWonReward = teamWon;
  teamLostReward = teamLost;
  turretWonReward = turretWon;
  turretLostReward = turretLost;
  rewardPerMinute = perMinute;
}

namespace {

// Authoring values may be large or negative; a sum beyond int's range saturates instead of
// overflowing.
int SaturatingSum(std::initializer_list<int> parts) {
  // The wide type holds the exact total, so clamping happens once, after all parts: 2,000,000,000
  // + 1,000,000,000 - 1,500,000,000 gives 1,500,000,000, where clamping after each step would give
  // 647,483,647.
  long long sum = 0;
  for (int part : parts) sum += part;
  if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(sum);
}

}  // namespace

int ValorPointsConfig::GetReward(Team* team, GameplayController* gameplayController, Turret* turret) const {
  if (turret == nullptr) return 0;
  const MatchDurationTimer* timer = gameplayController != nullptr ? gameplayController->MatchDurationTimer() : nullptr;
  const float seconds = timer != nullptr ? timer->TimeElapsed() : 0.0f;
  return SaturatingSum({GetTurretReward(turret), GetTeamReward(team), GetTimeReward(seconds)});
}

int ValorPointsConfig::GetTurretReward(Turret* turret) const {
  if (turret == nullptr) return 0;
  return turret->HasOnlyBaseBlocks() ? turretLostReward : turretWonReward;
}

int ValorPointsConfig::GetTeamReward(const Team* team) const {
  return team != nullptr && !team->ActiveTurrets().empty() ? teamWonReward : teamLostReward;
}

int ValorPointsConfig::GetResultRewardValue(const Team* team, Turret* turret) const {
  // Unlike in GetReward, a null turret zeroes only its own part here; the team part still counts.
  return SaturatingSum({GetTurretReward(turret), GetTeamReward(team)});
}

int ValorPointsConfig::GetTimeReward(float seconds) const {
  const float minutes = seconds / 60.0f;
  // Floors the product, not the minutes, so part minutes count: 90 seconds at 3 per minute is 1.5
  // × 3 = 4.5, giving 4. A negative rate floors downwards too, -4.5 to -5.
  return engine::Mathf::FloorToIntOr(minutes * rewardPerMinute, 0);
}

}  // namespace velmorra

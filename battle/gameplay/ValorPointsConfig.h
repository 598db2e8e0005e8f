#pragma once
/// The valor reward rule of one team: a part for the turret's own result, a part for its
/// team's result and a part that grows with the length of the match.

#include "battle/fwd.h"

#include "engine/core/Component.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace velmorra {

class GameplayController;

/// A component of the match template with the reward tuning as authoring data.
class ValorPointsConfig : public engine::Component {
 public:
  /// Team part when the team still has an active turret.
  int TeamWonReward() const { return teamWonReward; }
  /// Team part when the team has none.
  int TeamLostReward() const { return teamLostReward; }
  /// Turret part when the turret still holds a block other than its base blocks.
  int TurretWonReward() const { return turretWonReward; }
  /// Turret part when the turret holds only base blocks.
  int TurretLostReward() const { return turretLostReward; }
  /// Valor per minute of match time.
  float RewardPerMinute() const { return rewardPerMinute; }
  /// Configures every value (templates built in code).
  void Configure(int teamWon, int teamLost, int turretWon, int turretLost, float perMinute);

  /// Turret part + team part + time part; 0 for a null turret. A missing team or controller
  /// contributes its part as lost (team) or 0 (time).
  int GetReward(Team* team, GameplayController* gameplayController, Turret* turret) const;
  /// The turret part; 0 for a null turret.
  int GetTurretReward(Turret* turret) const;
  /// The team part: won while the team has an active turret.
  int GetTeamReward(const Team* team) const;
  /// The turret and team parts without the time part.
  int GetResultRewardValue(const Team* team, Turret* turret) const;
  /// FloorToInt(seconds / 60 × rewardPerMinute), in 32-bit float; 0 when not representable.
  int GetTimeReward(float seconds) const;

  /// Registers the serialized fields ("teamWonReward", "teamLostReward", "turretWonReward",
  /// "turretLostReward", "rewardPerMinute").
  static void Reflect(engine::TypeBuilder<ValorPointsConfig>& type);

 private:
  int teamWonReward = 0;
  int teamLostReward = 0;
  int turretWonReward = 0;
  int turretLostReward = 0;
  float rewardPerMinute = 0;
};

}  // namespace velmorra

#pragma once
/// Leaderboard trackers: components on the children of the "LeaderboardCenter" object, each
/// computing an integer score out of the local account, when created and inside every change
/// of the part it reads. Scores are never saved. Settings are checked as the achievement
/// trackers' are (progression/AchievementTrackers.h): a broken tracker logs its problems,
/// keeps its score at 0 and listens to nothing.

#include "engine/core/Component.h"
#include "foundation/Event.h"
#include "progression/MatchOutcomes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace velmorra {

class PlayerAccount;

/// The base of every leaderboard tracker: the service identifier and the score.
class LeaderboardController : public engine::Component {
 public:
  /// The leaderboard's identifier on the game service (set in the template).
  const std::string& GooglePlayIdentifier() const { return googlePlayIdentifier; }
  std::int64_t Score() const { return score; }
  /// Stores the value and raises `ScoreUpdated`, every time, also when unchanged.
  void SetScore(std::int64_t value);

  /// Every problem of the tracker's settings, empty when they are sound.
  virtual std::vector<std::string> SettingProblems() const;

  /// (tracker) the score was set.
  Event<LeaderboardController&> ScoreUpdated;

  static void Reflect(engine::TypeBuilder<LeaderboardController>& type);

 protected:
  /// Checks the settings (logging each problem): true when the tracker may run.
  bool CheckSettings() const;

  std::string googlePlayIdentifier;

 private:
  std::int64_t score = 0;  // never saved
};

/// The won network games of one category. Every change of the games statistics sets the
/// score again, also when this category's count did not move.
class WonMatchesLeaderboardController : public LeaderboardController {
 public:
  MatchCategory Category() const { return category; }

  /// Updates from the local account.
  void CalculateScore();
  /// Updates from `account`; nothing for null.
  void UpdateScore(PlayerAccount* account);
  std::vector<std::string> SettingProblems() const override;

  static void Reflect(engine::TypeBuilder<WonMatchesLeaderboardController>& type);

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  void GamesStatisticsDidChange(PlayerAccount& account) { UpdateScore(&account); }

  MatchCategory category = MatchCategory::Multiplayer;
  bool running_ = false;
};

}  // namespace velmorra

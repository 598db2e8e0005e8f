/*
 * Computes leaderboard scores from the player's account and announces them. A won-matches tracker
 * checks its settings when created, takes its first score from the account and then subscribes to
 * the account's statistics changes. Scores are stored through `SetScore`, whose event the
 * leaderboard centre relays.
 */
#include "progression/LeaderboardTrackers.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "foundation/EventUtilities.h"
#include "progression/AchievementTrackers.h"
#include "progression/PlayerAccount.h"
#include "progression/PlayerAccountController.h"

namespace velmorra {

static engine::Registration<LeaderboardController> baseRegistration("LeaderboardController");
static engine::Registration<WonMatchesLeaderboardController> wonRegistration("WonMatchesLeaderboardController");

void LeaderboardController::Reflect(engine::TypeBuilder<LeaderboardController>& type) {
  type.Base<engine::Component>().Field("googlePlayIdentifier", &LeaderboardController::googlePlayIdentifier);
}

// Stores the value before notifying, so listeners read the new score. The event is raised even
// when the score is unchanged.
void LeaderboardController::SetScore(std::int64_t value) {
  score = value;
  EventUtilities::Notify(ScoreUpdated, *this);
}

std::vector<std::string> LeaderboardController::SettingProblems() const {
  std::vector<std::string> problems;
  if (googlePlayIdentifier.empty()) problems.emplace_back("googlePlayIdentifier is empty");
  return problems;
}

// Logs every problem instead of stopping at the first, so one run shows all that needs correcting.
bool LeaderboardController::CheckSettings() const {
  const std::vector<std::string> problems = SettingProblems();
  for (const std::string& problem : problems) {
    engine::Log::Error("leaderboard tracker '{}' ({}): {}", GetSceneObject().Path(), GetTypeInfo().Name(), problem);
  }
  return problems.empty();
}

void WonMatchesLeaderboardController::Reflect(engine::TypeBuilder<WonMatchesLeaderboardController>& type) {
  type.Base<LeaderboardController>().Field("category", &WonMatchesLeaderboardController::category);
}

std::vector<std::string> WonMatchesLeaderboardController::SettingProblems() const {
  // Starts from the base's list, so the identifier check also applies here.
  std::vector<std::string> problems = LeaderboardController::SettingProblems();
  if (std::string problem = StatisticsCategoryProblem(category); !problem.empty()) problems.push_back(std::move(problem));
  return problems;
}

void WonMatchesLeaderboardController::CalculateScore() {
  PlayerAccountController* controller = PlayerAccountController::SharedController();
  UpdateScore(controller ? &controller->Account() : nullptr);
}

// Without an account the old score stays and no event is raised. A category with no entry counts
// as 0 wins, and `find` adds no entry to the account's map.
void WonMatchesLeaderboardController::UpdateScore(PlayerAccount* account) {
  if (account == nullptr) return;
  const auto& won = account->WonGames();
  const auto it = won.find(category);
  SetScore(it == won.end() ? 0 : it->second);
}

void WonMatchesLeaderboardController::OnCreate() {
  // With broken settings the tracker sets no score and subscribes to nothing.
  if (!CheckSettings()) return;
  CalculateScore();
  PlayerAccountController* controller = PlayerAccountController::SharedController();
  if (controller == nullptr) return;
  controller->Account().GamesStatisticsChanged.Add(this, &WonMatchesLeaderboardController::GamesStatisticsDidChange);
  // Set only once the subscription exists; `OnDestroy` relies on it to know whether there is
  // anything to remove.
  running_ = true;
}

void WonMatchesLeaderboardController::OnDestroy() {
  // Each test comes before the call it guards, so teardown reaches for the controller and its
  // account only while they exist.
  if (!running_ || !PlayerAccountController::IsSharedControllerCreated()) return;
  PlayerAccountController* controller = PlayerAccountController::SharedController();
  if (controller == nullptr || !controller->IsAccountLoaded()) return;
  controller->Account().GamesStatisticsChanged.Remove(this, &WonMatchesLeaderboardController::GamesStatisticsDidChange);
}

}  // namespace velmorra

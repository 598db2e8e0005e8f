#pragma once
/// The game network service as the application sees it: initialisation, the local player's
/// sign-in, and the mirroring of achievement completions and leaderboard scores once the
/// player is signed in. This base does the bookkeeping and writes its log lines; the online
/// form of the service (the multiplayer subsystem) derives from it, talks to the game
/// service client and is the object template "Prefabs/GameNetwork".

#include "foundation/Event.h"

#include "engine/core/Component.h"

#include <string_view>
#include <vector>

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace velmorra {

class AchievementCenter;
class AchievementController;
class LeaderboardCenter;
class LeaderboardController;

/// The game network service singleton ("GameNetwork").
class GameNetwork : public engine::Component {
 public:
  /// The singleton's object and template name.
  static constexpr std::string_view InstanceName = "GameNetwork";

  /// The shared instance, found or created on first use; null once the shared instance was
  /// destroyed (the application quits), so that teardown creates no new service.
  static GameNetwork* Instance();
  /// True while the shared instance exists.
  static bool IsInstanceCreated();

  /// Writes "<name>.Initialize()" and raises `Initialized` before it returns.
  virtual void Initialize();
  /// Writes "<name>.AuthenticateLocalPlayer()"; the online form starts the sign-in.
  virtual void AuthenticateLocalPlayer();

  /// Progress of an unfinished achievement: never sent.
  virtual void SyncAchievementProgress(AchievementController* achievement);
  /// A completed achievement; the base sends nothing.
  virtual void SyncAchievementCompletion(AchievementController* achievement);
  /// A leaderboard score; the base sends nothing.
  virtual void SyncLeaderboardScore(LeaderboardController* leaderboard);

  /// Handlers bound to the tracker centres at creation.
  void AchievementProgressUpdated(AchievementCenter* center, AchievementController* achievement);
  void AchievementCompleted(AchievementCenter* center, AchievementController* achievement);
  void LeaderboardScoreUpdated(LeaderboardCenter* center, LeaderboardController* leaderboard);

  /// (network) the service is initialised.
  Event<GameNetwork&> Initialized;
  /// (network) the local player signed in, after the trackers were pushed.
  Event<GameNetwork&> LocalPlayerAuthenticated;

  static void Reflect(engine::TypeBuilder<GameNetwork>& type);

 protected:
  void OnCreate() override;
  void OnDestroy() override;

  /// Writes "<name>.NotifyInitialized()" and raises `Initialized`.
  void NotifyInitialized();
  /// Writes "<name>.NotifyLocalPlayerAuthenticated()", pushes every achievement's progress,
  /// the completed ones and every leaderboard score, then raises `LocalPlayerAuthenticated`.
  void NotifyLocalPlayerAuthenticated();

 private:
  void AchievementProgressUpdatedHandler(AchievementCenter& center, AchievementController& achievement) {
    AchievementProgressUpdated(&center, &achievement);
  }
  void AchievementCompletedHandler(AchievementCenter& center, AchievementController& achievement) { AchievementCompleted(&center, &achievement); }
  void LeaderboardScoreUpdatedHandler(LeaderboardCenter& center, LeaderboardController& leaderboard) {
    LeaderboardScoreUpdated(&center, &leaderboard);
  }
  void BeginListeningToTrackers();
  void EndListeningToTrackers();
};

}  // namespace velmorra

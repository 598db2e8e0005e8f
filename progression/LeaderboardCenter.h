#pragma once
/// `LeaderboardCenter`: the long-lived object whose immediate children carry the leaderboard
/// trackers (progression/LeaderboardTrackers.h), in natural order of their object names. It
/// relays each tracker's score updates as its own, with itself first; the game network
/// service is its listener and submits the scores. A singleton on the object
/// "LeaderboardCenter" (template "Prefabs/LeaderboardCenter"); once the shared centre is
/// destroyed (at quit) no other is made.

#include "engine/core/Component.h"
#include "foundation/ChildComponentList.h"
#include "foundation/Event.h"
#include "progression/LeaderboardTrackers.h"

#include <optional>
#include <string_view>

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace velmorra {

class LeaderboardCenter : public engine::Component {
 public:
  /// The name of the centre's object and object template.
  static constexpr std::string_view DefaultCenterName = "LeaderboardCenter";

  /// The shared centre: loaded first (LoadDefaultCenter), null once it was destroyed.
  static LeaderboardCenter* DefaultCenter();
  /// Finds or creates the shared centre when none is alive and creation is not refused.
  static void LoadDefaultCenter();
  /// True while a shared centre exists. Teardown tests it before unsubscribing.
  static bool DefaultCenterCreated();

  /// The trackers on the immediate children, in natural order of their names.
  ChildComponentList<LeaderboardController>& Leaderboards();

  /// (centre, tracker) a tracker's score was set.
  Event<LeaderboardCenter&, LeaderboardController&> LeaderboardScoreUpdated;

  /// Binds the relay to every tracker listed now (once, at creation; later ones are not).
  void BeginListeningToLeaderboardEvents();
  /// Raises `LeaderboardScoreUpdated` (centre, tracker).
  void LeaderboardScoreDidUpdate(LeaderboardController& tracker);
  /// Refuses new centres once the shared one is destroyed.
  void DisableInstanceCreationIfNeeded();

  static void Reflect(engine::TypeBuilder<LeaderboardCenter>& type);

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  std::optional<ChildComponentList<LeaderboardController>> leaderboards_;
};

}  // namespace velmorra

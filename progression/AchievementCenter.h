#pragma once
/// `AchievementCenter`: the long-lived object whose immediate children carry the achievement
/// trackers (progression/AchievementTrackers.h), in natural order of their object names. It
/// relays each tracker's events as its own, with itself first; the game network service is
/// its listener and reports completions to the game service. A singleton on the object
/// "AchievementCenter" (template "Prefabs/AchievementCenter"); once the shared centre is
/// destroyed (at quit) no other is made.

#include "engine/core/Component.h"
#include "foundation/ChildComponentList.h"
#include "foundation/Event.h"
#include "progression/AchievementTrackers.h"

#include <optional>
#include <string_view>

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace velmorra {

class AchievementCenter : public engine::Component {
 public:
  /// The name of the centre's object and object template.
  static constexpr std::string_view DefaultCenterName = "AchievementCenter";

  /// The shared centre: loaded first (LoadDefaultCenter), null once it was destroyed.
  static AchievementCenter* DefaultCenter();
  /// Finds or creates the shared centre when none is alive and creation is not refused.
  static void LoadDefaultCenter();
  /// True while a shared centre exists. Teardown tests it before unsubscribing.
  static bool DefaultCenterCreated();

  /// The trackers on the immediate children, in natural order of their names.
  ChildComponentList<AchievementController>& Achievements();

  /// (centre, tracker) a tracker's progress was set.
  Event<AchievementCenter&, AchievementController&> AchievementProgressUpdated;
  /// (centre, tracker) a tracker's progress reached 1.
  Event<AchievementCenter&, AchievementController&> AchievementCompleted;

  /// Binds the relays to every tracker listed now (once, at creation; later ones are not).
  void BeginListeningToAchievementEvents();
  /// Raises `AchievementProgressUpdated` (centre, tracker).
  void AchievementProgressDidUpdate(AchievementController& tracker);
  /// Raises `AchievementCompleted` (centre, tracker).
  void AchievementDidComplete(AchievementController& tracker);
  /// Refuses new centres once the shared one is destroyed.
  void DisableInstanceCreationIfNeeded();

  static void Reflect(engine::TypeBuilder<AchievementCenter>& type);

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  std::optional<ChildComponentList<AchievementController>> achievements_;
};

}  // namespace velmorra

/*
 * Passes the events of the achievement trackers on the centre's child objects on to the centre's
 * own listeners, with the centre as first argument. Creation binds two relays to each tracker in a
 * child list built on first use; from then on a tracker's event runs its relay, which notifies the
 * matching event of the centre. SingletonUtility finds or makes the shared instance and is told
 * when it is destroyed.
 */
#include "progression/AchievementCenter.h"

#include "engine/core/Reflection.h"
#include "foundation/EventUtilities.h"
#include "foundation/SingletonUtility.h"

namespace velmorra {

static engine::Registration<AchievementCenter> registration("AchievementCenter");

void AchievementCenter::Reflect(engine::TypeBuilder<AchievementCenter>& type) { type.Base<engine::Component>(); }

AchievementCenter* AchievementCenter::DefaultCenter() {
  LoadDefaultCenter();
  engine::World* world = engine::World::Current();
  // The pointer is read from the world's state only after loading, so no current world, or a load
  // that made nothing, gives null.
  return world ? world->State<SingletonState<AchievementCenter>>().instance.Get() : nullptr;
}

void AchievementCenter::LoadDefaultCenter() { SingletonUtility::Shared<AchievementCenter>(DefaultCenterName); }

bool AchievementCenter::DefaultCenterCreated() { return SingletonUtility::IsCreated<AchievementCenter>(); }

ChildComponentList<AchievementController>& AchievementCenter::Achievements() {
  if (!achievements_) achievements_.emplace(&GetSceneObject(), true);
  return *achievements_;
}

void AchievementCenter::OnCreate() { BeginListeningToAchievementEvents(); }

void AchievementCenter::BeginListeningToAchievementEvents() {
  for (AchievementController* tracker : Achievements()) {
    if (tracker == nullptr) continue;
    tracker->ProgressUpdated.Add(this, &AchievementCenter::AchievementProgressDidUpdate);
    tracker->Completed.Add(this, &AchievementCenter::AchievementDidComplete);
  }
}

void AchievementCenter::AchievementProgressDidUpdate(AchievementController& tracker) {
  EventUtilities::Notify(AchievementProgressUpdated, *this, tracker);
}

void AchievementCenter::AchievementDidComplete(AchievementController& tracker) {
  EventUtilities::Notify(AchievementCompleted, *this, tracker);
}

void AchievementCenter::OnDestroy() { DisableInstanceCreationIfNeeded(); }

void AchievementCenter::DisableInstanceCreationIfNeeded() { SingletonUtility::NoteDestroyed(*this); }

}  // namespace velmorra

/*
 * Collects the trackers on the centre's children and passes their score updates on as one event of
 * its own. Creation subscribes to the trackers, and destruction is reported to the singleton
 * utility, which also handles finding and creating the shared centre.
 */
#include "progression/LeaderboardCenter.h"

#include "engine/core/Reflection.h"
#include "foundation/EventUtilities.h"
#include "foundation/SingletonUtility.h"

namespace velmorra {

static engine::Registration<LeaderboardCenter> registration("LeaderboardCenter");

void LeaderboardCenter::Reflect(engine::TypeBuilder<LeaderboardCenter>& type) { type.Base<engine::Component>(); }

// Loading comes first so that the state read afterwards can hold a centre; without a current world
// the answer is null.
LeaderboardCenter* LeaderboardCenter::DefaultCenter() {
  LoadDefaultCenter();
  engine::World* world = engine::World::Current();
  return world ? world->State<SingletonState<LeaderboardCenter>>().instance.Get() : nullptr;
}

void LeaderboardCenter::LoadDefaultCenter() { SingletonUtility::Shared<LeaderboardCenter>(DefaultCenterName); }

bool LeaderboardCenter::DefaultCenterCreated() { return SingletonUtility::IsCreated<LeaderboardCenter>(); }

// Built on the first call, since it needs the scene object, and the same list is returned from
// then on.
ChildComponentList<LeaderboardController>& LeaderboardCenter::Leaderboards() {
  if (!leaderboards_) leaderboards_.emplace(&GetSceneObject(), true);
  return *leaderboards_;
}

void LeaderboardCenter::OnCreate() { BeginListeningToLeaderboardEvents(); }

void LeaderboardCenter::BeginListeningToLeaderboardEvents() {
  for (LeaderboardController* tracker : Leaderboards()) {
    if (tracker != nullptr) tracker->ScoreUpdated.Add(this, &LeaderboardCenter::LeaderboardScoreDidUpdate);
  }
}

void LeaderboardCenter::LeaderboardScoreDidUpdate(LeaderboardController& tracker) {
  EventUtilities::Notify(LeaderboardScoreUpdated, *this, tracker);
}

void LeaderboardCenter::OnDestroy() { DisableInstanceCreationIfNeeded(); }

void LeaderboardCenter::DisableInstanceCreationIfNeeded() { SingletonUtility::NoteDestroyed(*this); }

}  // namespace velmorra

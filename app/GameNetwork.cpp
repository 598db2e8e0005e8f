/*
 * Links the achievement and leaderboard centres to overridable Sync methods. Progress travels two
 * ways: live, when a centre raises an event and a handler forwards it, and in bulk, when
 * NotifyLocalPlayerAuthenticated walks all trackers after sign-in. Both ways end in the same Sync
 * methods, which are empty here, so a derived service only overrides those. Subscriptions last
 * from OnCreate to OnDestroy, and the shared instance is tracked in the world's SingletonState.
 */
#include "app/GameNetwork.h"

#include "foundation/EventUtilities.h"
#include "progression/AchievementCenter.h"
#include "progression/AchievementTrackers.h"
#include "progression/LeaderboardCenter.h"
#include "progression/LeaderboardTrackers.h"
#include "foundation/SingletonUtility.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace velmorra {

static engine::Registration<GameNetwork> registration("GameNetwork");

void GameNetwork::Reflect(engine::TypeBuilder<GameNetwork>& type) { type.Base<engine::Component>(); }

GameNetwork* GameNetwork::Instance() { return SingletonUtility::Shared<GameNetwork>(InstanceName); }

bool GameNetwork::IsInstanceCreated() { return SingletonUtility::IsCreated<GameNetwork>(); }

void GameNetwork::OnCreate() {
  GetWorld().KeepAlive(&GetSceneObject());
  // A service placed in a scene is the shared one before anyone asks for it.
  auto& state = GetWorld().State<SingletonState<GameNetwork>>();
  // An instance already recorded is never replaced. While `creating` is set, the slot is also left
  // alone here.
  if (!state.instance && !state.creating) state.instance = this;
  BeginListeningToTrackers();
}

void GameNetwork::OnDestroy() {
  EndListeningToTrackers();
  SingletonUtility::NoteDestroyed(*this);
}

// Initialisation ends within this call. An override that finishes later can call NotifyInitialized
// itself at that point.
void GameNetwork::Initialize() {
  engine::Log::Info("{}.Initialize()", Name());
  NotifyInitialized();
}

void GameNetwork::NotifyInitialized() {
  engine::Log::Info("{}.NotifyInitialized()", Name());
  EventUtilities::Notify(Initialized, *this);
}

// Only logs: it does not raise LocalPlayerAuthenticated. A derived service calls
// NotifyLocalPlayerAuthenticated once its sign-in has succeeded.
void GameNetwork::AuthenticateLocalPlayer() { engine::Log::Info("{}.AuthenticateLocalPlayer()", Name()); }

void GameNetwork::NotifyLocalPlayerAuthenticated() {
  engine::Log::Info("{}.NotifyLocalPlayerAuthenticated()", Name());
  if (AchievementCenter* achievements = AchievementCenter::DefaultCenter()) {
    // Over copies: a push may change what the trackers hold.
    std::vector<engine::Ref<AchievementController>> trackers;
    for (AchievementController* tracker : achievements->Achievements()) trackers.emplace_back(tracker);
    for (const auto& tracker : trackers) SyncAchievementProgress(tracker.Get());
    for (const auto& tracker : trackers) {
      // The Ref is tested again because the progress pass may have removed a tracker. IsCompleted
      // is read only now, so an achievement that became complete during that pass is included.
      if (tracker && tracker->IsCompleted()) SyncAchievementCompletion(tracker.Get());
    }
  }
  if (LeaderboardCenter* leaderboards = LeaderboardCenter::DefaultCenter()) {
    std::vector<engine::Ref<LeaderboardController>> trackers;
    for (LeaderboardController* tracker : leaderboards->Leaderboards()) trackers.emplace_back(tracker);
    for (const auto& tracker : trackers) SyncLeaderboardScore(tracker.Get());
  }
  EventUtilities::Notify(LocalPlayerAuthenticated, *this);
}

void GameNetwork::BeginListeningToTrackers() {
  // The first access creates the centres and their trackers.
  if (AchievementCenter* achievements = AchievementCenter::DefaultCenter()) {
    // Add and Remove have to name the same object and handler, so a subscription added here needs
    // its counterpart in EndListeningToTrackers. The private handlers turn the event's references
    // into the pointers the public methods take.
    achievements->AchievementProgressUpdated.Add(this, &GameNetwork::AchievementProgressUpdatedHandler);
    achievements->AchievementCompleted.Add(this, &GameNetwork::AchievementCompletedHandler);
  }
  if (LeaderboardCenter* leaderboards = LeaderboardCenter::DefaultCenter()) {
    leaderboards->LeaderboardScoreUpdated.Add(this, &GameNetwork::LeaderboardScoreUpdatedHandler);
  }
}

// Runs first in OnDestroy, so the centres hold no handler of this component after it is gone.
void GameNetwork::EndListeningToTrackers() {
  // Only centres that still exist: teardown creates none.
  if (AchievementCenter::DefaultCenterCreated()) {
    AchievementCenter* achievements = AchievementCenter::DefaultCenter();
    achievements->AchievementProgressUpdated.Remove(this, &GameNetwork::AchievementProgressUpdatedHandler);
    achievements->AchievementCompleted.Remove(this, &GameNetwork::AchievementCompletedHandler);
  }
  if (LeaderboardCenter::DefaultCenterCreated()) {
    LeaderboardCenter::DefaultCenter()->LeaderboardScoreUpdated.Remove(this, &GameNetwork::LeaderboardScoreUpdatedHandler);
  }
}

void GameNetwork::AchievementProgressUpdated(AchievementCenter* center, AchievementController* achievement) {
  if (center != nullptr && achievement != nullptr) SyncAchievementProgress(achievement);
}

void GameNetwork::AchievementCompleted(AchievementCenter* center, AchievementController* achievement) {
  // The event alone is not enough: an achievement that does not report itself completed is not
  // forwarded.
  if (center != nullptr && achievement != nullptr && achievement->IsCompleted()) SyncAchievementCompletion(achievement);
}

void GameNetwork::LeaderboardScoreUpdated(LeaderboardCenter* center, LeaderboardController* leaderboard) {
  if (center != nullptr && leaderboard != nullptr) SyncLeaderboardScore(leaderboard);
}

// Nothing in the callers checks for a sign-in, so live events can arrive here before it. The bulk
// push then repeats them: a completion reported live is passed again after sign-in, so an override
// has to cope with repeats.
void GameNetwork::SyncAchievementProgress(AchievementController*) {}
void GameNetwork::SyncAchievementCompletion(AchievementController*) {}
void GameNetwork::SyncLeaderboardScore(LeaderboardController*) {}

}  // namespace velmorra

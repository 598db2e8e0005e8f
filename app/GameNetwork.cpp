#include "app/GameNetwork.h"

#include "foundation/EventUtilities.h"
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
  BeginListeningToTrackers();
}

void GameNetwork::OnDestroy() {
  EndListeningToTrackers();
  SingletonUtility::NoteDestroyed(*this);
}

void GameNetwork::Initialize() {
  engine::Log::Info("{}.Initialize()", Name());
  NotifyInitialized();
}

void GameNetwork::NotifyInitialized() {
  engine::Log::Info("{}.NotifyInitialized()", Name());
  EventUtilities::Notify(Initialized, *this);
}

void GameNetwork::AuthenticateLocalPlayer() { engine::Log::Info("{}.AuthenticateLocalPlayer()", Name()); }

void GameNetwork::NotifyLocalPlayerAuthenticated() {
  engine::Log::Info("{}.NotifyLocalPlayerAuthenticated()", Name());
  EventUtilities::Notify(LocalPlayerAuthenticated, *this);
}

void GameNetwork::BeginListeningToTrackers() {}
void GameNetwork::EndListeningToTrackers() {}

void GameNetwork::AchievementProgressUpdated(AchievementCenter* center, AchievementController* achievement) {
  if (center != nullptr && achievement != nullptr) SyncAchievementProgress(achievement);
}

void GameNetwork::AchievementCompleted(AchievementCenter*, AchievementController*) {}

void GameNetwork::LeaderboardScoreUpdated(LeaderboardCenter* center, LeaderboardController* leaderboard) {
  if (center != nullptr && leaderboard != nullptr) SyncLeaderboardScore(leaderboard);
}

void GameNetwork::SyncAchievementProgress(AchievementController*) {}
void GameNetwork::SyncAchievementCompletion(AchievementController*) {}
void GameNetwork::SyncLeaderboardScore(LeaderboardController*) {}

}  // namespace velmorra

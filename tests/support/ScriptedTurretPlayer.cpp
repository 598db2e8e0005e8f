/*
 * Queues the turret's events as requests and serves them by age. Gameplay start subscribes to the
 * turret's blocks; a levelable block or a dismissed collectible then adds a request with its own
 * delay, and OnUpdate ages the queue and calls the turret for those that are due. Destruction
 * takes back the block and turret subscriptions.
 */
#include "tests/support/ScriptedTurretPlayer.h"

#include "battle/model/Block.h"
#include "battle/model/Turret.h"

#include "engine/core/Reflection.h"
#include "engine/core/World.h"

namespace velmorratest {

static engine::Registration<ScriptedTurretPlayer> registration("ScriptedTurretPlayer");

ScriptedTurretPlayer* ScriptedTurretPlayer::Create(engine::World& world, engine::SceneObject* parent, velmorra::Turret& played) {
  auto* player = world.CreateObject("Player of " + played.Name(), parent)->AddComponent<ScriptedTurretPlayer>();
  player->turret = &played;
  played.TurretGameplayStarted.Add(player, &ScriptedTurretPlayer::TurretGameplayDidStart);
  played.ActivatedCollectibleDismissed.Add(player, &ScriptedTurretPlayer::ActivatedCollectibleWasDismissed);
  return player;
}

void ScriptedTurretPlayer::OnDestroy() {
  EndListeningToBlocks();
  if (velmorra::Turret* played = turret.Get()) {
    played->TurretGameplayStarted.Remove(this, &ScriptedTurretPlayer::TurretGameplayDidStart);
    played->ActivatedCollectibleDismissed.Remove(this, &ScriptedTurretPlayer::ActivatedCollectibleWasDismissed);
  }
}

void ScriptedTurretPlayer::TurretGameplayDidStart(velmorra::Turret& played) {
  // Drops the blocks of an earlier start first, so that none is subscribed to twice.
  EndListeningToBlocks();
  for (velmorra::Block* block : played.SortedBlocks()) {
    block->BlockIsLevelable.Add(this, &ScriptedTurretPlayer::BlockIsNowLevelable);
    listenedBlocks.emplace_back(block);
  }
}

void ScriptedTurretPlayer::EndListeningToBlocks() {
  for (const auto& block : listenedBlocks) {
    // A block that has gone since the start leaves an empty reference with nothing to unsubscribe
    // from.
    if (block) block->BlockIsLevelable.Remove(this, &ScriptedTurretPlayer::BlockIsNowLevelable);
  }
  listenedBlocks.clear();
}

void ScriptedTurretPlayer::BlockIsNowLevelable(velmorra::Block& block) { requests.push_back({false, &block, 0, LevelUpDelay}); }

void ScriptedTurretPlayer::ActivatedCollectibleWasDismissed(velmorra::Turret&) { requests.push_back({true, nullptr, 0, PowerUpDelay}); }

void ScriptedTurretPlayer::OnUpdate() {
  velmorra::Turret* played = turret.Get();
  if (played == nullptr || requests.empty()) return;
  const float delta = GetWorld().Time().deltaTime;
  // Requests queued while these run are served from the next frame on.
  std::vector<Request> due;
  // Due requests move to their own list before any is served, because a call on the turret may
  // raise events that append to requests and invalidate the iterator. With frames of 0.25 s, a
  // level-up is due on its fourth update and a power-up on its second.
  for (auto it = requests.begin(); it != requests.end();) {
    it->waited += delta;
    if (it->waited >= it->delay) {
      due.push_back(*it);
      it = requests.erase(it);
    } else {
      ++it;
    }
  }
  for (const Request& request : due) {
    if (request.usePowerUp) {
      played->UsePowerUp();
    } else if (velmorra::Block* block = request.block.Get()) {
      played->LevelUpBlock(block);
    }
  }
}

}  // namespace velmorratest

#pragma once
// Plays one turret's economy the way the computer opponent reacts: a block that becomes
// levelable is levelled up a moment later, and a stored power-up is used a moment after its
// collectible is gone. Both sides of a scripted battle play this way. Test, benchmark and
// soak helper.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <vector>

namespace engine {
class World;
}

namespace velmorra {
class Block;
class Turret;
}  // namespace velmorra

namespace velmorratest {

/// The scripted player of one turret.
class ScriptedTurretPlayer : public engine::Component {
 public:
  /// Seconds between a block becoming levelable and its level-up.
  static constexpr float LevelUpDelay = 1.0f;
  /// Seconds between a stored power-up's collectible leaving and its use.
  static constexpr float PowerUpDelay = 0.5f;

  /// A new object under `parent` that plays `turret` once its gameplay starts.
  static ScriptedTurretPlayer* Create(engine::World& world, engine::SceneObject* parent, velmorra::Turret& turret);

 protected:
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  struct Request {
    bool usePowerUp = false;
    engine::Ref<velmorra::Block> block;  // the block to level up
    float waited = 0;
    float delay = 0;
  };

  void TurretGameplayDidStart(velmorra::Turret& turret);
  void BlockIsNowLevelable(velmorra::Block& block);
  void ActivatedCollectibleWasDismissed(velmorra::Turret& turret);
  void EndListeningToBlocks();

  engine::Ref<velmorra::Turret> turret;
  std::vector<engine::Ref<velmorra::Block>> listenedBlocks;
  std::vector<Request> requests;
};

}  // namespace velmorratest

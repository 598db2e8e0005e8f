#pragma once
// The headless game: a quick match between two computer-driven turrets, its progress
// printed as it goes (floors built, blocks lost, level-ups, gold) and then its result and the
// valor credited. The local turret gets the computer opponent's coordinator and a computer
// pick of its floors; the opponent is the match template's own computer opponent.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace engine {
class World;
template <typename T>
class TypeBuilder;
}  // namespace engine

namespace velmorra {
class Block;
class Builder;
class CombatActor;
class GameplayController;
class MatchConfig;
class MatchController;
class Turret;
}  // namespace velmorra

namespace velmorralauncher {

/// Drives one quick match and reports it on `out`.
class Autoplay : public engine::Component {
 public:
  /// The match template played.
  static constexpr const char* MatchTemplate = "Prefabs/Matches/Quick Match";

  /// A kept-alive object with the autoplay; it chooses the match and asks for the battle scene.
  static Autoplay* Create(engine::World& world, std::ostream& out);

  /// True once the match ended (or could not start); the launcher then stops.
  bool Finished() const { return finished; }
  /// True when the match ran to its end.
  bool Succeeded() const { return succeeded; }

  /// The local builder's next pick (a delayed call).
  void PickNextFloor();

  static void Reflect(engine::TypeBuilder<Autoplay>& type);

 protected:
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  void MatchInstanceCreated(velmorra::MatchController& controller, velmorra::MatchConfig& match);
  void DriveLocalTurret(velmorra::MatchConfig& match);
  void BuilderIsReady(velmorra::Builder& builder);
  void BattlefieldProgressed(velmorra::GameplayController& controller);
  void MatchIsStarted(velmorra::GameplayController& controller);
  void BlockDidLevelUp(velmorra::Turret& turret, velmorra::Block& block);
  void BlockPutOutOfCombat(velmorra::CombatActor& block, velmorra::CombatActor* by);
  void MatchRewardObtained(velmorra::GameplayController& controller, int reward);
  void MatchIsEnded(velmorra::GameplayController& controller, velmorra::Turret* localTurret);
  void Fail(const std::string& why);
  std::string Clock() const;
  std::string GoldLine() const;
  std::vector<velmorra::Turret*> Turrets() const;

  std::ostream* out = nullptr;
  engine::Ref<velmorra::MatchController> matchController;
  engine::Ref<velmorra::GameplayController> gameplay;
  engine::Ref<velmorra::Builder> localBuilder;
  std::vector<engine::Ref<velmorra::Block>> localPicks;
  std::vector<engine::Ref<velmorra::Block>> listenedBlocks;
  std::string lastProgress;
  int rewardCredited = -1;
  bool ended = false;
  bool finished = false;
  bool succeeded = false;
};

}  // namespace velmorralauncher

#pragma once
// A whole battle from the real data, headless and seeded: the world boots, the match controller
// holds the chosen match template, the battle scene "Play" loads, the copy binds itself to its
// GameplayController, a scripted selection screen picks the local player's blocks, and every
// turret without a coordinator of its own (the template's computer opponent) is played by the
// scripted turret player until the battle ends. Used by the content tests, the battle benchmark
// and the soak. With `standIn` the world runs the battle scene alone, without the boot scene's
// services, under the stand-in match controller.

#include "tests/support/BattleRecorder.h"

#include "engine/core/World.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace velmorra {
class GameplayController;
class MatchConfig;
class MatchController;
}  // namespace velmorra

namespace velmorratest {

class MatchStandIn;

/// The data folder the tests run on: $VELMORRA_DATA_DIR, else the source tree's data/.
std::filesystem::path DataFolder();

/// What battle to fight.
struct BattleSetup {
  /// Resource path of the match template.
  std::string matchTemplate = "Prefabs/Matches/Quick Match";
  /// The world's random seed.
  std::uint64_t seed = 1;
  /// Resource paths of the local player's picks; empty: the same blocks as the opponent.
  std::vector<std::string> playerPicks;
  /// Write the event log (tests); off for the benchmark and the soak.
  bool record = true;
  /// Seconds on the match clock after which a battle counts as stalled.
  float timeLimit = 600;
  /// The battle scene alone under the stand-in match controller (no boot scene, no services).
  bool standIn = false;
};

/// How a battle ended.
struct BattleResult {
  /// True when the end sequence ran (`MatchIsEnded`) within the time limit.
  bool ended = false;
  /// Position in the controller's teams of the team left in combat; -1 without an end.
  int winnerTeam = -1;
  /// Seconds on the match clock.
  float battleSeconds = 0;
  /// Frames stepped from the boot to the end (building included).
  std::uint64_t frames = 0;
};

/// One battle in a world of its own.
class BattleFromData {
 public:
  explicit BattleFromData(BattleSetup setup);
  ~BattleFromData();
  BattleFromData(const BattleFromData&) = delete;
  BattleFromData& operator=(const BattleFromData&) = delete;

  /// Boots the world, chooses the template and asks for the battle scene; false (with the
  /// reason in the log) when the data does not allow it.
  bool Start();
  /// Steps frames until the end sequence ran or the time limit passed.
  BattleResult Run();
  /// Steps one frame; false once the battle ended or can no longer end in time.
  bool Step();
  /// Loads the battle scene (again, after an end) for a battle in this world: a new copy of
  /// the template, new scripted players, a fresh result. Start calls it for the first.
  void PlayAgain();

  engine::World& World() { return world_; }
  /// The live copy of the match template (null before the battle scene announced itself).
  velmorra::MatchConfig* Match() const;
  /// The battle scene's controller (null before it announced itself).
  velmorra::GameplayController* Gameplay() const { return gameplay_.Get(); }
  /// The event log (empty unless recording).
  BattleRecorder& Recorder() { return recorder_; }
  /// The result so far.
  const BattleResult& Result() const { return result_; }

 private:
  void MatchInstanceCreated(velmorra::MatchConfig& match, velmorra::GameplayController& controller);
  void RealMatchInstanceCreated(velmorra::MatchConfig& match);
  void SetUpSelection(velmorra::MatchConfig& match);

  BattleSetup setup_;
  // The recorder listens to the world's objects, so it is destroyed after the world.
  BattleRecorder recorder_;
  engine::World world_;
  engine::WorldScope scope_;
  engine::Ref<MatchStandIn> standIn_;
  engine::Ref<velmorra::MatchController> matchController_;
  engine::Ref<velmorra::GameplayController> gameplay_;
  engine::Ref<engine::SceneObject> helpers_;  // the scripted players of the current battle
  BattleResult result_;
  std::uint64_t frameLimit_ = 0;
};

}  // namespace velmorratest

#pragma once
/// The match templates of a head-to-head turn. The multiplayer view stores the match in the
/// template that suits its phase (the battle template in phase Battle, the build template
/// otherwise); the live copy takes the match over when the match controller sets its Prefab,
/// builds both players from the participants' archives and passes its two switches to the
/// battle's GameplayController.
///
/// Build turn: the match holds the local turret after every battlefield change; once the
/// battlefield is built the turn ends. Battle turn: both stored turrets are rebuilt by the
/// builders, and at the end of the battle one result is recorded for each side, once, before
/// the turn ends; quitting records a loss for the local side.

#include "app/MatchConfig.h"
#include "multiplayer/match/GameNetworkMatchData.h"

#include <memory>

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace velmorra {

class GameNetworkMatch;
class GameNetworkParticipant;
class GameplayController;
class Turret;

/// The base of both head-to-head templates.
class HeadToHeadMatchConfig : public MatchConfig {
 public:
  /// Copied into the battle's GameplayDisabled (no battle after building).
  bool GameplayDisabled() const { return gameplayDisabled; }
  void SetGameplayDisabled(bool value) { gameplayDisabled = value; }
  /// Copied into the battle's RewardDisabled (valor is paid when the finished match is closed).
  bool RewardDisabled() const { return rewardDisabled; }
  void SetRewardDisabled(bool value) { rewardDisabled = value; }
  /// The match of the turn; set on the template by the multiplayer view.
  const std::shared_ptr<velmorra::GameNetworkMatch>& GameNetworkMatch() const { return gameNetworkMatch; }
  void SetGameNetworkMatch(std::shared_ptr<velmorra::GameNetworkMatch> match) { gameNetworkMatch = std::move(match); }

  /// Without a match the base's players; with one the local and the remote participant's
  /// archives, each with its turret.
  std::vector<std::shared_ptr<PlayerController>> LoadPlayers() override;
  /// The base, then the template's match is taken over and made current.
  void SetPrefab(const MatchConfig* value) override;
  /// The base, then the switches go to the bound controller.
  void BeginListeningToGameplayControllerEvents() override;

  /// The stored form of a turret: the catalogue identifiers of its blocks, lowest floor first;
  /// blocks without a catalogue item are left out.
  static GameNetworkMatchTurret TurretRecord(Turret* turret);

  static void Reflect(engine::TypeBuilder<HeadToHeadMatchConfig>& type);

 private:
  bool gameplayDisabled = false;
  bool rewardDisabled = false;
  std::shared_ptr<velmorra::GameNetworkMatch> gameNetworkMatch;
};

/// The template of a build turn.
class HeadToHeadBuildMatchConfig : public HeadToHeadMatchConfig {
 public:
  void BeginListeningToGameplayControllerEvents() override;
  void EndListeningToGameplayControllerEvents() override;

  void GameplayBattlefieldChanged(velmorra::GameplayController& controller);
  void GameplayBattlefieldBuilt(velmorra::GameplayController& controller);
  /// True once this turn was ended.
  bool TurnEnded() const { return turnEnded_; }

  static void Reflect(engine::TypeBuilder<HeadToHeadBuildMatchConfig>& type);

 private:
  engine::Ref<velmorra::GameplayController> listened_;
  bool turnEnded_ = false;
};

/// The template of a battle turn.
class HeadToHeadBattleMatchConfig : public HeadToHeadMatchConfig {
 public:
  void BeginListeningToGameplayControllerEvents() override;
  void EndListeningToGameplayControllerEvents() override;
  /// Records a loss for the local side and a win for the remote one, both without valor, and
  /// ends the turn (nothing once the results were recorded).
  void HandleQuit() override;

  void GameplayBeginBattlefieldBuilding(velmorra::GameplayController& controller);
  void GameplayMatchIsEnded(velmorra::GameplayController& controller, Turret* localTurret);
  /// True once this turn's results were recorded.
  bool ResultsRecorded() const { return resultsRecorded_; }

  static void Reflect(engine::TypeBuilder<HeadToHeadBattleMatchConfig>& type);

 private:
  void LoadBuilder(std::size_t index, GameNetworkParticipant* participant);
  void RecordResults(GameNetworkBattleResult local, GameNetworkBattleResult remote);

  engine::Ref<velmorra::GameplayController> listened_;
  bool resultsRecorded_ = false;
};

}  // namespace velmorra

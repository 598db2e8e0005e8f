#pragma once
/// A match template: the root component of a template that holds, as objects below it, the
/// whole battle model of one kind of match (teams with their turrets, neutral zones, the
/// builder coordinator with its builders, input controllers and match-config components).
/// A live copy of the template is bound to the battle scene's GameplayController.
///
/// The live copy binds itself to the battle (`GameplayDidLoad`), builds the two players on
/// first use, applies their sigils and masteries when the match starts and turns the battle's
/// end into its own `MatchIsEnded(config, playerWon)`.

#include "battle/fwd.h"

#include "foundation/Event.h"

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace velmorra {

class BuilderCoordinator;
class GameplayController;
class InputController;
class MatchConfigComponent;
class PlayerAccount;
class PlayerController;

/// The root of a match template.
class MatchConfig : public engine::Component {
 public:
  /// The kind of match; keys statistics and analytics and picks backdrop and result texts.
  enum class MatchCategory : std::int32_t { None = 0, Tutorial = 1, Quickmatch = 2, Story = 3, Multiplayer = 4 };

  /// The battle's teams in order.
  const std::vector<engine::Ref<Team>>& Teams() const { return teams; }
  /// The battle's neutral zones.
  const std::vector<engine::Ref<NeutralZone>>& NeutralZones() const { return neutralZones; }
  /// The coordinator of the template's builders.
  velmorra::BuilderCoordinator* BuilderCoordinator() const;
  /// Position of the local player's team in `Teams`.
  int LocalPlayerTeamIndex() const { return localPlayerTeamIndex; }
  /// Position of the local player's turret in that team's turret list.
  int LocalPlayerTurretIndex() const { return localPlayerTurretIndex; }
  /// Position of the opponent's team in `Teams`.
  int OpponentPlayerTeamIndex() const { return opponentPlayerTeamIndex; }
  /// Position of the opponent's turret in that team's turret list.
  int OpponentPlayerTurretIndex() const { return opponentPlayerTurretIndex; }
  /// The turret input facades, in order.
  const std::vector<engine::Ref<InputController>>& InputControllers() const { return inputControllers; }
  /// The kind of match.
  MatchCategory Category() const { return category; }
  /// The match-config components, run in list order.
  const std::vector<engine::Ref<MatchConfigComponent>>& MatchConfigComponents() const { return matchConfigComponents; }
  /// Catalogue identifiers of the blocks the opponent does not get.
  const std::vector<std::string>& OpponentBlockIdsToHide() const { return opponentBlockIdsToHide; }

  /// The name of a category ("Quickmatch"); "None" outside the enumeration.
  static const char* CategoryName(MatchCategory category);

  // --- a live copy ----------------------------------------------------------------------------
  /// The bound battle controller; null before binding.
  velmorra::GameplayController* GameplayController() const;
  /// Stops listening to the old controller, stores the new one and listens to it.
  void SetGameplayController(velmorra::GameplayController* controller);
  /// The players, loaded on first read and kept: the local player first, then the opponent
  /// when the template has one.
  std::vector<std::shared_ptr<PlayerController>>& Players();
  /// Element 0 of Players (null when there is none).
  PlayerController* LocalPlayer();
  /// Element 1 of Players (null when there is none).
  PlayerController* OpponentPlayer();
  /// The players of this kind of match.
  virtual std::vector<std::shared_ptr<PlayerController>> LoadPlayers();
  /// The computer opponent's account: every catalogue block not hidden, unlocked at mastery
  /// level 5; null when the hide list is empty.
  std::shared_ptr<PlayerAccount> CreateOpponentAccount();
  /// `Teams[team].Turrets[turret]` at the local or opponent indices, or null.
  Turret* GetLocalPlayerTurret() const;
  Turret* GetOpponentPlayerTurret() const;
  /// The template this copy was made from.
  virtual const MatchConfig* Prefab() const { return prefab; }
  virtual void SetPrefab(const MatchConfig* value) { prefab = value; }

  /// Binds this copy to `controller`; nothing without a controller or a builder coordinator.
  void GameplayDidLoad(velmorra::GameplayController* controller);
  /// Hands the battle model to the bound controller: the builder coordinator's controller,
  /// teams, neutral zones, the local indices, then every input controller's controller and
  /// Setup, in list order.
  void SetupGameplayController();
  /// Tells each match-config component, in list order, that this copy exists.
  void StartComponents();
  /// Applies every player's sigils and masteries to its turret.
  void SetupPlayersGameplay();
  void SetupPlayerGameplay(PlayerController* player);

  virtual void BeginListeningToGameplayControllerEvents();
  virtual void EndListeningToGameplayControllerEvents();
  void GameplayMatchWillStart(velmorra::GameplayController& controller);
  void GameplayMatchIsEnded(velmorra::GameplayController& controller, Turret* localTurret);
  /// The player abandons the battle; nothing in the base.
  virtual void HandleQuit() {}

  /// (copy, the local player won) the last step of the battle's end.
  Event<MatchConfig&, bool> MatchIsEnded;

  /// Registers the eleven authored fields, in order.
  static void Reflect(engine::TypeBuilder<MatchConfig>& type);

 protected:
  void OnDestroy() override;

 private:
  Turret* TurretAt(int teamIndex, int turretIndex) const;

  std::vector<engine::Ref<Team>> teams;
  std::vector<engine::Ref<NeutralZone>> neutralZones;
  engine::Ref<velmorra::BuilderCoordinator> builderCoordinator;
  int localPlayerTeamIndex = 0;
  int localPlayerTurretIndex = 0;
  int opponentPlayerTeamIndex = 0;
  int opponentPlayerTurretIndex = 0;
  std::vector<engine::Ref<InputController>> inputControllers;
  MatchCategory category = MatchCategory::None;
  std::vector<engine::Ref<MatchConfigComponent>> matchConfigComponents;
  std::vector<std::string> opponentBlockIdsToHide;

  engine::Ref<velmorra::GameplayController> gameplayController;
  engine::Ref<velmorra::GameplayController> listenedController;
  std::optional<std::vector<std::shared_ptr<PlayerController>>> players;
  const MatchConfig* prefab = nullptr;
};

}  // namespace velmorra

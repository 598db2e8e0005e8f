#pragma once
/// A match template: the root component of a template that holds, as objects below it, the
/// whole battle model of one kind of match (teams with their turrets, neutral zones, the
/// builder coordinator with its builders, input controllers and match-config components).
/// A live copy of the template is bound to the battle scene's GameplayController.
///
/// So far this holds the template's authored fields; binding, players and the end-of-match
/// event belong to the match flow.

#include "battle/fwd.h"

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace velmorra {

class BuilderCoordinator;
class InputController;
class MatchConfigComponent;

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

  /// Registers the eleven authored fields, in order.
  static void Reflect(engine::TypeBuilder<MatchConfig>& type);

 private:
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
};

}  // namespace velmorra

#include "app/MatchConfig.h"

#include "app/InputController.h"
#include "app/MatchConfigComponent.h"
#include "battle/build/BuilderCoordinator.h"
#include "battle/model/NeutralZone.h"
#include "battle/model/Team.h"

#include "engine/core/FieldCodecs.h"

namespace velmorra {

static engine::Registration<MatchConfig> registration("MatchConfig");

static const bool categoryNames = engine::RegisterEnumNames<MatchConfig::MatchCategory>({
    {"None", MatchConfig::MatchCategory::None},
    {"Tutorial", MatchConfig::MatchCategory::Tutorial},
    {"Quickmatch", MatchConfig::MatchCategory::Quickmatch},
    {"Story", MatchConfig::MatchCategory::Story},
    {"Multiplayer", MatchConfig::MatchCategory::Multiplayer},
});

void MatchConfig::Reflect(engine::TypeBuilder<MatchConfig>& type) {
  type.Base<engine::Component>()
      .Field("teams", &MatchConfig::teams)
      .Field("neutralZones", &MatchConfig::neutralZones)
      .Field("builderCoordinator", &MatchConfig::builderCoordinator)
      .Field("localPlayerTeamIndex", &MatchConfig::localPlayerTeamIndex)
      .Field("localPlayerTurretIndex", &MatchConfig::localPlayerTurretIndex)
      .Field("opponentPlayerTeamIndex", &MatchConfig::opponentPlayerTeamIndex)
      .Field("opponentPlayerTurretIndex", &MatchConfig::opponentPlayerTurretIndex)
      .Field("inputControllers", &MatchConfig::inputControllers)
      .Field("category", &MatchConfig::category)
      .Field("matchConfigComponents", &MatchConfig::matchConfigComponents)
      .Field("opponentBlockIdsToHide", &MatchConfig::opponentBlockIdsToHide);
}

velmorra::BuilderCoordinator* MatchConfig::BuilderCoordinator() const { return builderCoordinator.Get(); }

}  // namespace velmorra

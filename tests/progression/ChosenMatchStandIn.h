#pragma once
// Stands for the match controller towards progression: the chosen match template and its
// category, and the end of a live match. Test helper only.

#include "progression/ProgressionServices.h"

#include "battle/gameplay/BattleServices.h"

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace velmorratest {

/// The chosen template of the next match, plugged into its world's services.
class ChosenMatchStandIn : public engine::Component, public velmorra::IChosenMatch, public velmorra::IMatchCategorySource {
 public:
  static ChosenMatchStandIn* Create(engine::World& world) {
    engine::SceneObject* object = world.CreateObject("Match Controller");
    world.KeepAlive(object);
    auto* standIn = object->AddComponent<ChosenMatchStandIn>();
    velmorra::ProgressionServices::Of(world).chosenMatch = standIn;
    velmorra::BattleServices::Of(world).matchCategory = standIn;
    return standIn;
  }

  /// Chooses a template (its root component) of the given category.
  void Choose(const engine::Component* matchTemplate, velmorra::MatchCategory matchCategory) {
    chosen = matchTemplate;
    category = matchCategory;
  }
  /// What the match flow raises when a live copy of the chosen template ends.
  void EndMatch(bool playerWon) {
    velmorra::ProgressionServices::Of(GetWorld()).MatchInstanceEnded.Raise(*this, category, playerWon);
  }

  const engine::Component* ChosenMatchConfig() const override { return chosen; }
  velmorra::MatchCategory ChosenMatchCategory() const override { return chosen ? category : velmorra::MatchCategory::None; }
  std::int32_t MatchCategory() const override { return static_cast<std::int32_t>(ChosenMatchCategory()); }

 private:
  const engine::Component* chosen = nullptr;
  velmorra::MatchCategory category = velmorra::MatchCategory::None;
};

}  // namespace velmorratest

#pragma once
/// Holds the chosen match template across scene loads and, when a battle scene's
/// GameplayController announces itself, replaces the previous match's live copy by a fresh
/// copy of the template (a child of its own kept-alive object), lets the copy's components
/// prepare the opponent and binds the copy to the announced controller. It is the battle's
/// source of the match category.

#include "battle/gameplay/BattleServices.h"
#include "foundation/Event.h"
#include "progression/ProgressionServices.h"

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string_view>

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace velmorra {

class MatchConfig;
class Notification;

/// The match controller ("Match Controller").
class MatchController : public engine::Component, public IMatchCategorySource, public IChosenMatch {
 public:
  static constexpr std::string_view PrefabName = "Match Controller";

  /// The shared instance, created on first use (also again after one was destroyed).
  static MatchController* SharedController();
  static bool IsSharedControllerCreated();

  /// The chosen match template (the template, never a copy); null before the first choice.
  const velmorra::MatchConfig* MatchConfig() const { return matchConfig; }
  void SetMatchConfig(const velmorra::MatchConfig* value) { matchConfig = value; }
  /// The live copy of the current or last battle; null before the first.
  velmorra::MatchConfig* MatchInstance() const;

  /// The player abandons the battle: the live copy's HandleQuit.
  void HandleQuit();

  /// The chosen template's category as its number; None without a template.
  std::int32_t MatchCategory() const override;
  /// The chosen template's root component, for the story missions.
  const engine::Component* ChosenMatchConfig() const override;
  velmorra::MatchCategory ChosenMatchCategory() const override;

  /// (controller, copy) once per battle, after the copy's components ran, before it is bound.
  Event<MatchController&, velmorra::MatchConfig&> MatchInstanceCreated;

  /// The handler of "GameplayControllerLoaded".
  void GameplayControllerDidLoad(Notification* notification);

  static void Reflect(engine::TypeBuilder<MatchController>& type);

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  void MatchInstanceIsEnded(velmorra::MatchConfig& instance, bool playerWon);

  const velmorra::MatchConfig* matchConfig = nullptr;
  engine::Ref<velmorra::MatchConfig> matchInstance;
};

}  // namespace velmorra

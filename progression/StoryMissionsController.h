#pragma once
/// The long-lived service of the story ("Story Missions Controller"): it owns the ordered
/// story catalogue, answers look-ups and watches every match, so that a won story match marks
/// its mission completed and unlocks the next. It is the battle's story mission progress
/// (`IStoryMissionProgress`), plugged in when it is created: a replay of a completed mission
/// pays no valor.

#include "progression/ItemConfig.h"
#include "progression/MatchOutcomes.h"

#include "battle/gameplay/BattleServices.h"

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace velmorra {

/// The story service.
class StoryMissionsController : public engine::Component, public IStoryMissionProgress {
 public:
  /// The name of its scene object and object template.
  static constexpr std::string_view SharedControllerName = "Story Missions Controller";

  /// The current world's controller, found or created on first use.
  static StoryMissionsController* SharedController();
  /// Whether the current world's controller exists.
  static bool IsSharedControllerCreated();

  /// The missions in story order.
  const std::vector<engine::Ref<StoryMissionItem>>& StoryMissionItems() const { return storyMissionItems; }
  /// Configures the missions (catalogues built in code).
  void SetStoryMissionItems(std::vector<engine::Ref<StoryMissionItem>> items) { storyMissionItems = std::move(items); }

  /// The first mission with that identifier; null for "" or none.
  StoryMissionItem* GetStoryMissionItem(std::string_view storyMissionIdentifier) const;
  /// True when the item is in the story and the local account's entry (created on demand) is
  /// unlocked.
  bool IsItemUnlocked(StoryMissionItem* itemConfig) const;
  /// Unlocks the entry of a story mission; false for null, an item outside the story or an
  /// entry already unlocked.
  bool UnlockItem(StoryMissionItem* itemConfig);
  /// True only when the chosen match template is a story mission the local player has won.
  bool IsCurrentStoryMissionCompleted() const override;

  /// The handler of the match flow's `MatchInstanceEnded`: a won story match completes its
  /// mission (raising the entry's change also when it was completed) and unlocks the next.
  void MatchInstanceIsEnded(const engine::Component& matchInstance, MatchCategory category, bool playerWon);

  /// Everything wrong with the story as authored: a missing mission or match template, a
  /// missing or repeated identifier. Written to the log as errors when the controller is
  /// created; empty when the story is sound.
  std::vector<std::string> CatalogueProblems() const;

  static void Reflect(engine::TypeBuilder<StoryMissionsController>& type);

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool IsInStory(const StoryMissionItem* item) const;
  /// The position of the first mission played from that template; -1 when none.
  int IndexOfMission(const engine::Component* matchTemplate) const;

  std::vector<engine::Ref<StoryMissionItem>> storyMissionItems;
};

}  // namespace velmorra

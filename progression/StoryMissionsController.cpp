/*
 * Turns won story matches into story progress. While enabled, the controller listens to the
 * world's MatchInstanceEnded; on a win it finds the chosen template in the ordered catalogue,
 * completes that mission's entry in the local account and unlocks the mission after it. The
 * catalogue holds the missions and their order, while the unlocked and completed flags live in the
 * account reached through PlayerAccountController. Asking for that account can load it, so even a
 * query may have that effect.
 */
#include "progression/StoryMissionsController.h"

#include "progression/PlayerAccountController.h"
#include "progression/ProgressionServices.h"

#include "foundation/SingletonUtility.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

#include <map>

namespace velmorra {

static engine::Registration<StoryMissionsController> registration("StoryMissionsController");

void StoryMissionsController::Reflect(engine::TypeBuilder<StoryMissionsController>& type) {
  type.Base<engine::Component>().Field("storyMissionItems", &StoryMissionsController::storyMissionItems);
}

StoryMissionsController* StoryMissionsController::SharedController() {
  return SingletonUtility::Shared<StoryMissionsController>(SharedControllerName);
}

bool StoryMissionsController::IsSharedControllerCreated() {
  return SingletonUtility::IsCreated<StoryMissionsController>();
}

void StoryMissionsController::OnCreate() {
  BattleServices::Of(GetWorld()).storyMissions = this;
  // Problems are logged and nothing more: the controller runs on with an incomplete catalogue,
  // which is why the look-ups below check for missing items themselves.
  for (const std::string& problem : CatalogueProblems()) engine::Log::Error("{}: {}", SharedControllerName, problem);
}

std::vector<std::string> StoryMissionsController::CatalogueProblems() const {
  std::vector<std::string> problems;
  if (storyMissionItems.empty()) problems.push_back("has no missions");
  // Maps each identifier to the name of the first mission that uses it, so that a repeat can be
  // reported with both names.
  std::map<std::string, std::string> seen;
  for (std::size_t i = 0; i < storyMissionItems.size(); ++i) {
    const StoryMissionItem* item = storyMissionItems[i].Get();
    if (item == nullptr) {
      problems.push_back("mission " + std::to_string(i) + " is missing");
      continue;
    }
    const std::string name = item->GetSceneObject().Name();
    if (item->Mission() == nullptr) problems.push_back("mission '" + name + "' names no match template");
    if (item->Identifier().empty()) {
      problems.push_back("mission '" + name + "' has no identifier");
    } else if (const auto [at, added] = seen.emplace(item->Identifier(), name); !added) {
      problems.push_back("mission '" + name + "' repeats the identifier '" + item->Identifier() + "' of '" + at->second + "'");
    }
  }
  return problems;
}

void StoryMissionsController::OnEnable() {
  ProgressionServices::Of(GetWorld()).MatchInstanceEnded.Add(this, &StoryMissionsController::MatchInstanceIsEnded);
}

// Removes the same object and method that OnEnable added, so a match that ends while the
// controller is disabled changes no mission.
void StoryMissionsController::OnDisable() {
  ProgressionServices::Of(GetWorld()).MatchInstanceEnded.Remove(this, &StoryMissionsController::MatchInstanceIsEnded);
}

StoryMissionItem* StoryMissionsController::GetStoryMissionItem(std::string_view storyMissionIdentifier) const {
  if (storyMissionIdentifier.empty()) return nullptr;
  for (const auto& item : storyMissionItems) {
    if (item && item->HasIdentifier(storyMissionIdentifier)) return item.Get();
  }
  return nullptr;
}

bool StoryMissionsController::IsInStory(const StoryMissionItem* item) const {
  if (item == nullptr) return false;
  for (const auto& listed : storyMissionItems) {
    // Identity counts here, not the identifier: a different item with an equal identifier is not
    // in the story.
    if (listed.Get() == item) return true;
  }
  return false;
}

int StoryMissionsController::IndexOfMission(const engine::Component* matchTemplate) const {
  if (matchTemplate == nullptr) return -1;
  for (std::size_t i = 0; i < storyMissionItems.size(); ++i) {
    const StoryMissionItem* item = storyMissionItems[i].Get();
    // Compares addresses, so the argument must be the template itself and not a live copy. When
    // two missions share a template, the first one is found.
    if (item != nullptr && item->Mission() == matchTemplate) return static_cast<int>(i);
  }
  return -1;
}

bool StoryMissionsController::IsItemUnlocked(StoryMissionItem* itemConfig) const {
  PlayerAccountController* accounts = PlayerAccountController::SharedController();
  if (itemConfig == nullptr || accounts == nullptr) return false;
  StoryMissionEntry* entry = accounts->Account().GetStoryMissionEntry(itemConfig);
  // An item outside the story reads as locked, whatever its entry says.
  return IsInStory(itemConfig) && entry->Unlocked();
}

bool StoryMissionsController::UnlockItem(StoryMissionItem* itemConfig) {
  PlayerAccountController* accounts = PlayerAccountController::SharedController();
  if (itemConfig == nullptr || accounts == nullptr) return false;
  StoryMissionEntry* entry = accounts->Account().GetStoryMissionEntry(itemConfig);
  // The result tells whether this call did the unlocking: a second call for the same mission
  // returns false and leaves the entry untouched.
  if (!IsInStory(itemConfig) || entry->Unlocked()) return false;
  entry->SetUnlocked(true);
  return true;
}

bool StoryMissionsController::IsCurrentStoryMissionCompleted() const {
  const IChosenMatch* chosen = ProgressionServices::Of(GetWorld()).chosenMatch.Get();
  if (chosen == nullptr || chosen->ChosenMatchConfig() == nullptr) return false;
  // The template alone does not decide: one that is listed as a mission but chosen under another
  // category does not count as a story replay.
  if (chosen->ChosenMatchCategory() != MatchCategory::Story) return false;
  const int index = IndexOfMission(chosen->ChosenMatchConfig());
  PlayerAccountController* accounts = PlayerAccountController::SharedController();
  if (index < 0 || accounts == nullptr) return false;
  return accounts->Account().GetStoryMissionEntry(storyMissionItems[static_cast<std::size_t>(index)].Get())->Completed();
}

// The ended copy is ignored because the catalogue refers to templates. The mission is found
// through the chosen template instead, which must therefore still be chosen when the event is
// raised.
void StoryMissionsController::MatchInstanceIsEnded(const engine::Component&, MatchCategory category, bool playerWon) {
  if (!playerWon || category != MatchCategory::Story) return;
  const IChosenMatch* chosen = ProgressionServices::Of(GetWorld()).chosenMatch.Get();
  const int index = chosen ? IndexOfMission(chosen->ChosenMatchConfig()) : -1;
  PlayerAccountController* accounts = PlayerAccountController::SharedController();
  if (index < 0 || accounts == nullptr) return;
  PlayerAccount& account = accounts->Account();
  account.GetStoryMissionEntry(storyMissionItems[static_cast<std::size_t>(index)].Get())->SetCompleted(true);
  const auto next = static_cast<std::size_t>(index) + 1;
  // With five missions, winning index 1 unlocks index 2, while winning index 4 gives next = 5 and
  // unlocks nothing. If the next item is missing, UnlockItem refuses the null and no later mission
  // is unlocked in its place.
  if (next < storyMissionItems.size()) UnlockItem(storyMissionItems[next].Get());
}

}  // namespace velmorra

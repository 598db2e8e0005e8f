/*
 * Turns the state of the local account and archive into achievement progress. At creation a
 * tracker checks its settings, computes its progress once and subscribes to one change event of
 * the model; each such event runs the same computation again, which ends in SetProgress, where the
 * value is clamped and the tracker's own events are raised. running_ records that the subscription
 * was made, so that destruction undoes only what creation did. The models come from shared
 * controllers through two pairs of helpers: one for normal use, and one for teardown that first
 * tests whether the controller exists.
 */
#include "progression/AchievementTrackers.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "foundation/EventUtilities.h"
#include "progression/Archive.h"
#include "progression/ArchiveController.h"
#include "progression/ItemConfig.h"
#include "progression/PlayerAccount.h"
#include "progression/PlayerAccountController.h"
#include "progression/SigilSession.h"
#include "progression/StoryMissionEntry.h"
#include "progression/StoryMissionsController.h"

#include <algorithm>
#include <cmath>

namespace velmorra {

static engine::Registration<AchievementController> baseRegistration("AchievementController");
static engine::Registration<RookieAchievementController> rookieRegistration("RookieAchievementController");
static engine::Registration<MatchesStatisticsAchievementController> matchesRegistration(
    "MatchesStatisticsAchievementController");
static engine::Registration<StoryMissionsAchievementController> storyRegistration("StoryMissionsAchievementController");
static engine::Registration<MasteryLevelAchievementController> masteryRegistration("MasteryLevelAchievementController");
static engine::Registration<InscribedSigilsAchievementController> sigilsRegistration(
    "InscribedSigilsAchievementController");

// The categories as the trackers' templates name them.
static const bool categoryNames = engine::RegisterEnumNames<MatchCategory>({
    {"None", MatchCategory::None},
    {"Tutorial", MatchCategory::Tutorial},
    {"Quickmatch", MatchCategory::Quickmatch},
    {"Story", MatchCategory::Story},
    {"Multiplayer", MatchCategory::Multiplayer},
});

namespace {

// The local account, loading it when it is not loaded yet; null without its controller.
PlayerAccount* LocalAccount() {
  PlayerAccountController* controller = PlayerAccountController::SharedController();
  return controller ? &controller->Account() : nullptr;
}

// The local archive; null without its controller.
Archive* LocalArchive() {
  ArchiveController* controller = ArchiveController::SharedController();
  return controller ? &controller->Archive() : nullptr;
}

// The local account for a tracker that leaves it: only while its controller still exists and
// holds an account, so that teardown creates or loads nothing.
PlayerAccount* LocalAccountToLeave() {
  if (!PlayerAccountController::IsSharedControllerCreated()) return nullptr;
  PlayerAccountController* controller = PlayerAccountController::SharedController();
  return controller && controller->IsAccountLoaded() ? &controller->Account() : nullptr;
}

// The local archive for a tracker that leaves it. The created test must come before
// SharedController, so that teardown does not bring a new controller to life.
Archive* LocalArchiveToLeave() {
  if (!ArchiveController::IsSharedControllerCreated()) return nullptr;
  ArchiveController* controller = ArchiveController::SharedController();
  return controller ? &controller->Archive() : nullptr;
}

// Both counts are converted before dividing, because integer division would turn 3 of 4 into 0
// instead of 0.75. The result may exceed 1, as 5 of 4 gives 1.25; SetProgress cuts it back. wanted
// must not be 0, which the trackers rule out before they start.
float Ratio(int count, int wanted) { return static_cast<float>(count) / static_cast<float>(wanted); }

int CountOf(const PlayerAccount::StatisticsTable& table, MatchCategory category) {
  // A category without a row counts as 0, and looking it up with find adds no row to the table.
  const auto it = table.find(category);
  return it == table.end() ? 0 : it->second;
}

}  // namespace

std::string StatisticsCategoryProblem(MatchCategory category) {
  switch (category) {
    case MatchCategory::Quickmatch:
    case MatchCategory::Story:
    case MatchCategory::Multiplayer:
      return {};
    // None, Tutorial and any category added to the enum later end here, so a new category is
    // refused until it is listed above.
    default:
      return "category must be Quickmatch, Story or Multiplayer, the categories the statistics count";
  }
}

// --- AchievementController -------------------------------------------------------------------

void AchievementController::Reflect(engine::TypeBuilder<AchievementController>& type) {
  type.Base<engine::Component>().Field("googlePlayIdentifier", &AchievementController::googlePlayIdentifier);
}

void AchievementController::SetProgress(float value) {
  const float old = progress;
  // NaN is tested first because it compares false with both bounds, so std::clamp cannot be relied
  // on to bring it into range.
  progress = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, CompletedProgress);
  // The new value is already stored when listeners run, so they can read it through Progress().
  EventUtilities::Notify(IsRunning(), ProgressUpdated, *this);
  // Only the step from below 1 to 1 counts as completion. Going from 0.8 to 1.2 stores 1 and
  // raises Completed; setting 1 again raises only ProgressUpdated; falling to 0.5 and returning to
  // 1 raises Completed once more.
  EventUtilities::Notify(!(old >= CompletedProgress) && progress >= CompletedProgress && IsRunning(), Completed, *this);
}

// Overrides start from this list and append their own problems, so the identifier is checked for
// every kind of tracker.
std::vector<std::string> AchievementController::SettingProblems() const {
  std::vector<std::string> problems;
  if (googlePlayIdentifier.empty()) problems.emplace_back("googlePlayIdentifier is empty");
  return problems;
}

bool AchievementController::CheckSettings() const {
  // The call is virtual, so the list holds the problems of the concrete tracker. They are
  // collected before logging, which lets one start report all of them rather than just the first.
  const std::vector<std::string> problems = SettingProblems();
  for (const std::string& problem : problems) {
    engine::Log::Error("achievement tracker '{}' ({}): {}", GetSceneObject().Path(), GetTypeInfo().Name(), problem);
  }
  return problems.empty();
}

// --- RookieAchievementController -------------------------------------------------------------

void RookieAchievementController::Reflect(engine::TypeBuilder<RookieAchievementController>& type) {
  type.Base<AchievementController>();
}

void RookieAchievementController::CalculateProgress() { UpdateProgress(LocalAccount()); }

void RookieAchievementController::UpdateProgress(PlayerAccount* account) {
  if (account == nullptr) return;
  // The level's enum value is used as a number, so level 3 gives 3 / 6 = 0.5, and a level above 6
  // is clamped to 1.
  SetProgress(static_cast<float>(static_cast<int>(account->Level())) / UnlockedLevel);
}

void RookieAchievementController::OnCreate() {
  if (!CheckSettings()) return;
  // Progress starts at 0 in every new tracker, so an account that already meets the goal raises
  // Completed here, before any change event arrives.
  CalculateProgress();
  if (PlayerAccount* account = LocalAccount()) {
    account->LevelChanged.Add(this, &RookieAchievementController::AccountLevelDidChange);
    // Set only once the handler is bound. After failed settings or without an account it stays
    // false, and OnDestroy then has nothing to remove.
    running_ = true;
  }
}

void RookieAchievementController::OnDestroy() {
  if (!running_) return;
  // Null here means the controller is gone or holds no account, so there is nothing left to
  // unsubscribe from.
  if (PlayerAccount* account = LocalAccountToLeave()) {
    account->LevelChanged.Remove(this, &RookieAchievementController::AccountLevelDidChange);
  }
}

// --- MatchesStatisticsAchievementController --------------------------------------------------

void MatchesStatisticsAchievementController::Reflect(engine::TypeBuilder<MatchesStatisticsAchievementController>& type) {
  type.Base<AchievementController>()
      .Field("category", &MatchesStatisticsAchievementController::category)
      .Field("wantedQuantity", &MatchesStatisticsAchievementController::wantedQuantity)
      .Field("checkWon", &MatchesStatisticsAchievementController::checkWon);
}

std::vector<std::string> MatchesStatisticsAchievementController::SettingProblems() const {
  // The base problems come first; the checks below add to them without stopping at the first
  // failure.
  std::vector<std::string> problems = AchievementController::SettingProblems();
  if (std::string problem = StatisticsCategoryProblem(category); !problem.empty()) problems.push_back(std::move(problem));
  // This keeps the divisor of the progress above 0 for a tracker that starts.
  if (wantedQuantity <= 0) problems.push_back("wantedQuantity must be positive, it is " + std::to_string(wantedQuantity));
  return problems;
}

void MatchesStatisticsAchievementController::CalculateProgress() { UpdateProgress(LocalAccount()); }

void MatchesStatisticsAchievementController::UpdateProgress(PlayerAccount* account) {
  if (account == nullptr) return;
  // The count is always the local account's, whichever account raised the change.
  PlayerAccount* local = LocalAccount();
  if (local == nullptr) return;
  // checkWon chooses the table and category the row in it. With 3 won games of the category and a
  // wantedQuantity of 10 the progress is 0.3.
  const int count = CountOf(checkWon ? local->WonGames() : local->CompletedGames(), category);
  SetProgress(Ratio(count, wantedQuantity));
}

void MatchesStatisticsAchievementController::OnCreate() {
  if (!CheckSettings()) return;
  CalculateProgress();
  if (PlayerAccount* account = LocalAccount()) {
    // The event hands over the account that changed, but UpdateProgress uses it only for the null
    // test and reads the counts from the local account.
    account->GamesStatisticsChanged.Add(this, &MatchesStatisticsAchievementController::GamesStatisticsDidChange);
    running_ = true;
  }
}

void MatchesStatisticsAchievementController::OnDestroy() {
  if (!running_) return;
  if (PlayerAccount* account = LocalAccountToLeave()) {
    account->GamesStatisticsChanged.Remove(this, &MatchesStatisticsAchievementController::GamesStatisticsDidChange);
  }
}

// --- StoryMissionsAchievementController ------------------------------------------------------

void StoryMissionsAchievementController::Reflect(engine::TypeBuilder<StoryMissionsAchievementController>& type) {
  type.Base<AchievementController>().Field("storyMissionIdentifiers",
                                           &StoryMissionsAchievementController::storyMissionIdentifiers);
}

std::vector<std::string> StoryMissionsAchievementController::SettingProblems() const {
  std::vector<std::string> problems = AchievementController::SettingProblems();
  if (storyMissionIdentifiers.empty()) {
    problems.emplace_back("storyMissionIdentifiers is empty");
    // With nothing to look up, the story controller is not asked for.
    return problems;
  }
  StoryMissionsController* story = StoryMissionsController::SharedController();
  for (const std::string& identifier : storyMissionIdentifiers) {
    // Without a story controller no identifier can be resolved, so each one in the list is
    // reported.
    if (story == nullptr || story->GetStoryMissionItem(identifier) == nullptr) {
      problems.push_back("storyMissionIdentifiers names no story mission '" + identifier + "'");
    }
  }
  return problems;
}

void StoryMissionsAchievementController::CalculateProgress() { UpdateProgress(LocalAccount()); }

void StoryMissionsAchievementController::UpdateProgress(PlayerAccount* account) {
  // The list's size is the divisor below, so an empty list must leave before it; the progress then
  // keeps its last value.
  if (account == nullptr || storyMissionIdentifiers.empty()) return;
  StoryMissionsController* story = StoryMissionsController::SharedController();
  int completed = 0;
  for (const std::string& identifier : storyMissionIdentifiers) {
    StoryMissionItem* item = story ? story->GetStoryMissionItem(identifier) : nullptr;
    // A missing mission has no entry, so it counts as not completed.
    const StoryMissionEntry* entry = account->GetStoryMissionEntry(item);
    if (entry != nullptr && entry->Completed()) ++completed;
  }
  // The divisor is the length of the list as written, unknown identifiers included, so one of
  // those keeps the progress below 1. A mission listed twice weighs double: with A, A and B listed
  // and only A completed, the result is 2 / 3.
  SetProgress(Ratio(completed, static_cast<int>(storyMissionIdentifiers.size())));
}

void StoryMissionsAchievementController::OnCreate() {
  // Identifiers of no mission are reported but do not stop the tracker: they count as not
  // completed. Only an empty list (or no identifier on the service) does.
  CheckSettings();
  // CheckSettings also returns false for an unknown identifier, so its result cannot decide this;
  // the two cases that do stop the tracker are tested directly.
  if (storyMissionIdentifiers.empty() || googlePlayIdentifier.empty()) return;
  CalculateProgress();
  if (PlayerAccount* account = LocalAccount()) {
    account->StoryMissionsEntriesChanged.Add(this, &StoryMissionsAchievementController::StoryMissionsEntriesDidChange);
    running_ = true;
  }
}

void StoryMissionsAchievementController::OnDestroy() {
  if (!running_) return;
  if (PlayerAccount* account = LocalAccountToLeave()) {
    account->StoryMissionsEntriesChanged.Remove(this, &StoryMissionsAchievementController::StoryMissionsEntriesDidChange);
  }
}

// --- MasteryLevelAchievementController -------------------------------------------------------

void MasteryLevelAchievementController::Reflect(engine::TypeBuilder<MasteryLevelAchievementController>& type) {
  type.Base<AchievementController>().Field("wantedMasteryLevel", &MasteryLevelAchievementController::wantedMasteryLevel);
}

std::vector<std::string> MasteryLevelAchievementController::SettingProblems() const {
  std::vector<std::string> problems = AchievementController::SettingProblems();
  // The wanted level divides the highest one found, so 0 must not get past this check.
  if (wantedMasteryLevel <= 0) {
    problems.push_back("wantedMasteryLevel must be positive, it is " + std::to_string(wantedMasteryLevel));
  }
  return problems;
}

void MasteryLevelAchievementController::CalculateProgress() { UpdateProgress(LocalArchive()); }

void MasteryLevelAchievementController::UpdateProgress(Archive* archive) {
  if (archive == nullptr) return;
  int highest = 0;
  for (const auto& entry : archive->BlockEntries()) {
    // The highest level counts, not the sum, and null or locked entries are passed over whatever
    // their level. With unlocked blocks at 2 and 3, a locked one at 5 and a wanted level of 4, the
    // progress is 3 / 4 = 0.75; with no unlocked block it is 0.
    if (entry && entry->Unlocked()) highest = std::max(highest, entry->MasteryLevel());
  }
  SetProgress(Ratio(highest, wantedMasteryLevel));
}

void MasteryLevelAchievementController::OnCreate() {
  if (!CheckSettings()) return;
  CalculateProgress();
  if (Archive* archive = LocalArchive()) {
    // The handler computes from the archive passed with the event, while the first computation
    // above fetches the local one.
    archive->BlockEntriesChanged.Add(this, &MasteryLevelAchievementController::BlockEntriesDidChange);
    running_ = true;
  }
}

void MasteryLevelAchievementController::OnDestroy() {
  if (!running_) return;
  if (Archive* archive = LocalArchiveToLeave()) {
    archive->BlockEntriesChanged.Remove(this, &MasteryLevelAchievementController::BlockEntriesDidChange);
  }
}

// --- InscribedSigilsAchievementController ----------------------------------------------------

void InscribedSigilsAchievementController::Reflect(engine::TypeBuilder<InscribedSigilsAchievementController>& type) {
  type.Base<AchievementController>()
      .Field("wantedQuantity", &InscribedSigilsAchievementController::wantedQuantity)
      .Field("sigilsLevel", &InscribedSigilsAchievementController::sigilsLevel);
}

std::vector<std::string> InscribedSigilsAchievementController::SettingProblems() const {
  std::vector<std::string> problems = AchievementController::SettingProblems();
  // Only the quantity is checked, as it is the divisor; sigilsLevel is merely compared against.
  if (wantedQuantity <= 0) problems.push_back("wantedQuantity must be positive, it is " + std::to_string(wantedQuantity));
  return problems;
}

void InscribedSigilsAchievementController::CalculateProgress() { UpdateProgress(LocalArchive()); }

void InscribedSigilsAchievementController::UpdateProgress(Archive* archive) {
  if (archive == nullptr) return;
  int count = 0;
  for (const auto& slot : archive->GetSigilSession().InscribedSigils()) {
    // Empty slots give null and are skipped, and the level bound is inclusive. With sigils of
    // levels 3, 2 and 1, a sigilsLevel of 2 and a wantedQuantity of 4, two slots count and the
    // progress is 0.5.
    if (const Sigil* sigil = slot.Get(); sigil != nullptr && sigil->Level() >= sigilsLevel) ++count;
  }
  SetProgress(Ratio(count, wantedQuantity));
}

void InscribedSigilsAchievementController::OnCreate() {
  if (!CheckSettings()) return;
  CalculateProgress();
  if (Archive* archive = LocalArchive()) {
    // The count is taken afresh from all slots on each change, so removing a sigil lowers the
    // progress without any bookkeeping here.
    archive->SigilSessionChanged.Add(this, &InscribedSigilsAchievementController::SigilSessionDidChange);
    running_ = true;
  }
}

void InscribedSigilsAchievementController::OnDestroy() {
  if (!running_) return;
  // As with the other trackers, the archive is fetched again through the teardown helper instead
  // of being kept as a pointer, so no pointer to it can outlive it here.
  if (Archive* archive = LocalArchiveToLeave()) {
    archive->SigilSessionChanged.Remove(this, &InscribedSigilsAchievementController::SigilSessionDidChange);
  }
}

}  // namespace velmorra

#pragma once
/// Achievement trackers: components on the children of the "AchievementCenter" object, each
/// computing a progress from 0 to 1 out of one part of the local account or archive. Nothing
/// is saved: each tracker computes its progress when it is created and again inside every
/// change event of the part it reads. The settings come from the centre's template and are
/// checked when the tracker is created: a tracker whose settings are broken logs one error
/// per problem, keeps its progress at 0 and listens to nothing (a wanted quantity of 0 would
/// otherwise read as completed at once).
///
/// A tracker binds to the account or archive object that is current when it is created and
/// leaves it when destroyed, but only while the owning controller still exists, so that
/// quitting creates nothing.

#include "engine/core/Component.h"
#include "foundation/Event.h"
#include "progression/MatchOutcomes.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace velmorra {

class Archive;
class PlayerAccount;

/// The base of every achievement tracker: the service identifier and the progress.
class AchievementController : public engine::Component {
 public:
  /// The progress at which the achievement counts as completed.
  static constexpr float CompletedProgress = 1.0f;

  /// The achievement's identifier on the game service (set in the template).
  const std::string& GooglePlayIdentifier() const { return googlePlayIdentifier; }
  /// The current progress, 0 to 1.
  float Progress() const { return progress; }
  /// Stores the value clamped to 0..1 (a value that is not a number as 0); while running,
  /// raises `ProgressUpdated` on every assignment, and `Completed` when the progress rises
  /// from below 1 to 1.
  void SetProgress(float value);
  /// The progress has reached 1.
  bool IsCompleted() const { return progress >= CompletedProgress; }
  /// Progress events are raised only while true; true for every tracker.
  virtual bool IsRunning() const { return true; }

  /// Every problem of the tracker's settings, empty when they are sound.
  virtual std::vector<std::string> SettingProblems() const;

  /// (tracker) the progress was set.
  Event<AchievementController&> ProgressUpdated;
  /// (tracker) the progress reached 1.
  Event<AchievementController&> Completed;

  static void Reflect(engine::TypeBuilder<AchievementController>& type);

 protected:
  /// Checks the settings (logging each problem): true when the tracker may run.
  bool CheckSettings() const;

  std::string googlePlayIdentifier;

 private:
  float progress = 0.0f;  // never saved
};

/// The account level ÷ 6: complete once every tutorial is done.
class RookieAchievementController : public AchievementController {
 public:
  /// The level at which the progress is 1 (`AccountLevel::Unlocked`).
  static constexpr float UnlockedLevel = 6.0f;

  /// Updates from the local account.
  void CalculateProgress();
  /// Updates from `account`; nothing for null.
  void UpdateProgress(PlayerAccount* account);

  static void Reflect(engine::TypeBuilder<RookieAchievementController>& type);

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  void AccountLevelDidChange(PlayerAccount& account) { UpdateProgress(&account); }
  bool running_ = false;
};

/// Finished (or won) network games of one category ÷ the wanted quantity.
class MatchesStatisticsAchievementController : public AchievementController {
 public:
  MatchCategory Category() const { return category; }
  int WantedQuantity() const { return wantedQuantity; }
  bool CheckWon() const { return checkWon; }

  void CalculateProgress();
  /// Updates from the local account's statistics; `account` only has to be non-null.
  void UpdateProgress(PlayerAccount* account);
  std::vector<std::string> SettingProblems() const override;

  static void Reflect(engine::TypeBuilder<MatchesStatisticsAchievementController>& type);

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  void GamesStatisticsDidChange(PlayerAccount& account) { UpdateProgress(&account); }

  MatchCategory category = MatchCategory::Multiplayer;
  int wantedQuantity = 1;
  bool checkWon = false;
  bool running_ = false;
};

/// Completed missions among the listed ones ÷ the number listed. An identifier that names no
/// mission of the story counts as not completed (and is reported when the tracker starts).
class StoryMissionsAchievementController : public AchievementController {
 public:
  const std::vector<std::string>& StoryMissionIdentifiers() const { return storyMissionIdentifiers; }

  void CalculateProgress();
  void UpdateProgress(PlayerAccount* account);
  std::vector<std::string> SettingProblems() const override;

  static void Reflect(engine::TypeBuilder<StoryMissionsAchievementController>& type);

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  void StoryMissionsEntriesDidChange(PlayerAccount& account) { UpdateProgress(&account); }

  std::vector<std::string> storyMissionIdentifiers;
  bool running_ = false;
};

/// The highest mastery level among the unlocked blocks ÷ the wanted level.
class MasteryLevelAchievementController : public AchievementController {
 public:
  int WantedMasteryLevel() const { return wantedMasteryLevel; }

  void CalculateProgress();
  void UpdateProgress(Archive* archive);
  std::vector<std::string> SettingProblems() const override;

  static void Reflect(engine::TypeBuilder<MasteryLevelAchievementController>& type);

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  void BlockEntriesDidChange(Archive& archive) { UpdateProgress(&archive); }

  int wantedMasteryLevel = 1;
  bool running_ = false;
};

/// Inscribed slots holding a sigil of at least `sigilsLevel` ÷ the wanted quantity. Taking a
/// sigil out lowers it, so this one can complete again.
class InscribedSigilsAchievementController : public AchievementController {
 public:
  int WantedQuantity() const { return wantedQuantity; }
  int SigilsLevel() const { return sigilsLevel; }

  void CalculateProgress();
  void UpdateProgress(Archive* archive);
  std::vector<std::string> SettingProblems() const override;

  static void Reflect(engine::TypeBuilder<InscribedSigilsAchievementController>& type);

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  void SigilSessionDidChange(Archive& archive) { UpdateProgress(&archive); }

  int wantedQuantity = 1;
  int sigilsLevel = 0;
  bool running_ = false;
};

/// The problem of a category that no statistics table has (only Quickmatch, Story and
/// Multiplayer are counted); empty when it is one of those.
std::string StatisticsCategoryProblem(MatchCategory category);

}  // namespace velmorra

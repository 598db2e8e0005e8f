#pragma once
/// The player's persistent state: the account level that records tutorial progress and gates
/// features, the archive, one entry per story mission, four statistics tables, the first
/// analytics flag and the last build version whose news were seen. It also holds the
/// interface language, chosen from the system language at creation and not saved.
///
/// Every change, and every change its archive and story entries relay, ends with `Changed`;
/// the account controller saves the local account 0.1 s after the last one. Setters never
/// compare with the old value: setting an unchanged value raises the events too.

#include "progression/Archive.h"
#include "progression/MatchOutcomes.h"
#include "progression/StoryMissionEntry.h"

#include "foundation/Event.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmorra {

class StoryMissionItem;

/// One account (the local one, a computer opponent's or a peer's).
class PlayerAccount {
 public:
  /// Tutorial progress: raised step by step by the tutorials; Unlocked means all are done.
  enum class AccountLevel : std::int32_t {
    None = 0,
    UnlockFirstBlocks = 1,
    LevelUpTutorial = 2,
    UnlockSecondBlocks = 3,
    BlockSelectionTutorial = 4,
    MasteriesAndSigilsTutorial = 5,
    Unlocked = 6,
  };

  static constexpr std::string_view EnglishLanguage = "English";
  static constexpr std::string_view ItalianLanguage = "Italiano";
  static constexpr std::string_view DefaultLanguage = "English";
  /// The weight of sigils in the turret total level.
  static constexpr int SigilLevelMultiplier = 4;

  /// A statistics table: Story, Quickmatch and Multiplayer counts.
  using StatisticsTable = std::map<MatchCategory, int>;
  using StoryMissionEntryList = std::vector<std::shared_ptr<StoryMissionEntry>>;

  /// Level None and the language of the system (applied to the interface's texts).
  PlayerAccount();
  ~PlayerAccount();
  PlayerAccount(const PlayerAccount&) = delete;
  PlayerAccount& operator=(const PlayerAccount&) = delete;

  Event<PlayerAccount&> LevelChanged;
  Event<PlayerAccount&> SelectedLanguageChanged;
  Event<PlayerAccount&> ArchiveChanged;
  /// After every change of any kind.
  Event<PlayerAccount&> Changed;
  Event<PlayerAccount&> StoryMissionsEntriesChanged;
  Event<PlayerAccount&> GamesStatisticsChanged;
  /// (account, category, won) a finished match was counted.
  Event<PlayerAccount&, MatchCategory, bool> MatchStatisticsUpdated;
  Event<PlayerAccount&> LastBuildVersionChanged;

  AccountLevel Level() const { return level; }
  /// Raises `LevelChanged`, then `Changed`.
  void SetLevel(AccountLevel value);
  /// True for the values 0 to 6.
  static bool IsAccountLevel(std::int64_t value) { return value >= 0 && value <= 6; }

  /// "English" or "Italiano".
  const std::string& SelectedLanguage() const { return selectedLanguage; }
  /// Keeps a known language name ("English" otherwise), applies it to the interface's texts,
  /// raises `SelectedLanguageChanged`, then `Changed`.
  void SetSelectedLanguage(std::string_view language);

  /// The archive, created empty (and listened to) on first access.
  velmorra::Archive& Archive();
  /// The archive as a shared object (created on first access).
  std::shared_ptr<velmorra::Archive> SharedArchive();
  /// True once the archive exists.
  bool HasArchive() const { return archive != nullptr; }
  /// Replaces the archive (null: a new empty one) and listens to it; raises nothing itself.
  void SetArchive(std::shared_ptr<velmorra::Archive> value);

  /// One entry per mission, in the order they were added.
  const StoryMissionEntryList& StoryMissionEntries() const { return storyMissionEntries; }
  /// The mission's entry, created (unlocked when the mission starts unlocked) without an
  /// account event when missing. Null for a null item.
  StoryMissionEntry* GetStoryMissionEntry(StoryMissionItem* storyMissionItem);
  /// The mission's entry or null; never creates one.
  StoryMissionEntry* FindStoryMissionEntry(const StoryMissionItem* storyMissionItem) const;
  /// Adds a read entry: refused for null, an entry without item or a second entry of a
  /// mission. Raises `StoryMissionsEntriesChanged`, then `Changed`.
  void AddStoryMissionEntry(std::shared_ptr<StoryMissionEntry> storyMissionEntry);

  /// Finished matches against the computer per category (created with zeros on first access).
  const StatisticsTable& CompletedMatches();
  /// Raises `Changed`.
  void SetCompletedMatches(StatisticsTable table);
  /// Won matches against the computer.
  const StatisticsTable& WonMatches();
  void SetWonMatches(StatisticsTable table);
  /// Finished network games.
  const StatisticsTable& CompletedGames();
  /// Raises `GamesStatisticsChanged`, then `Changed`.
  void SetCompletedGames(StatisticsTable table);
  /// Won network games.
  const StatisticsTable& WonGames();
  void SetWonGames(StatisticsTable table);
  /// The table a new account starts with: Story, Quickmatch and Multiplayer at 0.
  static StatisticsTable EmptyStatistics();

  /// Counts a finished match (nothing for None and Tutorial).
  void IncreaseMatchesStatistic(MatchCategory matchCategory, bool playerWon);
  /// Counts a finished network game (nothing for None, Tutorial or the result None).
  void IncreaseGamesStatistic(MatchCategory matchCategory, GameResult result);

  bool FirstAnalyticAlreadySent() const { return firstAnalyticAlreadySent; }
  /// Raises `Changed`.
  void SetFirstAnalyticAlreadySent(bool value);

  /// The application version last stored by the play menu; none on a new account.
  const std::optional<std::string>& LastBuildVersion() const { return lastBuildVersion; }
  /// Raises `LastBuildVersionChanged`, then `Changed`.
  void SetLastBuildVersion(std::optional<std::string> value);

  /// Sigils part plus masteries part.
  int CalculateTurretTotalLevel();
  /// 4 × the sum of the five largest (level + 1) over the owned sigil kinds.
  int CalculateTotalSigilsLevel();
  /// The sum of the five largest mastery levels over the block entries.
  int CalculateTotalMasteriesLevel();

 private:
  void NotifyChange(const Event<PlayerAccount&>& event);
  void ArchiveDidChange(velmorra::Archive& changed);
  void StoryEntryChanged(StoryMissionEntry& entry);
  static StatisticsTable& Table(std::optional<StatisticsTable>& table);
  static void Increase(std::optional<StatisticsTable>& table, MatchCategory category);
  static int CountOf(std::optional<StatisticsTable>& table, MatchCategory category);

  AccountLevel level = AccountLevel::None;
  std::string selectedLanguage{DefaultLanguage};
  std::shared_ptr<velmorra::Archive> archive;
  StoryMissionEntryList storyMissionEntries;
  std::optional<StatisticsTable> completedMatches;
  std::optional<StatisticsTable> wonMatches;
  std::optional<StatisticsTable> completedGames;
  std::optional<StatisticsTable> wonGames;
  bool firstAnalyticAlreadySent = false;
  std::optional<std::string> lastBuildVersion;
};

}  // namespace velmorra

/*
 * Holds a player's progress and reports its changes through events. A setter stores its value
 * before it raises anything, and Changed comes last, so handlers read the new state. The archive
 * and the story entries are subscribed to, and their own changes leave the account by the same
 * route. The archive and the statistics tables are created silently on first access, which is why
 * several getters and the level calculations are not const.
 */
#include "progression/PlayerAccount.h"

#include "progression/ItemConfig.h"

#include "foundation/EventUtilities.h"

#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/services/DeviceServices.h"
#include "engine/services/Platform.h"
#include "engine/ui/Localization.h"

#include <algorithm>
#include <array>
#include <functional>

namespace velmorra {

namespace {

// The platform's language names and the account's language names.
std::string_view LanguageForSystem(std::string_view systemLanguage) {
  // The two sets of names differ: the platform's "Italian" is the account's "Italiano". Any other
  // system language gives an empty view, which the constructor replaces with the default.
  if (systemLanguage == "English") return PlayerAccount::EnglishLanguage;
  if (systemLanguage == "Italian") return PlayerAccount::ItalianLanguage;
  return {};
}

bool IsKnownLanguage(std::string_view language) {
  return language == PlayerAccount::EnglishLanguage || language == PlayerAccount::ItalianLanguage;
}

// The sum of the five largest values, missing places counting 0.
int SumOfFiveLargest(std::vector<int> values) {
  std::array<int, 5> slots{};
  for (int value : values) {
    // slots stay sorted ascending; the smallest is replaced by a larger value
    if (value > slots[0]) {
      // slots[0] is the smallest value kept. With 3, 9, 1, 7, 5, 8 the first five values fill the
      // slots as 1, 3, 5, 7, 9; then 8 replaces 1 and the sum is 32. Zero and negative values
      // never enter.
      slots[0] = value;
      std::sort(slots.begin(), slots.end());
    }
  }
  // Five large values can exceed the range of int, so they are added in a wider type and the sum
  // is limited to the largest int.
  long long sum = 0;
  for (int slot : slots) sum += slot;
  return static_cast<int>(std::clamp<long long>(sum, 0, std::numeric_limits<int>::max()));
}

}  // namespace

PlayerAccount::PlayerAccount() {
  SetLevel(AccountLevel::None);
  std::string_view language;
  // Without a current world or a platform service the language stays empty and the default is used
  // below.
  if (engine::World* world = engine::World::Current()) {
    if (const auto& platform = engine::DeviceServices::Of(*world).platform) {
      language = LanguageForSystem(platform->Language().name);
    }
  }
  SetSelectedLanguage(language.empty() ? DefaultLanguage : language);
}

// The archive and the entries are shared objects that may outlive the account. Their handlers must
// be removed here, or a later change would call into a destroyed account.
PlayerAccount::~PlayerAccount() {
  if (archive) archive->Changed.Remove(this, &PlayerAccount::ArchiveDidChange);
  for (const auto& entry : storyMissionEntries) entry->Changed.Remove(this, &PlayerAccount::StoryEntryChanged);
}

void PlayerAccount::NotifyChange(const Event<PlayerAccount&>& event) {
  EventUtilities::Notify(event, *this);
  EventUtilities::Notify(Changed, *this);
}

void PlayerAccount::SetLevel(AccountLevel value) {
  level = value;
  NotifyChange(LevelChanged);
}

void PlayerAccount::SetSelectedLanguage(std::string_view language) {
  selectedLanguage = std::string(IsKnownLanguage(language) ? language : DefaultLanguage);
  if (engine::World* world = engine::World::Current()) {
    engine::Localization& texts = engine::Localization::Of(*world);
    // The texts are switched only when their language differs, while the events below are raised
    // in both cases.
    if (texts.CurrentLanguage() != selectedLanguage) texts.SetLanguage(selectedLanguage);
  }
  NotifyChange(SelectedLanguageChanged);
}

velmorra::Archive& PlayerAccount::Archive() { return *SharedArchive(); }

std::shared_ptr<velmorra::Archive> PlayerAccount::SharedArchive() {
  if (!archive) {
    archive = std::make_shared<velmorra::Archive>();
    archive->Changed.Add(this, &PlayerAccount::ArchiveDidChange);
  }
  return archive;
}

void PlayerAccount::SetArchive(std::shared_ptr<velmorra::Archive> value) {
  // Others may still hold the old archive through SharedArchive, and its later changes must not
  // count for this account. Passing the current archive again removes and adds the handler, so it
  // stays bound once.
  if (archive) archive->Changed.Remove(this, &PlayerAccount::ArchiveDidChange);
  archive = value ? std::move(value) : std::make_shared<velmorra::Archive>();
  archive->Changed.Add(this, &PlayerAccount::ArchiveDidChange);
}

void PlayerAccount::ArchiveDidChange(velmorra::Archive& changed) {
  if (&changed != archive.get()) return;
  NotifyChange(ArchiveChanged);
}

StoryMissionEntry* PlayerAccount::FindStoryMissionEntry(const StoryMissionItem* storyMissionItem) const {
  if (storyMissionItem == nullptr) return nullptr;
  for (const auto& entry : storyMissionEntries) {
    if (entry->StoryMissionItem() == storyMissionItem) return entry.get();
  }
  return nullptr;
}

StoryMissionEntry* PlayerAccount::GetStoryMissionEntry(StoryMissionItem* storyMissionItem) {
  if (storyMissionItem == nullptr) return nullptr;
  if (StoryMissionEntry* existing = FindStoryMissionEntry(storyMissionItem)) return existing;
  auto entry = std::make_shared<StoryMissionEntry>();
  entry->SetStoryMissionItem(storyMissionItem);
  entry->SetUnlocked(storyMissionItem->ShouldStartUnlocked());
  // Subscribed after the two setters, so filling in the new entry does not reach StoryEntryChanged
  // and a mere lookup causes no save.
  entry->Changed.Add(this, &PlayerAccount::StoryEntryChanged);
  storyMissionEntries.push_back(std::move(entry));
  // The local pointer was moved from, so the result is taken from the list. The entry itself stays
  // at its address when the list grows, because the list holds only shared pointers.
  return storyMissionEntries.back().get();
}

void PlayerAccount::AddStoryMissionEntry(std::shared_ptr<StoryMissionEntry> storyMissionEntry) {
  // Refusing a second entry keeps one entry per mission; FindStoryMissionEntry returns the first
  // match, so a duplicate would never be found.
  if (!storyMissionEntry || storyMissionEntry->StoryMissionItem() == nullptr ||
      FindStoryMissionEntry(storyMissionEntry->StoryMissionItem()) != nullptr) {
    return;
  }
  storyMissionEntry->Changed.Add(this, &PlayerAccount::StoryEntryChanged);
  storyMissionEntries.push_back(std::move(storyMissionEntry));
  NotifyChange(StoryMissionsEntriesChanged);
}

void PlayerAccount::StoryEntryChanged(StoryMissionEntry&) { NotifyChange(StoryMissionsEntriesChanged); }

PlayerAccount::StatisticsTable PlayerAccount::EmptyStatistics() {
  return {{MatchCategory::Story, 0}, {MatchCategory::Quickmatch, 0}, {MatchCategory::Multiplayer, 0}};
}

PlayerAccount::StatisticsTable& PlayerAccount::Table(std::optional<StatisticsTable>& table) {
  // Filling in the zeros raises no event, so reading a table for the first time does not cause a
  // save.
  if (!table) table = EmptyStatistics();
  return *table;
}

void PlayerAccount::Increase(std::optional<StatisticsTable>& table, MatchCategory category) {
  // The index operator adds a missing category at 0, so a table that was set without it counts its
  // first match as 1. A count at the int limit stays there instead of overflowing.
  int& count = Table(table)[category];
  if (count < std::numeric_limits<int>::max()) ++count;
}

int PlayerAccount::CountOf(std::optional<StatisticsTable>& table, MatchCategory category) {
  const StatisticsTable& counts = Table(table);
  // Uses find so that asking for an absent category gives 0 without adding it to the table.
  const auto found = counts.find(category);
  return found == counts.end() ? 0 : found->second;
}

const PlayerAccount::StatisticsTable& PlayerAccount::CompletedMatches() { return Table(completedMatches); }
const PlayerAccount::StatisticsTable& PlayerAccount::WonMatches() { return Table(wonMatches); }
const PlayerAccount::StatisticsTable& PlayerAccount::CompletedGames() { return Table(completedGames); }
const PlayerAccount::StatisticsTable& PlayerAccount::WonGames() { return Table(wonGames); }

void PlayerAccount::SetCompletedMatches(StatisticsTable table) {
  completedMatches = std::move(table);
  // MatchStatisticsUpdated is not raised here, since it reports the category and outcome of a
  // single match and a replaced table has neither.
  EventUtilities::Notify(Changed, *this);
}

void PlayerAccount::SetWonMatches(StatisticsTable table) {
  wonMatches = std::move(table);
  EventUtilities::Notify(Changed, *this);
}

void PlayerAccount::SetCompletedGames(StatisticsTable table) {
  completedGames = std::move(table);
  NotifyChange(GamesStatisticsChanged);
}

void PlayerAccount::SetWonGames(StatisticsTable table) {
  wonGames = std::move(table);
  NotifyChange(GamesStatisticsChanged);
}

void PlayerAccount::IncreaseMatchesStatistic(MatchCategory matchCategory, bool playerWon) {
  // Relies on the numeric order of the categories: None 0 and Tutorial 1 lie below Quickmatch 2
  // and are dropped, while Story 3 and Multiplayer 4 pass. The number given to a new category
  // decides whether it is counted.
  if (static_cast<std::int32_t>(matchCategory) < static_cast<std::int32_t>(MatchCategory::Quickmatch)) return;
  Increase(completedMatches, matchCategory);
  if (playerWon) Increase(wonMatches, matchCategory);
  // Raised after both tables are updated, so handlers can read the new counts.
  EventUtilities::Notify(MatchStatisticsUpdated, *this, matchCategory, playerWon);
  engine::Log::Info("[Velmorra] DidIncreaseMatchesStatistic() category = {}, outcome = {}", MatchCategoryName(matchCategory),
                    playerWon ? "Won" : "Lost");
  engine::Log::Info("[Velmorra] DidIncreaseMatchesStatistic() completedMatches = {}, wonMatches = {}",
                    CountOf(completedMatches, matchCategory), CountOf(wonMatches, matchCategory));
  EventUtilities::Notify(Changed, *this);
}

void PlayerAccount::IncreaseGamesStatistic(MatchCategory matchCategory, GameResult result) {
  if (static_cast<std::int32_t>(matchCategory) < static_cast<std::int32_t>(MatchCategory::Quickmatch)) return;
  if (result == GameResult::None) return;
  Increase(completedGames, matchCategory);
  // Lost and Tied raise only the completed count: a win followed by a tie leaves 2 completed games
  // and 1 won.
  if (result == GameResult::Won) Increase(wonGames, matchCategory);
  engine::Log::Info("[Velmorra] DidIncreaseGamesStatistic() category = {}, outcome = {}", MatchCategoryName(matchCategory),
                    GameResultName(result));
  engine::Log::Info("[Velmorra] DidIncreaseGamesStatistic() completedGames = {}, wonGames = {}",
                    CountOf(completedGames, matchCategory), CountOf(wonGames, matchCategory));
  NotifyChange(GamesStatisticsChanged);
}

void PlayerAccount::SetFirstAnalyticAlreadySent(bool value) {
  firstAnalyticAlreadySent = value;
  EventUtilities::Notify(Changed, *this);
}

void PlayerAccount::SetLastBuildVersion(std::optional<std::string> value) {
  lastBuildVersion = std::move(value);
  NotifyChange(LastBuildVersionChanged);
}

int PlayerAccount::CalculateTurretTotalLevel() {
  // Each part can reach the int limit by itself, so the addition is done in a wider type before
  // the total is capped.
  const long long total = static_cast<long long>(CalculateTotalSigilsLevel()) + CalculateTotalMasteriesLevel();
  return static_cast<int>(std::min<long long>(total, std::numeric_limits<int>::max()));
}

int PlayerAccount::CalculateTotalSigilsLevel() {
  std::vector<int> values;
  for (const auto& entry : Archive().GetSigilSession().SigilEntries()) {
    const SigilArchiveItem* item = entry->SigilItem();
    const Sigil* sigil = item ? item->Sigil() : nullptr;
    // Entries with a count of 0 or without a sigil are passed over, and copies of one kind do not
    // add up. The added 1 lets a level 0 sigil count: owned levels 0, 2 and 4 give 1 + 3 + 5 = 9,
    // and the multiplier 4 makes 36.
    if (entry->Count() >= 1 && sigil != nullptr) values.push_back(sigil->Level() + 1);
  }
  const long long part = static_cast<long long>(SigilLevelMultiplier) * SumOfFiveLargest(std::move(values));
  return static_cast<int>(std::min<long long>(part, std::numeric_limits<int>::max()));
}

int PlayerAccount::CalculateTotalMasteriesLevel() {
  std::vector<int> values;
  // Mastery levels enter as they are, with no added 1 and no multiplier. Levels 2, 2, 1, 0, 3, 1
  // give 3 + 2 + 2 + 1 + 1 = 9.
  for (const auto& entry : Archive().BlockEntries()) values.push_back(entry->MasteryLevel());
  return SumOfFiveLargest(std::move(values));
}

}  // namespace velmorra

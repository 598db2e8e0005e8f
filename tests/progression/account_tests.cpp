// The account model: its language, its statistics and the events each change raises.

#include "tests/progression/ProgressionWorld.h"
#include "tests/support/CallLog.h"
#include "tests/support/NamedCase.h"

#include "engine/core/Log.h"
#include "engine/services/DeviceServices.h"
#include "engine/services/Platform.h"
#include "engine/ui/Localization.h"

#include <gtest/gtest.h>

namespace velmorratest {
namespace {

using velmorra::GameResult;
using velmorra::MatchCategory;
using velmorra::PlayerAccount;

// A device whose system language is a given one.
class LanguagePlatform : public engine::Platform {
 public:
  // Only the language name varies between cases; the other overrides return fixed values.
  explicit LanguagePlatform(std::string name) : language_{std::move(name), ""} {}
  const std::string& ApplicationVersion() const override { return version_; }
  engine::SystemLanguage Language() const override { return language_; }
  void SendToBackground() override {}
  engine::LocalTicks Now() const override { return 0; }
  std::string DateTimeText(engine::LocalTicks) const override { return ""; }

 private:
  std::string version_ = "1.0.0";
  engine::SystemLanguage language_;
};

struct LanguageCase : testsupport::NamedCase {
  const char* system;   // the platform's language name; "" for no platform
  const char* chosen;   // set afterwards; "" for nothing
  const char* expected;
};

class Languages : public ::testing::TestWithParam<LanguageCase> {};

// Covers the language an account starts with and the one set afterwards, and checks each time that
// the interface follows the account.
TEST_P(Languages, FollowTheSystemAndOnlyKnownNames) {
  ProgressionWorld w;
  // An empty name leaves the platform as the world made it. A platform has to be in place before
  // the account is created, so that the account can find its language there.
  if (*GetParam().system) engine::DeviceServices::Of(w.world).platform = std::make_unique<LanguagePlatform>(GetParam().system);
  PlayerAccount account;
  if (*GetParam().chosen) account.SetSelectedLanguage(GetParam().chosen);
  EXPECT_EQ(account.SelectedLanguage(), GetParam().expected);
  EXPECT_EQ(engine::Localization::Of(w.world).CurrentLanguage(), GetParam().expected) << "not applied to the interface";
}

// System names and the game's own names differ: "Italian" from the device becomes "Italiano". An
// unknown choice falls back to English rather than to the device's language, as the last case
// shows with "Klingon" on an Italian system.
INSTANTIATE_TEST_SUITE_P(Account, Languages,
                         ::testing::Values(LanguageCase{{"ItalianSystem"}, "Italian", "", "Italiano"},
                                           LanguageCase{{"EnglishSystem"}, "English", "", "English"},
                                           LanguageCase{{"OtherSystem"}, "German", "", "English"},
                                           LanguageCase{{"NoPlatform"}, "", "", "English"},
                                           LanguageCase{{"ChosenItalian"}, "English", "Italiano", "Italiano"},
                                           LanguageCase{{"UnknownNameChosen"}, "Italian", "Klingon", "English"}),
                         testsupport::CaseName());

// Notes every account event.
void Watch(PlayerAccount& account, testsupport::CallLog& log) {
  // The log's address serves as the key of each function. The functions hold the log by reference,
  // so events may be raised only while it lives.
  account.LevelChanged.AddFunction(&log, [&log](PlayerAccount&) { log.Add("LevelChanged"); });
  account.ArchiveChanged.AddFunction(&log, [&log](PlayerAccount&) { log.Add("ArchiveChanged"); });
  account.StoryMissionsEntriesChanged.AddFunction(&log, [&log](PlayerAccount&) { log.Add("StoryMissionsEntriesChanged"); });
  account.GamesStatisticsChanged.AddFunction(&log, [&log](PlayerAccount&) { log.Add("GamesStatisticsChanged"); });
  // This event also carries the category and the outcome, and both go into the text: a lost quick
  // match is noted as "MatchStatisticsUpdated(2,lost)".
  account.MatchStatisticsUpdated.AddFunction(&log, [&log](PlayerAccount&, MatchCategory c, bool won) {
    log.Add("MatchStatisticsUpdated(" + std::to_string(static_cast<int>(c)) + (won ? ",won)" : ",lost)"));
  });
  account.LastBuildVersionChanged.AddFunction(&log, [&log](PlayerAccount&) { log.Add("LastBuildVersionChanged"); });
  // The general event goes into the same log as the special ones, so the expected texts also fix
  // the order: the special event first, then Changed.
  account.Changed.AddFunction(&log, [&log](PlayerAccount&) { log.Add("Changed"); });
}

struct CountCase : testsupport::NamedCase {
  // The one change made to a new account.
  std::function<void(PlayerAccount&)> count;
  // The expected log, in order and separated by spaces; empty when the change must stay silent.
  const char* events;
  const char* tables;  // completed matches, won matches, completed games, won games (S/Q/M)
};

class Counting : public ::testing::TestWithParam<CountCase> {};

// Writes each table as three digits without separators, which is readable only for counts below
// ten. at() throws for a missing category, so a new account must already hold all three in each
// table.
std::string Tables(PlayerAccount& account) {
  auto text = [](const PlayerAccount::StatisticsTable& t) {
    return std::to_string(t.at(MatchCategory::Story)) + std::to_string(t.at(MatchCategory::Quickmatch)) +
           std::to_string(t.at(MatchCategory::Multiplayer));
  };
  return text(account.CompletedMatches()) + " " + text(account.WonMatches()) + " " + text(account.CompletedGames()) + " " +
         text(account.WonGames());
}

TEST_P(Counting, CountsOnlyRealMatchesAndRaisesItsOwnEvents) {
  ProgressionWorld w;
  PlayerAccount account;
  testsupport::CallLog log;
  // Watching begins once the account exists, so anything raised while it is made stays out of the
  // log.
  Watch(account, log);
  GetParam().count(account);
  EXPECT_EQ(log.Take(), GetParam().events);
  EXPECT_EQ(Tables(account), GetParam().tables);
}

// Matches and games are counted in separate tables. Tutorial, None and a game without a result
// change no count and raise nothing. A tie counts as completed but not as won, hence "001 000". A
// change inside the archive travels up to the account, while replacing the archive is silent.
INSTANTIATE_TEST_SUITE_P(
    Account, Counting,
    ::testing::Values(
        CountCase{{"ATutorialMatch"}, [](PlayerAccount& a) { a.IncreaseMatchesStatistic(MatchCategory::Tutorial, true); }, "", "000 000 000 000"},
        CountCase{{"NoCategory"}, [](PlayerAccount& a) { a.IncreaseMatchesStatistic(MatchCategory::None, true); }, "", "000 000 000 000"},
        CountCase{{"AQuickMatchLost"}, [](PlayerAccount& a) { a.IncreaseMatchesStatistic(MatchCategory::Quickmatch, false); },
                  "MatchStatisticsUpdated(2,lost) Changed", "010 000 000 000"},
        CountCase{{"AStoryMissionWon"}, [](PlayerAccount& a) { a.IncreaseMatchesStatistic(MatchCategory::Story, true); },
                  "MatchStatisticsUpdated(3,won) Changed", "100 100 000 000"},
        CountCase{{"AGameWon"}, [](PlayerAccount& a) { a.IncreaseGamesStatistic(MatchCategory::Multiplayer, GameResult::Won); },
                  "GamesStatisticsChanged Changed", "000 000 001 001"},
        CountCase{{"AGameTied"}, [](PlayerAccount& a) { a.IncreaseGamesStatistic(MatchCategory::Multiplayer, GameResult::Tied); },
                  "GamesStatisticsChanged Changed", "000 000 001 000"},
        CountCase{{"AGameWithoutResult"}, [](PlayerAccount& a) { a.IncreaseGamesStatistic(MatchCategory::Multiplayer, GameResult::None); },
                  "", "000 000 000 000"},
        CountCase{{"ATutorialGame"}, [](PlayerAccount& a) { a.IncreaseGamesStatistic(MatchCategory::Tutorial, GameResult::Won); },
                  "", "000 000 000 000"},
        CountCase{{"TheLevelSetAgain"}, [](PlayerAccount& a) { a.SetLevel(PlayerAccount::AccountLevel::None); }, "LevelChanged Changed",
                  "000 000 000 000"},
        CountCase{{"TheBuildVersion"}, [](PlayerAccount& a) { a.SetLastBuildVersion("1.0"); }, "LastBuildVersionChanged Changed",
                  "000 000 000 000"},
        CountCase{{"ABlockUnlockedInTheArchive"}, [](PlayerAccount& a) { a.Archive().SetValorPoints(3); }, "ArchiveChanged Changed",
                  "000 000 000 000"},
        CountCase{{"AnArchiveReplacedRaisesNothing"}, [](PlayerAccount& a) { a.SetArchive(nullptr); }, "", "000 000 000 000"}),
    testsupport::CaseName());

TEST(Account, CountingWritesItsTwoLogLines) {
  ProgressionWorld w;
  PlayerAccount account;
  // The capture starts after the account is made, so the text holds just the lines of the two
  // calls below.
  engine::LogCapture capture;
  account.IncreaseMatchesStatistic(MatchCategory::Quickmatch, true);
  account.IncreaseGamesStatistic(MatchCategory::Multiplayer, GameResult::Lost);
  // Each call writes its arguments first and the new totals second. The lost game gives 1
  // completed and 0 won, untouched by the match counted before it.
  EXPECT_EQ(capture.Text(),
            "[Velmorra] DidIncreaseMatchesStatistic() category = Quickmatch, outcome = Won\n"
            "[Velmorra] DidIncreaseMatchesStatistic() completedMatches = 1, wonMatches = 1\n"
            "[Velmorra] DidIncreaseGamesStatistic() category = Multiplayer, outcome = Lost\n"
            "[Velmorra] DidIncreaseGamesStatistic() completedGames = 1, wonGames = 0\n");
}

// Follows one mission through lookup, a duplicate entry and completion, then checks the archive
// link. Taking the log also empties it, so each expectation covers only the steps since the one
// before.
TEST(Account, StoryEntriesAreMadeOnDemandQuietlyAndAddedOnlyOncePerMission) {
  ProgressionWorld w;
  velmorra::StoryMissionsController& story = w.Story();
  PlayerAccount account;
  testsupport::CallLog log;
  Watch(account, log);
  velmorra::StoryMissionItem* first = story.GetStoryMissionItem("story_mission_1");
  // The first lookup creates the entry, already unlocked. The same pointer has to come back the
  // second time, or progress set on one entry would be missing from the next.
  velmorra::StoryMissionEntry* entry = account.GetStoryMissionEntry(first);
  EXPECT_TRUE(entry->Unlocked());
  EXPECT_FALSE(entry->Completed());
  EXPECT_EQ(account.GetStoryMissionEntry(first), entry);
  EXPECT_EQ(log.Take(), "");
  // A second entry for the same mission. Adding it has to change nothing, which the silent log
  // confirms.
  auto second = std::make_shared<velmorra::StoryMissionEntry>();
  second->SetStoryMissionItem(first);
  account.AddStoryMissionEntry(second);
  EXPECT_EQ(log.Take(), "");
  // The entry made on demand is wired to the account, so completing it raises the account's events
  // even after the attempt to add a duplicate.
  entry->SetCompleted(true);
  EXPECT_EQ(log.Take(), "StoryMissionsEntriesChanged Changed");
  // A replaced archive no longer reaches the account.
  std::shared_ptr<velmorra::Archive> old = account.SharedArchive();
  account.SetArchive(std::make_shared<velmorra::Archive>());
  // Had the account kept listening to the old archive, this would log "ArchiveChanged Changed".
  // The empty log also shows that the replacement itself raised nothing.
  old->SetValorPoints(9);
  EXPECT_EQ(log.Take(), "");
}

}  // namespace
}  // namespace velmorratest

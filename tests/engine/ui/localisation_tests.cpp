// The localisation table: reading the CSV file, the fallback to the key, composite formatting,
// the language chosen at the first start and kept, and the broadcast of a change.

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/io/Preferences.h"
#include "engine/services/Platform.h"
#include "engine/ui/Localization.h"
#include "tests/support/CallLog.h"

#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

using engine::Localization;
using testsupport::CallLog;

namespace uitest {

// Follows a text from the CSV file to the string shown: Load reads a header of languages and rows
// of texts, a language is selected, and Get or Format looks a key up in it. The selected language
// is also stored in the world's preferences, where a later Load finds it. Reading, formatting and
// the start language are each tested by one body run over a table of cases. The recorder class
// serves the broadcast test by logging the text it can read at the moment it is told of a change.
class LocalizeRecorder : public engine::Component {
 public:
  // The hook is registered under its name as a string, so renaming the method alone does not
  // change the name it is known by.
  static void Reflect(engine::TypeBuilder<LocalizeRecorder>& type) {
    type.Base<engine::Component>().Method("OnLocalize", &LocalizeRecorder::OnLocalize);
  }
  // Must be set before the first language change, because the hook uses it without a null check.
  CallLog* log = nullptr;
  // Reading the title inside the hook shows that the new language is already in force when the
  // broadcast arrives: the log gets "Menu:Vittoria", not "Menu:Victory".
  void OnLocalize() { log->Add(Name() + ":" + Localization::Of(GetWorld()).Get("Title")); }
};

// Constructed during static initialisation, so the type is registered before a test adds the
// component.
static engine::Registration<LocalizeRecorder> localizeRecorderRegistration("LocalizeRecorder");

}  // namespace uitest

namespace {

// English is the first language column and therefore the fallback. The title differs between the
// columns, so a lookup shows which one was read.
const char* const kTable =
    "KEY,English,Italiano\n"
    "Title,Victory,Vittoria\n"
    "Pause_AlertMessage,Leave the battle?,Abbandonare la battaglia?\n";

// --- reading the file -------------------------------------------------------------------------------

struct CsvCase : testsupport::NamedCase {
  const char* csv;
  const char* key;
  const char* italian;  // the key's text in Italiano
  int errors;           // lines logged as errors while reading
};


class CsvTest : public ::testing::TestWithParam<CsvCase> {};

// Each case gets a new world, so neither a table nor a kept language carries over. The text is
// checked in the last column, where a wrongly split row shows up as a shifted or missing text.
TEST_P(CsvTest, TheTableReadsQuotedAndBrokenRows) {
  const CsvCase& c = GetParam();
  engine::World world{{}};
  engine::LogCapture capture;
  Localization& table = Localization::Of(world);
  table.Load(c.csv, "localisation.csv");
  // Counted before any lookup, so a report about a missing key cannot add to the errors of
  // reading. Other log levels are left out.
  int errors = 0;
  for (const auto& line : capture.Lines()) errors += line.level == engine::LogLevel::Error ? 1 : 0;
  EXPECT_EQ(errors, c.errors) << capture.Text();
  ASSERT_TRUE(table.SetLanguage("Italiano"));
  EXPECT_EQ(table.Get(c.key), c.italian);
}

// Inside quotes a doubled quote is one quote, and commas and line feeds are plain text. A row
// ending in a comma has an empty text, which is kept; a row with too few cells has none, so the
// key is shown and one error logged. An unclosed quote costs only the row it opens in: the same
// input is used twice, to show that Bad is lost and Good stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, CsvTest,
    ::testing::Values(
        CsvCase{"PlainRow", "KEY,English,Italiano\nHello,Hello,Ciao\n", "Hello", "Ciao", 0},
        CsvCase{"QuotedComma", "KEY,English,Italiano\nGreet,\"Hello, friend\",\"Ciao, amico\"\n", "Greet", "Ciao, amico", 0},
        CsvCase{"DoubledQuotes", "KEY,English,Italiano\nSay,x,\"Disse \"\"ciao\"\"\"\n", "Say", "Disse \"ciao\"", 0},
        CsvCase{"LineFeedInQuotes", "KEY,English,Italiano\nTwo,x,\"uno\ndue\"\nNext,y,z\n", "Two", "uno\ndue", 0},
        CsvCase{"RowsAfterAQuotedLineFeed", "KEY,English,Italiano\nTwo,x,\"uno\ndue\"\nNext,y,z\n", "Next", "z", 0},
        CsvCase{"CrLfLineEnds", "KEY,English,Italiano\r\nHello,Hello,Ciao\r\nBye,Bye,Addio\r\n", "Bye", "Addio", 0},
        CsvCase{"ByteOrderMarkAndNoFinalLineFeed", "\xEF\xBB\xBFKEY,English,Italiano\nHello,Hello,Ciao", "Hello", "Ciao", 0},
        CsvCase{"AnEmptyTextStaysEmpty", "KEY,English,Italiano\nNews,Some news,\n", "News", "", 0},
        CsvCase{"AShortRowLacksItsTexts", "KEY,English,Italiano\nShort,Only English\n", "Short", "Short", 1},
        CsvCase{"AKeyAppearingAgainKeepsTheFirst", "KEY,English,Italiano\nA,a,prima\nA,a,seconda\n", "A", "prima", 1},
        CsvCase{"AnUnclosedQuoteDropsItsRow", "KEY,English,Italiano\nGood,g,buono\nBad,\"open,aperto\n", "Bad", "Bad", 1},
        CsvCase{"RowsBeforeAnUnclosedQuoteStay", "KEY,English,Italiano\nGood,g,buono\nBad,\"open,aperto\n", "Good", "buono", 1},
        CsvCase{"ABlankLineIsSkipped", "KEY,English,Italiano\n\nHello,Hello,Ciao\n", "Hello", "Ciao", 0}),
    testsupport::CaseName());

// The first cell is not KEY, so the row is refused as a header and Load returns false. With no
// languages the current one is empty, and a lookup still gives back its key.
TEST(LocalisationTable, WithoutAHeaderThereIsNoTable) {
  engine::World world{{}};
  engine::LogCapture capture;
  Localization& table = Localization::Of(world);
  EXPECT_FALSE(table.Load("Hello,Hello,Ciao\n", "localisation.csv"));
  EXPECT_TRUE(capture.Contains("localisation.csv:1: the first row must be the header"));
  EXPECT_TRUE(table.Languages().empty());
  EXPECT_EQ(table.CurrentLanguage(), "");
  EXPECT_EQ(table.Get("Hello"), "Hello");
}

TEST(LocalisationTable, AMissingKeyShowsTheKeyAndIsReportedOnce) {
  engine::World world{{}};
  Localization& table = Localization::Of(world);
  table.Load(kTable, "localisation.csv");
  // Opened after Load, so that the final count covers the lookups alone: two Gets of the missing
  // key and one Has leave a single line.
  engine::LogCapture capture;
  EXPECT_EQ(table.Get("Title"), "Victory");
  EXPECT_EQ(table.Get("MatchResults_Draw"), "MatchResults_Draw");
  EXPECT_EQ(table.Get("MatchResults_Draw"), "MatchResults_Draw");
  EXPECT_FALSE(table.Has("MatchResults_Draw"));
  EXPECT_EQ(capture.Count("no text for key 'MatchResults_Draw'"), 1);
  EXPECT_EQ(capture.Lines().size(), 1u);
}

TEST(LocalisationTable, TheWorldReadsTheTableFromItsDataFolder) {
  // The process id keeps test processes running at the same time out of each other's folder.
  const auto folder = std::filesystem::temp_directory_path() / ("velmorra-l10n-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  {
    // The inner block closes the stream, so the text is on disk before the world is made.
    std::ofstream out(folder / "localisation.csv", std::ios::binary);
    out << kTable;
  }
  engine::World::Options options;
  options.dataFolder = folder;
  engine::World world(std::move(options));
  // No Load is called here; the table comes from the data folder given in the options.
  EXPECT_EQ(Localization::Of(world).Languages(), (std::vector<std::string>{"English", "Italiano"}));
  EXPECT_EQ(Localization::Of(world).Get("Title"), "Victory");
  std::filesystem::remove_all(folder);

  // The game's own table has the header every engineer adds rows under.
  engine::World::Options real;
  // The macro must be defined when this file is compiled. Only the languages are checked, so rows
  // can be added or reworded without touching this test.
  real.dataFolder = VELMORRA_SOURCE_DATA_DIR;
  engine::World game(std::move(real));
  EXPECT_EQ(Localization::Of(game).Languages(), (std::vector<std::string>{"English", "Italiano"}));
}

// --- formatting -------------------------------------------------------------------------------------

struct FormatCase : testsupport::NamedCase {
  const char* format;
  // Placeholders count from 0, so {0} takes the first of these.
  std::vector<std::string> parameters;
  const char* expected;
};


class FormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTest, PlaceholdersAreFilledAndEverythingElseStays) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(engine::FormatText(c.format, c.parameters), c.expected);
}

// A placeholder is a plain number in braces with a parameter behind it; anything else stays as
// written, so {2} with two parameters and {0:D2} both remain. The 20-digit index must not wrap
// round to a small valid one. Doubled braces shrink to single ones without being filled: "{{0}} is
// {0}" gives "{0} is a". Inserted text is not scanned again, so a parameter "{1}" appears
// literally.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatTest,
    ::testing::Values(FormatCase{"InOrder", "Unlock {0} for {1}?", {"Shrine", "120"}, "Unlock Shrine for 120?"},
                      FormatCase{"OutOfOrderAndRepeated", "{1}-{0}-{1}", {"a", "b"}, "b-a-b"},
                      FormatCase{"AnIndexWithoutAParameterStays", "{0} and {2}", {"a", "b"}, "a and {2}"},
                      FormatCase{"NoParametersAtAll", "Score {0}", {}, "Score {0}"},
                      FormatCase{"StrayBracesStay", "} {  {0 0} {x}", {"a"}, "} {  {0 0} {x}"},
                      FormatCase{"ABraceAtTheEnd", "costs {", {"a"}, "costs {"},
                      FormatCase{"DoubledBracesAreSingleBraces", "{{0}} is {0}", {"a"}, "{0} is a"},
                      FormatCase{"AHugeIndexStays", "{99999999999999999999}", {"a"}, "{99999999999999999999}"},
                      FormatCase{"FormatItemsAreNotRead", "{0:D2} {0,5}", {"7"}, "{0:D2} {0,5}"},
                      FormatCase{"ParametersAreNotFormattedAgain", "{0}", {"{1}"}, "{1}"}),
    testsupport::CaseName());

TEST(LocalisationTable, FormatLocalisesFirst) {
  engine::World world{{}};
  Localization& table = Localization::Of(world);
  table.Load("KEY,English,Italiano\nCost,Costs {0},Costa {0}\n", "localisation.csv");
  table.SetLanguage("Italiano");
  EXPECT_EQ(table.Format("Cost", {"40"}), "Costa 40");
  // The key is not in the table, so it serves as its own text and is then filled like any other.
  EXPECT_EQ(table.Format("Missing {0}", {"x"}), "Missing x");
}

// --- the language -----------------------------------------------------------------------------------

struct LanguageCase : testsupport::NamedCase {
  const char* kept;    // the language in the preferences before the start, or ""
  const char* system;  // what the application passes in
  const char* chosen;
};


class StartLanguageTest : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(StartLanguageTest, TheFirstStartFollowsTheSystemAndTheChoiceIsKept) {
  const LanguageCase& c = GetParam();
  engine::World world{{}};
  // An empty entry writes no preference at all, which is what makes the case a first start. It has
  // to be stored before Load, which already takes up a kept language.
  if (*c.kept != '\0') world.GetPreferences().SetString(Localization::LanguageKey, c.kept);
  Localization& table = Localization::Of(world);
  table.Load(kTable, "localisation.csv");
  table.ChooseStartLanguage(c.system);
  EXPECT_EQ(table.CurrentLanguage(), c.chosen);
  // The result is written back even when it is the fallback, so the unknown "Klingon" is replaced
  // by "Italiano" in the preferences.
  EXPECT_EQ(world.GetPreferences().GetString(Localization::LanguageKey), c.chosen);
}

// Locale strings, bare codes, region tags and language names in either language all lead to the
// same column, and "italiano" matches despite its small letter. Whatever finds no column gives the
// first one, so the order of the header decides the fallback.
INSTANTIATE_TEST_SUITE_P(Cases, StartLanguageTest,
                         ::testing::Values(LanguageCase{"LocaleAsInLang", "", "it_IT.UTF-8", "Italiano"},
                                           LanguageCase{"LanguageCode", "", "it", "Italiano"},
                                           LanguageCase{"TagWithARegion", "", "it-CH", "Italiano"},
                                           LanguageCase{"EnglishNameOfTheLanguage", "", "Italian", "Italiano"},
                                           LanguageCase{"OwnNameOfTheLanguage", "", "italiano", "Italiano"},
                                           LanguageCase{"English", "", "en_GB.UTF-8", "English"},
                                           LanguageCase{"ALanguageTheTableLacksGivesTheFirst", "", "fr_FR.UTF-8", "English"},
                                           LanguageCase{"TheCLocaleGivesTheFirst", "", "C", "English"},
                                           LanguageCase{"NoSystemLanguageGivesTheFirst", "", "", "English"},
                                           LanguageCase{"AKeptChoiceWins", "Italiano", "en_US.UTF-8", "Italiano"},
                                           LanguageCase{"AKeptLanguageTheTableLacksIsChosenAgain", "Klingon", "it_IT", "Italiano"}),
                         testsupport::CaseName());

TEST(LocalisationTable, ThePlatformsLanguageChoosesTheStartLanguage) {
  engine::World world{{}};
  Localization& table = Localization::Of(world);
  table.Load(kTable, "localisation.csv");
  table.ChooseStartLanguage(engine::DesktopPlatform::LanguageOfLocale("it_IT.UTF-8"));
  EXPECT_EQ(table.CurrentLanguage(), "Italiano");

  // A second world is needed because the first has already kept Italiano, and a kept choice would
  // win over the fallback.
  engine::World other{{}};
  Localization& fallback = Localization::Of(other);
  fallback.Load(kTable, "localisation.csv");
  fallback.ChooseStartLanguage(engine::SystemLanguage{"Unknown", ""});
  EXPECT_EQ(fallback.CurrentLanguage(), "English");
}

TEST(LocalisationTable, AKeptLanguageIsTheCurrentOneAtTheNextStart) {
  engine::World world{{}};
  // Stored before Load, which is enough to select the language; ChooseStartLanguage is not called.
  world.GetPreferences().SetString(Localization::LanguageKey, "Italiano");
  Localization& table = Localization::Of(world);
  table.Load(kTable, "localisation.csv");
  EXPECT_EQ(table.CurrentLanguage(), "Italiano");
  EXPECT_EQ(table.Get("Title"), "Vittoria");
}

TEST(LocalisationTable, AChangeIsKeptAndBroadcastToEveryActiveObject) {
  engine::World world{{}};
  engine::WorldScope scope(world);
  CallLog log;
  Localization& table = Localization::Of(world);
  table.Load(kTable, "localisation.csv");
  auto add = [&](const char* name, engine::SceneObject* parent) {
    auto* r = world.CreateObject(name, parent)->AddComponent<uitest::LocalizeRecorder>();
    r->log = &log;
    return r;
  };
  // Label is a child of Menu, so the broadcast has to go down the tree as well as across the
  // top-level objects.
  auto* menu = add("Menu", nullptr);
  add("Label", &menu->GetSceneObject());
  add("Hidden", nullptr)->GetSceneObject().SetActive(false);
  auto* kept = add("Kept", nullptr);
  // An object kept alive must still be reached; here it comes last in the order of calls.
  world.KeepAlive(&kept->GetSceneObject());

  EXPECT_TRUE(table.SetLanguage("Italiano"));
  EXPECT_EQ(log.Take(), "Menu:Vittoria Label:Vittoria Kept:Vittoria");
  EXPECT_EQ(world.GetPreferences().GetString(Localization::LanguageKey), "Italiano");
  // Selecting the current language again counts as success, so the return value does not tell
  // whether anything changed.
  EXPECT_TRUE(table.SetLanguage("Italiano"));  // no change, no broadcast
  EXPECT_EQ(log.Take(), "");
  engine::LogCapture capture;
  // A refused language leaves everything as it was: the current one stays and no hook runs.
  EXPECT_FALSE(table.SetLanguage("Klingon"));
  EXPECT_EQ(table.CurrentLanguage(), "Italiano");
  EXPECT_TRUE(capture.Contains("there is no language 'Klingon'"));
  EXPECT_EQ(log.Take(), "");
}

}  // namespace

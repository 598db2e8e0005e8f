// Platform facts of a desktop machine: the system language from the environment, the version
// the game gives, the send-to-background hook and the local clock.

#include "engine/core/Log.h"
#include "engine/services/Platform.h"
#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <ctime>
#include <map>

namespace {

using engine::DesktopPlatform;
using engine::SystemLanguage;

// Checks the desktop platform through its injected options, so no test depends on the real
// environment. This helper builds a platform whose variable lookup reads a given map, and the
// language, version, background and calendar tests start from it. The clock test fills its own
// options instead, because it needs a pinned time. Locale parsing is checked apart from the
// variable lookup, through a static function and a table of cases.
DesktopPlatform WithEnvironment(std::map<std::string, std::string> variables) {
  DesktopPlatform::Options options;
  options.applicationVersion = "1.4.2";
  // The map is captured by value because the platform keeps calling this lookup after the helper
  // has returned.
  options.environment = [variables](std::string_view name) -> std::optional<std::string> {
    const auto it = variables.find(std::string(name));
    if (it == variables.end()) return std::nullopt;
    return it->second;
  };
  return DesktopPlatform(std::move(options));
}

struct LocaleCase : testsupport::NamedCase {
  std::string locale;
  SystemLanguage language;
};

class LocaleTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleTest, GivesTheLanguageOfTheLocale) {
  EXPECT_EQ(DesktopPlatform::LanguageOfLocale(GetParam().locale), GetParam().language);
}

// Expected when a locale gives no listed language, and also when no variable is set.
const SystemLanguage kUnknown{"Unknown", ""};

// Territory, codeset, modifier and letter case must not change the result: "IT_it" still gives
// "it". "fil_PH" must give the unknown language and not be cut to its first two letters. The first
// string of each case becomes part of the test's name, so it must be unique.
INSTANTIATE_TEST_SUITE_P(Locales, LocaleTest,
                         ::testing::Values(LocaleCase{"ItalianWithTerritoryAndCodeset", "it_IT.UTF-8", {"Italian", "it"}},
                                           LocaleCase{"ItalianOfSwitzerland", "it_CH", {"Italian", "it"}},
                                           LocaleCase{"LanguageAlone", "it", {"Italian", "it"}},
                                           LocaleCase{"English", "en_GB.UTF-8", {"English", "en"}},
                                           LocaleCase{"WithModifier", "de_DE@euro", {"German", "de"}},
                                           LocaleCase{"UpperCase", "IT_it", {"Italian", "it"}},
                                           LocaleCase{"TheCLocale", "C", kUnknown},
                                           LocaleCase{"TheCLocaleInUtf8", "C.UTF-8", kUnknown},
                                           LocaleCase{"Posix", "POSIX", kUnknown},
                                           LocaleCase{"Empty", "", kUnknown},
                                           LocaleCase{"UnlistedCode", "xx_YY", kUnknown},
                                           LocaleCase{"ThreeLetterCode", "fil_PH", kUnknown}),
                         testsupport::CaseName());

TEST(Platform, TheFirstSetOfLcAllLcMessagesAndLangDecides) {
  // The parentheses around the expected value keep the comma in its braces from splitting the
  // macro's arguments.
  EXPECT_EQ(WithEnvironment({{"LANG", "it_IT.UTF-8"}}).Language(), (SystemLanguage{"Italian", "it"}));
  EXPECT_EQ(WithEnvironment({{"LANG", "it_IT.UTF-8"}, {"LC_MESSAGES", "fr_FR"}}).Language(),
            (SystemLanguage{"French", "fr"}));
  EXPECT_EQ(WithEnvironment({{"LANG", "it_IT"}, {"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "en_US"}}).Language(),
            (SystemLanguage{"English", "en"}));
  // A variable set to an empty string counts as unset, so the choice falls through to LANG.
  EXPECT_EQ(WithEnvironment({{"LANG", "it_IT"}, {"LC_ALL", ""}}).Language(), (SystemLanguage{"Italian", "it"}));
  EXPECT_EQ(WithEnvironment({}).Language(), kUnknown);
}

TEST(Platform, TheVersionIsTheOneTheGameGave) { EXPECT_EQ(WithEnvironment({}).ApplicationVersion(), "1.4.2"); }

TEST(Platform, SendingToTheBackgroundGoesToTheInstalledHandler) {
  DesktopPlatform platform = WithEnvironment({});
  // The capture must exist before the first request, which has no handler yet and only logs.
  engine::LogCapture log;
  platform.SendToBackground();
  EXPECT_TRUE(log.Contains("no window answers it"));
  int minimised = 0;
  platform.SetSendToBackgroundHandler([&] { ++minimised; });
  platform.SendToBackground();
  EXPECT_EQ(minimised, 1);
  // An empty handler removes the installed one, so the next request leaves the count at 1.
  platform.SetSendToBackgroundHandler({});
  platform.SendToBackground();
  EXPECT_EQ(minimised, 1);
  // Requests are counted with or without a handler: one before it was set, one with it and one
  // after its removal.
  EXPECT_EQ(platform.SendToBackgroundRequests(), 3);
}

TEST(Platform, TicksCountFromTheYearOne) {
  // A tick is 100 nanoseconds: 719,162 days from year 1 to 1970, times 864,000,000,000 ticks a
  // day.
  EXPECT_EQ(DesktopPlatform::TicksOfUnixSeconds(0), 621'355'968'000'000'000);
  EXPECT_EQ(DesktopPlatform::TicksOf(1970, 1, 1, 0, 0, 0), 621'355'968'000'000'000);
  EXPECT_EQ(DesktopPlatform::TicksOf(1, 1, 1, 0, 0, 0), 0);
  const DesktopPlatform platform = WithEnvironment({});
  EXPECT_EQ(platform.DateTimeText(DesktopPlatform::TicksOf(2024, 2, 29, 13, 5, 9)), "2024-02-29 13:05:09");
  // One tick short of the next second, so the text must cut the fraction off and not round up to
  // 2000.
  EXPECT_EQ(platform.DateTimeText(DesktopPlatform::TicksOf(1999, 12, 31, 23, 59, 59) + 9'999'999),
            "1999-12-31 23:59:59");
  // Counts outside the calendar (from damaged data) read as its first or last second.
  EXPECT_EQ(platform.DateTimeText(-1), "0001-01-01 00:00:00");
  EXPECT_EQ(platform.DateTimeText(std::numeric_limits<std::int64_t>::max()), "9999-12-31 23:59:59");
}

TEST(Platform, NowIsTheLocalTimeOfTheClock) {
  const std::time_t pinned = 1715947402;  // 2024-05-17 12:03:22 UTC
  DesktopPlatform::Options options;
  // The clock refers to the local pinned time, which therefore has to outlive the platform.
  options.clock = [&] { return std::chrono::system_clock::from_time_t(pinned) + std::chrono::milliseconds(250); };
  const DesktopPlatform platform(std::move(options));
  std::tm local{};
  // The expected text is worked out in the machine's own time zone, so the test holds in whichever
  // zone it runs.
  localtime_r(&pinned, &local);
  char expected[32];
  std::strftime(expected, sizeof expected, "%Y-%m-%d %H:%M:%S", &local);
  EXPECT_EQ(platform.DateTimeText(platform.Now()), expected);
  // 250 ms is 2,500,000 ticks out of 10,000,000 in a second.
  EXPECT_EQ(platform.Now() % 10'000'000, 2'500'000);  // the quarter second is kept
}

}  // namespace

// The analytics stand-in: nothing is written before it starts or without consent, each event
// is one JSON line with only the caller's fields, a time stamp and a session id, and a
// malformed event is refused with a log line.

#include "tests/services/ServiceTestSupport.h"

#include "engine/core/Log.h"
#include "engine/math/Guid.h"
#include "engine/services/Analytics.h"
#include "tests/support/NamedCase.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

namespace servicetest {
namespace {

using engine::LocalAnalytics;

// Runs the local analytics client against a scratch folder and judges it by return values,
// captured log lines and the file it leaves. The fixture gives each test a fresh client on a
// pinned clock, so expected time stamps can be written out as plain text. A test calls Start(true)
// before it expects an event to be recorded. Lines() then reads the file back; a missing file
// gives an empty list, so a test that cares about the file's absence asks fs::exists instead.
std::vector<std::string> Lines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// 2024-05-17 12:03:22 UTC.
std::chrono::system_clock::time_point PinnedTime() { return std::chrono::system_clock::from_time_t(1715947402); }

class AnalyticsTest : public ::testing::Test {
 protected:
  // Must stay the first member: the client below takes its path from this folder, and members are
  // built in the order they are declared and destroyed in reverse.
  ScratchFolder folder_;
  LocalAnalytics analytics_{folder_.Path() / "profile", PinnedTime};
  engine::LogCapture log_;
};

TEST_F(AnalyticsTest, WritesNothingBeforeItStartsWithConsent) {
  EXPECT_FALSE(analytics_.DesignEvent("Match:Quickmatch:Won", 1));
  analytics_.Start(false);
  EXPECT_FALSE(analytics_.IsStarted());
  // The second drop, after the one before any Start; a start without consent leaves the client
  // unstarted, so both are logged with the same reason and the count below is 2.
  EXPECT_FALSE(analytics_.ProgressionEvent(engine::ProgressionStatus::Start, "3"));
  EXPECT_FALSE(fs::exists(analytics_.File()));
  EXPECT_EQ(log_.Count("dropped: the client is not started"), 2);

  analytics_.Start(true);  // consent given later in the run
  EXPECT_TRUE(analytics_.IsStarted());
  EXPECT_TRUE(analytics_.DesignEvent("Match:Quickmatch:Won", 1));
  // One line, not three: the two dropped events were not kept back to be written once consent
  // came.
  EXPECT_EQ(Lines(analytics_.File()).size(), 1u);
}

TEST_F(AnalyticsTest, WithdrawnConsentDropsEventsUntilItIsGivenAgain) {
  analytics_.Start(true);
  analytics_.SetConsentGiven(false);
  EXPECT_FALSE(analytics_.DesignEvent("Sigil:Ember", 1));
  EXPECT_TRUE(analytics_.IsStarted());  // withdrawing does not stop a started client
  EXPECT_TRUE(log_.Contains("design event dropped: consent was withdrawn"));
  analytics_.SetConsentGiven(true);
  EXPECT_TRUE(analytics_.DesignEvent("Sigil:Ember", 1));
  // Only the event sent after consent returned is there; the one from the withdrawn period is
  // lost, not delayed.
  EXPECT_EQ(Lines(analytics_.File()).size(), 1u);
}

TEST_F(AnalyticsTest, EachEventIsOneLineWithTheCallersFieldsATimeStampAndTheSessionId) {
  analytics_.Start(true);
  // The id differs from run to run, so it is read from the client and spliced into the expected
  // lines.
  const std::string session = analytics_.SessionId();
  EXPECT_TRUE(engine::IsGuidText(session));
  EXPECT_TRUE(analytics_.ResourceEvent(engine::ResourceFlow::Source, "ValorPoints", 35, "MatchReward", "Quickmatch"));
  EXPECT_TRUE(analytics_.ResourceEvent(engine::ResourceFlow::Sink, "ValorPoints", 120, "Block", "Fire_Block"));
  EXPECT_TRUE(analytics_.DesignEvent("BlockUnlocked:Fire_Block", 1));
  EXPECT_TRUE(analytics_.ProgressionEvent(engine::ProgressionStatus::Complete, "2"));
  EXPECT_TRUE(analytics_.ProgressionEvent(engine::ProgressionStatus::Start, "3"));

  // Ends in a comma because the fields of each event follow directly.
  const std::string head = "{\"time\":\"2024-05-17T12:03:22Z\",\"session\":\"" + session + "\",";
  // Compares exact text, so the order of the keys and the number format count too: an amount
  // passed as 35 must appear as 35.0.
  EXPECT_EQ(Lines(analytics_.File()),
            (std::vector<std::string>{
                head + "\"event\":\"resource\",\"flow\":\"source\",\"currency\":\"ValorPoints\",\"amount\":35.0,"
                       "\"itemType\":\"MatchReward\",\"itemId\":\"Quickmatch\"}",
                head + "\"event\":\"resource\",\"flow\":\"sink\",\"currency\":\"ValorPoints\",\"amount\":120.0,"
                       "\"itemType\":\"Block\",\"itemId\":\"Fire_Block\"}",
                head + "\"event\":\"design\",\"name\":\"BlockUnlocked:Fire_Block\",\"value\":1.0}",
                head + "\"event\":\"progression\",\"status\":\"complete\",\"name\":\"2\"}",
                head + "\"event\":\"progression\",\"status\":\"start\",\"name\":\"3\"}",
            }));

  // A second run appends under a new session id.
  LocalAnalytics nextRun(folder_.Path() / "profile", PinnedTime);
  // Same profile folder, so the same file: five lines from the first run and one from this run
  // make six.
  nextRun.Start(true);
  EXPECT_NE(nextRun.SessionId(), session);
  nextRun.DesignEvent("Match:Story:Lost", 1);
  EXPECT_EQ(Lines(analytics_.File()).size(), 6u);
}

// The brace lists further down fill the base part first, so their first string is the case's name
// and the second is eventName.
struct NameCase : testsupport::NamedCase {
  std::string eventName;
  bool accepted;
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second testing::Test
// beside the one in AnalyticsTest.
class AnalyticsNameTest : public AnalyticsTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(AnalyticsNameTest, DesignAndProgressionNamesFollowOneRule) {
  analytics_.Start(true);
  const NameCase& c = GetParam();
  EXPECT_EQ(analytics_.DesignEvent(c.eventName, 1), c.accepted);
  EXPECT_EQ(analytics_.ProgressionEvent(engine::ProgressionStatus::Start, c.eventName), c.accepted);
  // Each name goes through two calls, so an accepted one leaves two lines and a refused one leaves
  // none but two log entries.
  EXPECT_EQ(Lines(analytics_.File()).size(), c.accepted ? 2u : 0u);
  EXPECT_EQ(log_.Count("event refused: name"), c.accepted ? 0 : 2);
}

// The cases hold both sides of two limits: five parts pass and six fail, 64 characters pass and 65
// fail.
INSTANTIATE_TEST_SUITE_P(Names, AnalyticsNameTest,
                         ::testing::Values(NameCase{"OnePart", "Tutorial", true},
                                           NameCase{"ThreeParts", "Match:Quickmatch:Won", true},
                                           NameCase{"FiveParts", "a:b:c:d:e", true},
                                           NameCase{"DigitsDotsAndDashes", "v1.2-beta_3", true},
                                           NameCase{"SixtyFourCharacters", std::string(64, 'x'), true},
                                           NameCase{"Missing", "", false},
                                           NameCase{"EmptyPart", "Match::Won", false},
                                           NameCase{"TrailingColon", "Match:", false},
                                           NameCase{"SixParts", "a:b:c:d:e:f", false},
                                           NameCase{"Blank", "Fire Block", false},
                                           NameCase{"SixtyFiveCharacters", std::string(65, 'x'), false},
                                           NameCase{"NotAscii", "Citt\xc3\xa0", false},
                                           NameCase{"Quote", "a\"b", false},
                                           NameCase{"LineBreak", "a\nb", false}),
                         testsupport::CaseName());

TEST_F(AnalyticsTest, AResourceEventWithAMalformedFieldOrAmountIsRefused) {
  analytics_.Start(true);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  // NaN and infinity need their own cases: NaN fails every ordered comparison, so a plain "amount
  // <= 0" check would let it through, and infinity is greater than zero.
  for (float amount : {0.0f, -5.0f, nan, infinity}) {
    EXPECT_FALSE(analytics_.ResourceEvent(engine::ResourceFlow::Source, "ValorPoints", amount, "Rewards", "Balance"));
  }
  EXPECT_FALSE(analytics_.ResourceEvent(engine::ResourceFlow::Sink, "ValorPoints", 5, "Block", "Fire:Block"));
  EXPECT_FALSE(analytics_.ResourceEvent(engine::ResourceFlow::Sink, "", 5, "Block", "Fire_Block"));
  EXPECT_FALSE(analytics_.DesignEvent("Match:Won", nan));
  EXPECT_FALSE(fs::exists(analytics_.File()));
  // Four amounts, two bad fields and one design value that is not a number make seven refusals.
  EXPECT_EQ(log_.Count("event refused"), 7);
}

TEST_F(AnalyticsTest, AFileThatCannotBeWrittenIsLoggedAndNothingElseBreaks) {
  // The client gets its path while nothing is there yet; the next line then puts a plain file at
  // that path, so no folder can be made under that name.
  LocalAnalytics blocked(folder_.Path() / "a-file", PinnedTime);
  { std::ofstream(folder_.Path() / "a-file") << "not a folder"; }
  blocked.Start(true);
  // The failure has to come back as false; an exception leaving the call would fail the test.
  EXPECT_FALSE(blocked.DesignEvent("Match:Won", 1));
  EXPECT_TRUE(log_.Contains("Analytics: event not recorded in"));
}

}  // namespace
}  // namespace servicetest

// The content checker: every scene and template of the real data loads without an error, and
// the rules the loader cannot see hold; the checker itself finds each kind of fault.

#include "tests/content/ContentChecker.h"
#include "tests/support/BattleFromData.h"
#include "tests/support/NamedCase.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace velmorratest {
namespace {

engine::World::Options DataIn(std::filesystem::path folder) {
  engine::World::Options options;
  options.dataFolder = std::move(folder);
  return options;
}

engine::World::Options RealData() { return DataIn(DataFolder()); }

// The folder is derived from this source file's own path, so the fixture has to stay beside it
// under fixtures/broken.
std::filesystem::path BrokenData() { return std::filesystem::path(__FILE__).parent_path() / "fixtures" / "broken"; }

// Every line gets its own line break, and an empty list gives an empty string. That is why a
// comparison with "" can stand for "no problems" and still print each problem when it fails.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

TEST(Content, EveryTemplateLoads) {
  engine::World world(RealData());
  engine::WorldScope scope(world);
  std::vector<std::string> paths = world.GetResources().TemplatePaths();
  for (const auto& path : paths) {
    // A fresh capture for each path, so a failure shows only what loading that one template
    // logged.
    engine::LogCapture capture;
    EXPECT_NE(world.GetResources().LoadTemplate(path), nullptr) << path << "\n" << capture.Text();
  }
}

TEST(Content, EverySceneLoads) {
  engine::World world(RealData());
  engine::WorldScope scope(world);
  // Without this an empty scene list would pass the loop below with nothing checked.
  ASSERT_FALSE(world.SceneNames().empty());
  for (const auto& name : world.SceneNames()) {
    engine::LogCapture capture;
    EXPECT_TRUE(world.LoadSceneImmediately(name)) << name << "\n" << capture.Text();
    // The returned flag and the log are checked separately, so a scene that reports success but
    // logs an error on the way still fails the test.
    for (const auto& line : capture.Lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << name << ": " << line.text;
  }
}

TEST(Content, TheRealDataHasNoProblems) {
  engine::World world(RealData());
  engine::WorldScope scope(world);
  EXPECT_EQ(Joined(CheckContent(world)), "");
}

TEST(Content, TheBattleContentIsWhereOtherDataRefersToIt) {
  engine::World world(RealData());
  engine::WorldScope scope(world);
  for (const char* path : {"Prefabs/Blocks/Base Block", "Prefabs/Blocks/Barracks", "Prefabs/Blocks/Archery Range", "Prefabs/Blocks/Shrine",
                           "Prefabs/Blocks/Catapult", "Prefabs/Blocks/Farm", "Prefabs/Matches/Quick Match", "Prefabs/Matches/Story Mission 1",
                           "Prefabs/Matches/Story Mission 2", "Prefabs/Matches/Story Mission 3"}) {
    const engine::SceneObject* root = world.GetResources().LoadTemplate(path);
    // Stops here on a missing template, because the next lines read through the pointer.
    ASSERT_NE(root, nullptr) << path;
    // Takes what follows the last slash: in "Prefabs/Matches/Quick Match" that slash is at index
    // 15, so the name starts at 16 and is "Quick Match".
    const std::string name = std::string(path).substr(std::string(path).rfind('/') + 1);
    EXPECT_EQ(root->Name(), name) << "the object name is the last path element";
  }
  const auto& scenes = world.SceneNames();
  // The list must hold two entries before index 1 is read.
  ASSERT_GE(scenes.size(), 2u);
  EXPECT_EQ(scenes[1], "Play") << "the battle scene follows the boot scene";
}

TEST(Content, TheGameBootsAndRuns) {
  engine::World world(RealData());
  // Starts before Boot, so errors logged while booting count as well as those of the 120 frames.
  engine::LogCapture capture;
  ASSERT_TRUE(world.Boot());
  world.Run(120);
  // Quitting comes before the log is read, so an error raised during shutdown fails the test too.
  world.Quit();
  for (const auto& line : capture.Lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

// --- the checker finds what it must -------------------------------------------------------------

struct FaultCase : testsupport::NamedCase {
  const char* file;      // resource path under the broken fixture
  const char* problem;   // a fragment of the problem reported for that file
};

class ContentFaults : public ::testing::TestWithParam<FaultCase> {
 protected:
  static const std::vector<std::string>& Problems() {
    // A function-local static: the checker goes over the broken folder once, when the first case
    // asks, and later cases in the same process search the same list. The world is gone once the
    // lambda returns; only the strings remain.
    static const std::vector<std::string> problems = [] {
      engine::World world(DataIn(BrokenData()));
      engine::WorldScope scope(world);
      engine::LogCapture quiet;
      return CheckContent(world);
    }();
    return problems;
  }
};

TEST_P(ContentFaults, AreReportedWithFileAndObject) {
  const FaultCase& c = GetParam();
  // The colon and space end the path, so a problem of a file whose path merely begins the same way
  // does not match.
  const std::string file = std::string(c.file) + ": ";
  const bool found = std::ranges::any_of(Problems(), [&](const std::string& p) {
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // line begins with the file. The fragment may then stand anywhere in the line.
    return p.rfind(file, 0) == 0 && p.find(c.problem) != std::string::npos;
  });
  EXPECT_TRUE(found) << "expected \"" << c.problem << "\" for " << c.file << " among:\n" << Joined(Problems());
}

// Some files carry several faults: "Prefabs/Level Missing" serves two cases and "Prefabs/Match
// Without Opponent" three. Each case therefore looks for one matching line and ignores the others
// of its file.
INSTANTIATE_TEST_SUITE_P(
    Checker, ContentFaults,
    ::testing::Values(
        FaultCase{"MissingAbility", "Prefabs/Missing Ability", "Missing Ability: a missing ability"},
        FaultCase{"DanglingAbility", "Prefabs/Dangling Ability", "dangling reference to 'Abilities/Strike'"},
        FaultCase{"LevelsOutOfNaturalOrder", "Prefabs/Levels Out Of Order", "Levels Out Of Order/Levels: level configurations out of natural order"},
        FaultCase{"LevelMissing", "Prefabs/Level Missing", "level configuration 2 in natural order is named 'Level 3', not 'Level 2'"},
        FaultCase{"LevelBonusForAMissingStat", "Prefabs/Level Missing", "a level bonus for the stat 'Strength', which the actor does not have"},
        FaultCase{"WeightOfZero", "Prefabs/Zero Weight", "the collectible 'Coins' has a weight of 0, not above 0"},
        FaultCase{"FieldTheTypeDoesNotHave", "Prefabs/Unknown Field", "the type 'Block' has no field 'toughnes'"},
        FaultCase{"UnknownType", "Prefabs/Unknown Type", "unknown component type 'Blok'"},
        FaultCase{"UnknownValue", "Prefabs/Bad Category", "unknown value \"Friendly\""},
        FaultCase{"NegativeCooldown", "Prefabs/Negative Cooldown", "a negative cooldown"},
        FaultCase{"BuilderThatNeverFinishes", "Prefabs/Endless Builder", "places 1 of its 4 blocks and never finishes"},
        FaultCase{"AlternatingBuildersOutOfStep", "Prefabs/Builders Out Of Step", "the player picks 5 blocks and the computer 3"},
        FaultCase{"PickUpNotCarried", "Prefabs/Peasant Without Pick Up", "does not carry its pick-up ability"},
        FaultCase{"OpponentIndexOutOfRange", "Prefabs/Match Without Opponent", "the opponent's team and turret indices designate no turret"},
        FaultCase{"SingleTeam", "Prefabs/Match Without Opponent", "a match needs two teams"},
        FaultCase{"NoOrderedBuilders", "Prefabs/Match Without Opponent", "a builder coordinator without ordered builders never finishes"},
        FaultCase{"NoBattleScene", "scenes/index.json", "the battle scene \"Play\" is not listed"}),
    testsupport::CaseName());

TEST(ContentFaults, SoundFilesOfTheFixtureAreNotBlamed) {
  engine::World world(DataIn(BrokenData()));
  engine::WorldScope scope(world);
  engine::LogCapture quiet;
  for (const std::string& problem : CheckContent(world)) {
    // A result of 0 means that the line begins with this path. The colon keeps "Prefabs/Coins"
    // from also matching "Prefabs/Coins Block", which has its own check.
    EXPECT_NE(problem.rfind("Prefabs/Coins: ", 0), 0u) << problem;
    EXPECT_NE(problem.rfind("Prefabs/Coins Block: ", 0), 0u) << problem;
  }
}

}  // namespace
}  // namespace velmorratest

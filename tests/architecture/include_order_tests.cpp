// The folders of the code base include one another in one direction only (docs/ARCHITECTURE.md):
// an engine folder includes itself and earlier engine folders, never a game folder; a game
// folder includes itself, the engine and earlier game folders. A new folder joins the tables
// below, in its place, or this test fails.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Engine folders, lowest first; folders of the same rank may not include each other.
const std::map<std::string, int> kEngineRanks = {
    {"math", 0}, {"io", 1}, {"core", 2}, {"services", 3}, {"audio", 3},
    {"input", 4}, {"render", 5}, {"ui", 6}, {"backend", 7},
};

// Game folders, lowest first.
const std::map<std::string, int> kGameRanks = {
    {"foundation", 0}, {"battle", 1}, {"progression", 2}, {"app", 3},
    {"presentation", 4}, {"menus", 5}, {"multiplayer", 6}, {"tutorial", 7},
};

// The place of a file or include path: its top folder and, in the engine, its engine folder
// ("engine", "core" for engine/core/World.h; "engine", "" for engine/fwd.h).
struct Place {
  std::string top;
  std::string folder;
};

Place PlaceOf(const std::string& path) {
  const auto slash = path.find('/');
  if (slash == std::string::npos) return {"", ""};
  Place place{path.substr(0, slash), ""};
  if (place.top == "engine") {
    const auto next = path.find('/', slash + 1);
    if (next != std::string::npos) place.folder = path.substr(slash + 1, next - slash - 1);
  }
  return place;
}

/// Why `file` may not include `included` (both relative to the repository), or nothing.
std::optional<std::string> Violation(const std::string& file, const std::string& included) {
  const Place from = PlaceOf(file);
  const Place to = PlaceOf(included);
  if (from.top == "engine") {
    if (to.top != "engine") {
      if (kGameRanks.count(to.top) || to.top == "tests" || to.top == "launcher") return "the engine knows no game";
      return std::nullopt;  // a library of the system
    }
    if (from.folder.empty() || to.folder.empty()) return std::nullopt;  // engine/fwd.h and the like
    auto own = kEngineRanks.find(from.folder);
    auto other = kEngineRanks.find(to.folder);
    if (own == kEngineRanks.end()) return "engine/" + from.folder + " has no place in the order of engine folders";
    if (other == kEngineRanks.end()) return "engine/" + to.folder + " has no place in the order of engine folders";
    if (own->first == other->first || other->second < own->second) return std::nullopt;
    return "engine/" + from.folder + " may not include the later folder engine/" + to.folder;
  }
  auto own = kGameRanks.find(from.top);
  if (own == kGameRanks.end()) return std::nullopt;  // launcher, tests, bench and fuzz use everything
  if (to.top == "engine") return std::nullopt;
  auto other = kGameRanks.find(to.top);
  if (other == kGameRanks.end()) {
    if (to.top == "tests" || to.top == "launcher") return from.top + " may not include " + to.top;
    return std::nullopt;
  }
  if (other->second <= own->second) return std::nullopt;
  return from.top + " may not include the later folder " + to.top;
}

TEST(IncludeOrder, TheRulesRefuseWhatTheyShould) {
  struct Case {
    const char* file;
    const char* included;
    bool allowed;
  } cases[] = {
      {"engine/core/World.cpp", "engine/io/Preferences.h", true},
      {"engine/core/World.h", "engine/core/Scenes.h", true},
      {"engine/io/DataFile.h", "engine/fwd.h", true},
      {"engine/render/Canvas2D.h", "engine/math/Color.h", true},
      {"engine/ui/Label.cpp", "engine/render/Canvas2D.h", true},
      {"engine/io/Log.cpp", "engine/core/World.h", false},
      {"engine/math/Vector.h", "engine/io/Log.h", false},
      {"engine/services/Analytics.cpp", "engine/audio/AudioSource.h", false},
      {"engine/core/World.h", "battle/model/Turret.h", false},
      {"engine/sound/Mixer.h", "engine/core/World.h", false},  // a folder the order does not know
      {"foundation/Event.h", "engine/core/Object.h", true},
      {"battle/model/Turret.cpp", "foundation/Event.h", true},
      {"foundation/Event.h", "battle/model/Turret.h", false},
      {"battle/model/Turret.cpp", "tests/support/CallLog.h", false},
      {"tests/battle/build_test.cpp", "battle/build/Builder.h", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(!Violation(c.file, c.included).has_value(), c.allowed) << c.file << " -> " << c.included;
  }
}

TEST(IncludeOrder, EveryFolderIncludesOnlyItselfAndEarlierOnes) {
  const fs::path root = fs::path(__FILE__).parent_path().parent_path().parent_path();
  const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<std::string> violations;
  std::vector<std::string> tops = {"engine"};
  for (const auto& [top, rank] : kGameRanks) tops.push_back(top);
  int files = 0;
  for (const auto& top : tops) {
    if (!fs::is_directory(root / top)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
      const auto extension = entry.path().extension();
      if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
      ++files;
      const std::string file = fs::relative(entry.path(), root).generic_string();
      std::ifstream in(entry.path());
      std::string line;
      for (int number = 1; std::getline(in, line); ++number) {
        std::smatch match;
        if (!std::regex_search(line, match, include)) continue;
        if (auto why = Violation(file, match[1].str())) {
          violations.push_back(file + ":" + std::to_string(number) + " includes " + match[1].str() + ": " + *why);
        }
      }
    }
  }
  EXPECT_GT(files, 100);  // the walk found the sources
  std::string report;
  for (const auto& v : violations) report += "\n  " + v;
  EXPECT_TRUE(violations.empty()) << violations.size() << " includes against the folder order:" << report;
}

// The engine knows no game: no engine source names it, in code or comments.
TEST(EngineKnowsNoGame, NoEngineSourceNamesTheGame) {
  const fs::path root = fs::path(__FILE__).parent_path().parent_path().parent_path();
  std::vector<std::string> hits;
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root / "engine")) {
    const auto extension = entry.path().extension();
    if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
    ++files;
    std::ifstream in(entry.path());
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      std::string lower = line;
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (lower.find("velmorra") != std::string::npos) {
        hits.push_back(fs::relative(entry.path(), root).generic_string() + ":" + std::to_string(number));
      }
    }
  }
  EXPECT_GT(files, 100);
  std::string report;
  for (const auto& h : hits) report += "\n  " + h;
  EXPECT_TRUE(hits.empty()) << "engine sources that name the game:" << report;
}

}  // namespace

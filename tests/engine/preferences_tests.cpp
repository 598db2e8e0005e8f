#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/io/Preferences.h"

namespace engine {
namespace {
namespace fs = std::filesystem;
using namespace std::string_literals;

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Each test gets its own folder under the system temporary folder, removed afterwards.
class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = fs::temp_directory_path() /
              ("velmorra-preferences-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  fs::path File() const { return folder_ / "profile" / "preferences.json"; }

  fs::path folder_;
};

TEST_F(PreferencesTest, InMemoryStoreKeepsValuesAndWritesNothing) {
  auto preferences = Preferences::InMemory();
  EXPECT_TRUE(preferences->File().empty());
  EXPECT_FALSE(preferences->HasKey("Options"));
  EXPECT_EQ(preferences->GetString("Options", "fallback"), "fallback");
  EXPECT_EQ(preferences->Find("Options"), std::nullopt);

  preferences->SetString("Options", "one");
  preferences->SetString("Options", "two");
  preferences->SetString("Empty", "");
  EXPECT_EQ(preferences->GetString("Options"), "two");
  EXPECT_EQ(preferences->Find("Empty"), "");  // an empty value is still a value
  EXPECT_TRUE(preferences->Save());

  preferences->DeleteKey("Options");
  preferences->DeleteKey("never stored");
  EXPECT_FALSE(preferences->HasKey("Options"));
  EXPECT_TRUE(preferences->HasKey("Empty"));
  preferences->DeleteAll();
  EXPECT_FALSE(preferences->HasKey("Empty"));
}

TEST_F(PreferencesTest, SavedValuesSurviveARestart) {
  LogCapture log;
  {
    auto preferences = Preferences::OpenFile(File());
    EXPECT_FALSE(preferences->HasKey("PrivacyConsent"));  // a missing file is a fresh install
    preferences->SetString("PrivacyConsent", "True");
    preferences->SetString("PlayerAccount", "{\"level\":3}");
    preferences->SetString("Gone", "x");
    ASSERT_TRUE(preferences->Save());  // creates the missing profile folder
    preferences->DeleteKey("Gone");
    preferences->SetString("Unsaved", "lost on restart");
    ASSERT_TRUE(preferences->Save());
    preferences->SetString("Unsaved", "never saved");
  }
  auto reopened = Preferences::OpenFile(File());
  EXPECT_EQ(reopened->File(), File());
  EXPECT_EQ(reopened->GetString("PrivacyConsent"), "True");
  EXPECT_EQ(reopened->GetString("PlayerAccount"), "{\"level\":3}");
  EXPECT_FALSE(reopened->HasKey("Gone"));
  EXPECT_EQ(reopened->GetString("Unsaved"), "lost on restart");
  EXPECT_FALSE(fs::exists(fs::path(File()) += ".tmp"));
  EXPECT_EQ(log.Text(), "");
}

TEST_F(PreferencesTest, AwkwardBytesRoundTripExactly) {
  struct Case {
    std::string key, value;
  };
  const Case cases[] = {
      {"quotes", "say \"hi\" and 'bye'"},
      {"backslashes", "C:\\path\\ and \\u0041 as text"},
      {"newlines", "line 1\nline 2\r\n\ttabbed"},
      {"nul bytes", "a\0b\0"s},
      {"only nul", "\0"s},
      {"empty", ""},
      {"accents and emoji", "perch\xc3\xa9 \xf0\x9f\x8e\xaf"},
      {"invalid byte", "\xff\xfe"},
      {"lone continuation", "ok\x80ok"},
      {"overlong slash", "\xc0\xaf"},
      {"surrogate half", "\xed\xa0\x80"},
      {"truncated sequence", "\xe2\x82"},
      {"past U+10FFFF", "\xf4\x90\x80\x80"},
      {"key \xff invalid", "value"},
      {"\0key with nul"s, "v"},
      {"", "empty key"},
  };
  {
    auto preferences = Preferences::OpenFile(File());
    for (const auto& c : cases) preferences->SetString(c.key, c.value);
    ASSERT_TRUE(preferences->Save());
  }
  // The file stays well-formed JSON that any tool can read.
  const auto json = nlohmann::json::parse(ReadBytes(File()), nullptr, false);
  ASSERT_FALSE(json.is_discarded());
  EXPECT_EQ(json["format"], 1);
  EXPECT_EQ(json["values"]["quotes"], "say \"hi\" and 'bye'");

  auto reopened = Preferences::OpenFile(File());
  for (const auto& c : cases) EXPECT_EQ(reopened->Find(c.key), c.value) << "key " << c.key;
}

TEST_F(PreferencesTest, AnInterruptedSaveLeavesTheOldFileIntact) {
  auto preferences = Preferences::OpenFile(File());
  preferences->SetString("PlayerAccount", "old");
  ASSERT_TRUE(preferences->Save());
  const std::string before = ReadBytes(File());

  preferences->SetString("PlayerAccount", "new");
  preferences->InterruptNextSaveForTesting();
  {
    LogCapture log;
    EXPECT_FALSE(preferences->Save());
    EXPECT_TRUE(log.Contains(File().string()));
  }
  EXPECT_EQ(ReadBytes(File()), before);
  EXPECT_TRUE(fs::exists(fs::path(File()) += ".tmp"));  // as a crash would leave it
  EXPECT_EQ(Preferences::OpenFile(File())->GetString("PlayerAccount"), "old");

  // The seam acts once; the next save replaces the leftover temporary file.
  EXPECT_TRUE(preferences->Save());
  EXPECT_EQ(Preferences::OpenFile(File())->GetString("PlayerAccount"), "new");
  EXPECT_FALSE(fs::exists(fs::path(File()) += ".tmp"));
}

TEST_F(PreferencesTest, AFailedWriteReportsFailureAndKeepsTheOldFile) {
  auto preferences = Preferences::OpenFile(File());
  preferences->SetString("Options", "old");
  ASSERT_TRUE(preferences->Save());
  const std::string before = ReadBytes(File());

  // A directory where the temporary file must go: the write cannot happen.
  fs::create_directories(fs::path(File()) += ".tmp/blocker");
  preferences->SetString("Options", "new");
  LogCapture log;
  EXPECT_FALSE(preferences->Save());
  EXPECT_TRUE(log.Contains("Preferences not saved"));
  EXPECT_EQ(ReadBytes(File()), before);
}

TEST_F(PreferencesTest, AFolderThatCannotBeCreatedIsAFailure) {
  WriteBytes(folder_ / "not a folder", "x");
  auto preferences = Preferences::OpenFile(folder_ / "not a folder" / "preferences.json");
  preferences->SetString("k", "v");
  LogCapture log;
  EXPECT_FALSE(preferences->Save());
  EXPECT_TRUE(log.Contains("cannot create folder"));
}

TEST_F(PreferencesTest, ACorruptFileIsReportedMovedAsideAndReplacedByAnEmptyStore) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"not JSON", "{\"format\":1,\"values\":{\"k\":\"v\""},
      {"empty file", ""},
      {"binary garbage", "\x00\xff\x13\x80"s},
      {"top level array", "[1, 2]"},
      {"missing format", "{\"values\":{}}"},
      {"unknown format", "{\"format\":2,\"values\":{}}"},
      {"format as text", "{\"format\":\"1\",\"values\":{}}"},
      {"values not an object", "{\"format\":1,\"values\":[]}"},
      {"number value", "{\"format\":1,\"values\":{\"Options\":5}}"},
      {"null value", "{\"format\":1,\"values\":{\"Options\":null}}"},
      {"odd hex", "{\"format\":1,\"values\":{},\"hexEntries\":[[\"6b\",\"f\"]]}"},
      {"bad hex digit", "{\"format\":1,\"values\":{},\"hexEntries\":[[\"zz\",\"00\"]]}"},
      {"hex entry not a pair", "{\"format\":1,\"values\":{},\"hexEntries\":[[\"6b\"]]}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::create_directories(File().parent_path());
    WriteBytes(File(), c.bytes);
    const fs::path aside = fs::path(File()) += ".corrupt";

    LogCapture log;
    auto preferences = Preferences::OpenFile(File());
    EXPECT_FALSE(preferences->HasKey("k"));
    EXPECT_FALSE(preferences->HasKey("Options"));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
    EXPECT_TRUE(log.Contains(File().string()));
    EXPECT_TRUE(log.Contains(aside.string()));
    EXPECT_FALSE(fs::exists(File()));
    EXPECT_EQ(ReadBytes(aside), c.bytes);  // kept exactly as found

    // The game goes on with a fresh store and can save again.
    preferences->SetString("Options", "fresh");
    EXPECT_TRUE(preferences->Save());
    EXPECT_EQ(Preferences::OpenFile(File())->GetString("Options"), "fresh");
    fs::remove_all(File().parent_path());
  }
}

TEST_F(PreferencesTest, AnEarlierCorruptCopyIsNeverOverwritten) {
  LogCapture log;
  fs::create_directories(File().parent_path());
  WriteBytes(File(), "first broken");
  Preferences::OpenFile(File());
  WriteBytes(File(), "second broken");
  Preferences::OpenFile(File());
  EXPECT_EQ(ReadBytes(fs::path(File()) += ".corrupt"), "first broken");
  EXPECT_EQ(ReadBytes(fs::path(File()) += ".corrupt.2"), "second broken");
  EXPECT_TRUE(log.Contains(".corrupt.2"));
}

TEST_F(PreferencesTest, ACorruptFileThatCannotBeMovedAsideIsNeverSavedOver) {
  fs::create_directories(File().parent_path());
  // Every name the file could be moved to is taken by an earlier copy.
  const fs::path firstAside = fs::path(File()) += ".corrupt";
  WriteBytes(firstAside, "older copy");
  for (int n = 2; n <= 1000; ++n) WriteBytes(fs::path(File()) += ".corrupt." + std::to_string(n), "");
  WriteBytes(File(), "broken");

  LogCapture log;
  auto preferences = Preferences::OpenFile(File());
  EXPECT_TRUE(log.Contains("could not be moved aside"));
  preferences->SetString("k", "v");
  EXPECT_FALSE(preferences->Save());
  EXPECT_EQ(ReadBytes(File()), "broken");

  // Once there is room, the next save first moves the corrupt file aside.
  fs::remove(fs::path(File()) += ".corrupt.1000");
  EXPECT_TRUE(preferences->Save());
  EXPECT_EQ(ReadBytes(fs::path(File()) += ".corrupt.1000"), "broken");
  EXPECT_EQ(ReadBytes(firstAside), "older copy");
  EXPECT_EQ(Preferences::OpenFile(File())->GetString("k"), "v");
}

TEST_F(PreferencesTest, AStoreWithoutAFileRefusesToSave) {
  LogCapture log;
  auto preferences = Preferences::OpenFile({});
  EXPECT_FALSE(preferences->Save());
  EXPECT_EQ(log.Count("no file"), 2);
}

TEST_F(PreferencesTest, AnUnreadableFileIsTreatedAsCorrupt) {
  // A directory where the file should be cannot be read as one.
  fs::create_directories(File());
  LogCapture log;
  auto preferences = Preferences::OpenFile(File());
  EXPECT_TRUE(log.Contains("cannot be read"));
  EXPECT_TRUE(fs::is_directory(fs::path(File()) += ".corrupt"));
  preferences->SetString("k", "v");
  EXPECT_TRUE(preferences->Save());
}

// Profile folders read the environment, so these tests set it and put it back.
class PreferencesProfileTest : public PreferencesTest {
 protected:
  void SetUp() override {
    PreferencesTest::SetUp();
    for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
      const char* value = std::getenv(name);
      saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
    PreferencesTest::TearDown();
  }

  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(PreferencesProfileTest, FolderFollowsXdgDataHomeThenHome) {
  const fs::path xdg = folder_ / "xdg", home = folder_ / "home";
  ::setenv("HOME", home.c_str(), 1);
  ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
  EXPECT_EQ(Preferences::ProfileFolder("alice"), xdg / "velmorra" / "alice");
  EXPECT_EQ(Preferences::ProfileFile("alice"), xdg / "velmorra" / "alice" / "preferences.json");

  ::setenv("XDG_DATA_HOME", "relative/path", 1);  // not absolute: ignored
  EXPECT_EQ(Preferences::ProfileFolder("alice"), home / ".local" / "share" / "velmorra" / "alice");
  ::setenv("XDG_DATA_HOME", "", 1);
  EXPECT_EQ(Preferences::ProfileFolder("alice"), home / ".local" / "share" / "velmorra" / "alice");
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(Preferences::ProfileFolder("bob"), home / ".local" / "share" / "velmorra" / "bob");
}

TEST_F(PreferencesProfileTest, NamesThatCouldLeaveTheDataFolderBecomeDefault) {
  ::setenv("XDG_DATA_HOME", folder_.c_str(), 1);
  const fs::path fallback = folder_ / "velmorra" / "default";
  for (const std::string& name : {""s, "."s, ".."s, "../escape"s, "a/b"s, "/etc"s, "a\\b"s, "nul\0byte"s}) {
    LogCapture log;
    EXPECT_EQ(Preferences::ProfileFolder(name), fallback) << name;
    EXPECT_TRUE(log.Contains("using the profile 'default'")) << name;
  }
  LogCapture log;
  EXPECT_EQ(Preferences::ProfileFolder("player 2..x"), folder_ / "velmorra" / "player 2..x");
  EXPECT_EQ(log.Text(), "");
}

TEST_F(PreferencesProfileTest, AProfileStoreSavesIntoItsFolder) {
  ::setenv("XDG_DATA_HOME", folder_.c_str(), 1);
  auto preferences = Preferences::OpenFile(Preferences::ProfileFile("tester"));
  preferences->SetString("k", "v");
  ASSERT_TRUE(preferences->Save());
  EXPECT_TRUE(fs::is_regular_file(folder_ / "velmorra" / "tester" / "preferences.json"));
}

}  // namespace
}  // namespace engine

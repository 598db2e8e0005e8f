#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Preferences.h"
#include "engine/io/UserData.h"
#include "tests/support/Files.h"

namespace engine {
namespace {
namespace fs = std::filesystem;
using namespace std::string_literals;

using testsupport::FileSizeLimit;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

// Each test gets its own folder under the system temporary folder, removed afterwards.
class PreferencesTest : public ::testing::Test {
 protected:
  fs::path File() const { return folder_ / "profile" / "preferences.json"; }
  // The temporary files of saves found beside the file.
  std::vector<fs::path> TemporaryFiles() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(File().parent_path())) {
      if (entry.path().extension() == ".tmp") found.push_back(entry.path());
    }
    return found;
  }

  testsupport::ScratchFolder scratch_{"velmorra-preferences"};
  const fs::path& folder_ = scratch_.Path();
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
  EXPECT_TRUE(TemporaryFiles().empty());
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
  EXPECT_EQ(TemporaryFiles().size(), 1u);  // as a crash would leave it
  EXPECT_EQ(Preferences::OpenFile(File())->GetString("PlayerAccount"), "old");

  // The seam acts once; the next save replaces the leftover temporary file.
  EXPECT_TRUE(preferences->Save());
  EXPECT_EQ(Preferences::OpenFile(File())->GetString("PlayerAccount"), "new");
  EXPECT_TRUE(TemporaryFiles().empty());
}

TEST_F(PreferencesTest, AFailedWriteReportsFailureAndKeepsTheOldFile) {
  auto preferences = Preferences::OpenFile(File());
  preferences->SetString("Options", "old");
  ASSERT_TRUE(preferences->Save());
  const std::string before = ReadBytes(File());

  preferences->SetString("Options", "new");
  LogCapture log;
  {
    const FileSizeLimit diskFull(8);  // the temporary file cannot be written whole
    EXPECT_FALSE(preferences->Save());
  }
  EXPECT_TRUE(log.Contains("Preferences not saved"));
  EXPECT_EQ(ReadBytes(File()), before);
  EXPECT_TRUE(TemporaryFiles().empty());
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
    const char* reason = "";  // in the log line
  };
  const Case cases[] = {
      // The JSON parser would stop at a NUL and read only what comes before it.
      {"NUL after the values", "{\"format\":1,\"values\":{}}\0{\"Options\":\"kept\"}"s, "NUL byte at offset 24"},
      {"NUL inside a value", "{\"format\":1,\"values\":{\"Options\":\"a\0b\"}}"s, "NUL byte at offset 34"},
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
    EXPECT_TRUE(log.Contains(c.reason)) << log.Text();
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

// A pipe would block the start for good (nobody ever writes to it); a link would be read
// through and then replaced by the first save. Both are set aside as they are.
TEST_F(PreferencesTest, WhatIsNotAPlainFileIsSetAsideWithoutWaitingOrFollowingIt) {
  struct Case {
    const char* name;
    std::function<void()> place;
    const char* reason;
  };
  const fs::path target = folder_ / "elsewhere.json";
  const Case cases[] = {
      {"pipe", [&] { ASSERT_EQ(::mkfifo(File().c_str(), 0644), 0); }, "not a regular file but a pipe"},
      {"link", [&] { fs::create_symlink(target, File()); }, "not a regular file but a symbolic link"},
  };
  WriteBytes(target, "{\"format\":1,\"values\":{\"Options\":\"elsewhere\"}}");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::create_directories(File().parent_path());
    c.place();
    LogCapture log;
    auto preferences = Preferences::OpenFile(File());
    EXPECT_FALSE(preferences->HasKey("Options"));
    EXPECT_TRUE(log.Contains(c.reason)) << log.Text();
    EXPECT_FALSE(fs::exists(fs::symlink_status(File())));
    EXPECT_TRUE(fs::exists(fs::symlink_status(fs::path(File()) += ".corrupt")));
    preferences->SetString("Options", "fresh");
    EXPECT_TRUE(preferences->Save());
    fs::remove_all(File().parent_path());
  }
  EXPECT_EQ(ReadBytes(target), "{\"format\":1,\"values\":{\"Options\":\"elsewhere\"}}");
}

// A file too large to be read back would be set aside at the next start: the save is refused
// instead and the previous file kept.
TEST_F(PreferencesTest, ASaveTooLargeToReadBackIsRefused) {
  auto preferences = Preferences::OpenFile(File());
  preferences->SetString("Options", "old");
  ASSERT_TRUE(preferences->Save());
  const std::string before = ReadBytes(File());

  preferences->SetString("Huge", std::string(16 * 1024 * 1024, 'x'));
  LogCapture log;
  EXPECT_FALSE(preferences->Save());
  EXPECT_TRUE(log.Contains("more than the 16777216 a preferences file may hold")) << log.Text();
  EXPECT_EQ(ReadBytes(File()), before);

  preferences->DeleteKey("Huge");
  EXPECT_TRUE(preferences->Save());
}

// Two copies of the game saving one profile while others read it. Each writer process saves
// a large value of its own letter many times; a reader that ever finds a file that is not
// one whole save (empty, cut short, or mixing two writers) counts a torn read.
constexpr int kWriters = 3;
constexpr int kSavesPerWriter = 15;
constexpr std::size_t kPayloadSize = 64 * 1024;

// The exit status of a writer: the number of saves that failed.
int SaveManyTimes(const fs::path& file, int writer) {
  int failures = 0;
  auto preferences = Preferences::OpenFile(file);
  for (int save = 0; save < kSavesPerWriter; ++save) {
    preferences->SetString("writer", std::to_string(writer));
    preferences->SetString("save", std::to_string(save));
    preferences->SetString("payload", std::string(kPayloadSize, static_cast<char>('a' + writer)));
    if (!preferences->Save()) ++failures;
  }
  return failures;
}

// True when `bytes` are one whole save of one writer; `save` is then its number.
bool IsWholeSave(const std::string& bytes, int* save = nullptr) {
  const auto json = nlohmann::json::parse(bytes, nullptr, false);
  if (!json.is_object() || json.value("format", 0) != 1 || !json["values"].is_object()) return false;
  const auto& values = json["values"];
  for (const char* key : {"writer", "save", "payload"}) {
    if (!values.contains(key) || !values[key].is_string()) return false;
  }
  const int writer = std::stoi(values["writer"].get<std::string>());
  if (values["payload"].get<std::string>() != std::string(kPayloadSize, static_cast<char>('a' + writer))) return false;
  if (save != nullptr) *save = std::stoi(values["save"].get<std::string>());
  return true;
}

// The exit status of a reader: the number of torn reads (at most 255).
int ReadUntil(const fs::path& file, const fs::path& stopMarker) {
  int torn = 0;
  bool last = false;
  while (!last) {
    last = fs::exists(stopMarker);  // one more read after the writers are done
    if (!IsWholeSave(ReadBytes(file))) ++torn;
  }
  return std::min(torn, 255);
}

int ExitStatusOf(pid_t child) {
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST_F(PreferencesTest, ProcessesSavingOneProfileNeverTearItAndTheLastSaveWins) {
  {
    auto first = Preferences::OpenFile(File());
    first->SetString("writer", "0");
    first->SetString("save", "-1");
    first->SetString("payload", std::string(kPayloadSize, 'a'));
    ASSERT_TRUE(first->Save());
  }
  const fs::path stopMarker = folder_ / "writers are done";
  const auto spawn = [](auto work) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(work());
    return child;
  };
  std::vector<pid_t> readers, writers;
  for (int r = 0; r < 2; ++r) readers.push_back(spawn([&] { return ReadUntil(File(), stopMarker); }));
  for (int w = 0; w < kWriters; ++w) writers.push_back(spawn([&, w] { return SaveManyTimes(File(), w); }));
  ASSERT_EQ(std::count(readers.begin(), readers.end(), -1) + std::count(writers.begin(), writers.end(), -1), 0);

  for (pid_t writer : writers) EXPECT_EQ(ExitStatusOf(writer), 0) << "saves failed";
  WriteBytes(stopMarker, "");
  for (pid_t reader : readers) EXPECT_EQ(ExitStatusOf(reader), 0) << "torn reads";

  int save = -1;
  EXPECT_TRUE(IsWholeSave(ReadBytes(File()), &save));
  EXPECT_EQ(save, kSavesPerWriter - 1);  // some writer's last save
  EXPECT_TRUE(TemporaryFiles().empty());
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

// The profile folder of the application "velmorra", as the launcher names it.
fs::path ProfileFolder(std::string_view profile) {
  return Preferences::ProfileFolder(UserDataFolder("velmorra"), profile);
}

TEST_F(PreferencesProfileTest, FolderFollowsXdgDataHomeThenHome) {
  const fs::path xdg = folder_ / "xdg", home = folder_ / "home";
  ::setenv("HOME", home.c_str(), 1);
  ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
  EXPECT_EQ(UserDataFolder("velmorra"), xdg / "velmorra");
  EXPECT_EQ(ProfileFolder("alice"), xdg / "velmorra" / "alice");
  EXPECT_EQ(Preferences::ProfileFile(UserDataFolder("velmorra"), "alice"),
            xdg / "velmorra" / "alice" / "preferences.json");

  ::setenv("XDG_DATA_HOME", "relative/path", 1);  // not absolute: ignored
  EXPECT_EQ(ProfileFolder("alice"), home / ".local" / "share" / "velmorra" / "alice");
  ::setenv("XDG_DATA_HOME", "", 1);
  EXPECT_EQ(ProfileFolder("alice"), home / ".local" / "share" / "velmorra" / "alice");
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(ProfileFolder("bob"), home / ".local" / "share" / "velmorra" / "bob");
}

TEST_F(PreferencesProfileTest, NamesThatCouldLeaveTheDataFolderBecomeDefault) {
  ::setenv("XDG_DATA_HOME", folder_.c_str(), 1);
  const fs::path fallback = folder_ / "velmorra" / "default";
  for (const std::string& name : {""s, "."s, ".."s, "../escape"s, "a/b"s, "/etc"s, "a\\b"s, "nul\0byte"s}) {
    LogCapture log;
    EXPECT_EQ(ProfileFolder(name), fallback) << name;
    EXPECT_TRUE(log.Contains("using the profile 'default'")) << name;
  }
  LogCapture log;
  EXPECT_EQ(ProfileFolder("player 2..x"), folder_ / "velmorra" / "player 2..x");
  EXPECT_EQ(log.Text(), "");
}

TEST_F(PreferencesProfileTest, AProfileStoreSavesIntoItsFolder) {
  ::setenv("XDG_DATA_HOME", folder_.c_str(), 1);
  auto preferences = Preferences::OpenFile(Preferences::ProfileFile(UserDataFolder("velmorra"), "tester"));
  preferences->SetString("k", "v");
  ASSERT_TRUE(preferences->Save());
  EXPECT_TRUE(fs::is_regular_file(folder_ / "velmorra" / "tester" / "preferences.json"));
}

// The engine has no name of its own: the program that runs a world names the folder.
TEST_F(PreferencesProfileTest, AWorldKeepsItsProfileInTheFolderItsApplicationNames) {
  ::setenv("XDG_DATA_HOME", folder_.c_str(), 1);
  {
    World::Options options;
    options.applicationName = "some game";
    options.profile = "alice";
    World world(std::move(options));
    EXPECT_EQ(world.UserDataFolder(), folder_ / "some game");
    EXPECT_EQ(world.GetPreferences().File(), folder_ / "some game" / "alice" / "preferences.json");
    world.GetPreferences().SetString("k", "v");
    EXPECT_TRUE(world.GetPreferences().Save());
  }
  EXPECT_EQ(Preferences::OpenFile(folder_ / "some game" / "alice" / "preferences.json")->GetString("k"), "v");

  World unnamed({});  // keeps nothing on disk
  EXPECT_EQ(unnamed.UserDataFolder(), fs::path());
  EXPECT_EQ(unnamed.GetPreferences().File(), fs::path());

  for (const char* name : {"..", "a/b", "."}) {
    LogCapture log;
    World::Options options;
    options.applicationName = name;
    World world(std::move(options));
    EXPECT_EQ(world.UserDataFolder(), fs::path()) << name;
    EXPECT_EQ(world.GetPreferences().File(), fs::path()) << name;
    EXPECT_TRUE(log.Contains("is not a plain folder name")) << name;
  }
}

}  // namespace
}  // namespace engine

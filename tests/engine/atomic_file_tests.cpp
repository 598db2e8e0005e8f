// Shared files on their own: the lock, the guarded whole-file read, the atomic write and the
// removal of what dead writers left. The preferences and the game service store build on
// these; their own tests say what they make of them.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"
#include "tests/support/CallLog.h"
#include "tests/support/Files.h"
#include "tests/support/NamedCase.h"

namespace engine {
namespace {
namespace fs = std::filesystem;
using namespace std::string_literals;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

class AtomicFileTest : public ::testing::Test {
 protected:
  fs::path File() const { return folder_ / "file.json"; }
  // Every name in the folder, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Keeps the names that follow the temporary pattern of any target file, not just those of
  // file.json.
  std::vector<std::string> TemporaryNames() const {
    std::vector<std::string> names = Names();
    std::erase_if(names, [](const std::string& name) { return !IsTemporaryFileName(name); });
    return names;
  }

  testsupport::ScratchFolder scratch_{"velmorra-atomic-file"};
  // Refers into scratch_, so it must stay declared after it: members are initialized in the order
  // of declaration.
  const fs::path& folder_ = scratch_.Path();
};

// --- the lock ---------------------------------------------------------------------------------

TEST_F(AtomicFileTest, ALockIsHeldUntilItsScopeEndsAndAWaitingHolderGetsItAfter) {
  const fs::path lockFile = folder_ / "lock";
  testsupport::CallLog log;
  // Lives outside the block so that it can be joined after the first lock is gone.
  std::thread waiter;
  {
    const FileLock first(lockFile);
    ASSERT_TRUE(first.Held()) << first.Error();
    EXPECT_TRUE(fs::is_regular_file(lockFile));  // created when missing
    // flock locks belong to an open file, so a second lock in this process contends as
    // another process's would.
    EXPECT_TRUE(FileLock(lockFile, std::chrono::milliseconds(0)).TimedOut());
    // Starts while the first lock is held, so the thread cannot get past its own lock before the
    // block ends.
    waiter = std::thread([&] {
      const FileLock second(lockFile);
      log.Add(second.Held() ? "second-held" : "second-failed");
    });
    // Logged while the lock is still held. Logged after the block, it would race with the waiter's
    // entry and the expected order would not be certain.
    log.Add("first-released");
  }
  waiter.join();
  EXPECT_EQ(log.Take(), "first-released second-held");
  EXPECT_TRUE(fs::exists(lockFile));  // the lock file stays
}

TEST_F(AtomicFileTest, ALockThatStaysTakenTimesOutWithAReason) {
  const fs::path lockFile = folder_ / "lock";
  const FileLock holder(lockFile);
  // The holder lives to the end of the test, so these 20 ms always run out. The error names the
  // lock file and the wait that was given.
  const FileLock late(lockFile, std::chrono::milliseconds(20));
  EXPECT_FALSE(late.Held());
  EXPECT_TRUE(late.TimedOut());
  EXPECT_EQ(late.Error(), "'" + lockFile.string() + "' stayed locked for more than 20 ms");
}

TEST_F(AtomicFileTest, TheLockOfAProcessThatWasKilledIsFree) {
  const fs::path lockFile = folder_ / "lock";
  const pid_t child = ::fork();
  // The child must not leave this block, or it would go on to run the rest of the tests as a
  // second process.
  if (child == 0) {
    const FileLock lock(lockFile);
    ::kill(::getpid(), SIGKILL);  // dies holding it, running no destructor
    ::_exit(1);
  }
  int status = 0;
  // Waits until the child is dead, so the system has closed its files and dropped the lock before
  // the check below.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Confirms that the signal ended the child and not the _exit, which is reached only if the kill
  // fails.
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_TRUE(FileLock(lockFile, std::chrono::milliseconds(0)).Held());
}

TEST_F(AtomicFileTest, ALockFileIsNeverOpenedThroughALink) {
  const fs::path target = folder_ / "elsewhere", lockFile = folder_ / "lock";
  fs::create_symlink(target, lockFile);
  const FileLock lock(lockFile);
  EXPECT_FALSE(lock.Held());
  // Tells a lock file that cannot be opened from one that is merely taken; a caller could wait for
  // the second but not for the first.
  EXPECT_FALSE(lock.TimedOut());
  EXPECT_TRUE(lock.Error().starts_with("'" + lockFile.string() + "' cannot be opened: ")) << lock.Error();
  // The link dangles on purpose: an open that followed it and created the missing file would leave
  // "elsewhere" behind.
  EXPECT_FALSE(fs::exists(target));  // nothing was created at the end of the link
}

// --- reading ------------------------------------------------------------------------------------

struct RefusedReadCase : testsupport::NamedCase {
  // Puts something that is not a readable small text file in `folder`; returns its path.
  std::function<fs::path(const fs::path& folder)> place;
  std::string problem;  // after "it cannot be read: "
  // True where the path leads to nothing, which includes a path that runs through a plain file. A
  // link that leads nowhere does not count as missing, because the link itself is there.
  bool missing = false;
};

// The sizes in this table go with the limit of 16 bytes that the test below passes.
const RefusedReadCase kRefusedReads[] = {
    {{"Missing"}, [](const fs::path& folder) { return folder / "file.json"; }, "No such file or directory", true},
    {{"BelowAPlainFile"},
     [](const fs::path& folder) {
       WriteBytes(folder / "plain", "x");
       return folder / "plain" / "file.json";
     },
     "Not a directory", true},
    {{"LinkToAGoodFile"},
     [](const fs::path& folder) {
       // The target is readable and small, so the refusal can only be about the link itself.
       WriteBytes(folder / "good", "{}");
       fs::create_symlink(folder / "good", folder / "file.json");
       return folder / "file.json";
     },
     "it is not a regular file but a symbolic link"},
    {{"DanglingLink"},
     [](const fs::path& folder) {
       fs::create_symlink(folder / "nowhere", folder / "file.json");
       return folder / "file.json";
     },
     "it is not a regular file but a symbolic link"},
    {{"Folder"},
     [](const fs::path& folder) {
       fs::create_directory(folder / "file.json");
       return folder / "file.json";
     },
     "it is not a regular file but a folder"},
    // Read without blocking: no writer will ever come.
    {{"Pipe"},
     [](const fs::path& folder) {
       // The lambda returns a value, so an ASSERT, which returns nothing, would not compile here.
       EXPECT_EQ(::mkfifo((folder / "file.json").c_str(), 0644), 0);
       return folder / "file.json";
     },
     "it is not a regular file but a pipe"},
    {{"Device"}, [](const fs::path&) { return fs::path("/dev/zero"); }, "it is not a regular file but a device"},
    {{"OneByteTooMany"},
     [](const fs::path& folder) {
       // One byte above the limit of 16, the smallest size that must be refused.
       WriteBytes(folder / "file.json", std::string(17, 'x'));
       return folder / "file.json";
     },
     "it is larger than 16 bytes"},
    {{"NulAtTheEnd"},
     [](const fs::path& folder) {
       // The s suffix keeps the NUL in the string; a plain literal converted to a string would end
       // before it. The two braces take offsets 0 and 1, so the NUL is at 2.
       WriteBytes(folder / "file.json", "{}\0"s);
       return folder / "file.json";
     },
     "it holds a NUL byte at offset 2"},
    {{"NulInTheMiddle"},
     [](const fs::path& folder) {
       // The brace, the quote and the letter take offsets 0 to 2, which puts the NUL at 3.
       WriteBytes(folder / "file.json", "{\"a\0\":1}"s);
       return folder / "file.json";
     },
     "it holds a NUL byte at offset 3"},
};

class RefusedReadTest : public AtomicFileTest, public ::testing::WithParamInterface<RefusedReadCase> {};

TEST_P(RefusedReadTest, GivesNoTextAndSaysWhy) {
  const RefusedReadCase& c = GetParam();
  const FileRead read = ReadWholeFile(c.place(folder_), 16);
  EXPECT_EQ(read.text, std::nullopt);
  EXPECT_EQ(read.problem, "it cannot be read: " + c.problem);
  EXPECT_EQ(read.missing, c.missing);
}

INSTANTIATE_TEST_SUITE_P(Files, RefusedReadTest, ::testing::ValuesIn(kRefusedReads), testsupport::CaseName());

TEST_F(AtomicFileTest, AReadGivesTheWholeFileAndTheVersionItRead) {
  // The bytes ff and fe are not valid UTF-8, so this also shows that a read hands bytes over
  // without checking or changing their encoding.
  const std::string bytes = "{\"k\": \"\xff\xfe\"}\n" + std::string(200000, ' ');  // more than one read call
  WriteBytes(File(), bytes);
  const FileRead read = ReadWholeFile(File(), bytes.size());  // exactly at the limit
  ASSERT_TRUE(read.text) << read.problem;
  EXPECT_EQ(*read.text, bytes);
  EXPECT_EQ(read.problem, "");
  EXPECT_FALSE(read.missing);
  // Nothing has touched the file since the read, so the version taken with the text must equal one
  // asked for now.
  EXPECT_EQ(std::optional(read.version), FileVersion::Of(File()));
  EXPECT_EQ(read.version.size, static_cast<std::int64_t>(bytes.size()));

  WriteBytes(File(), "");
  // An optional without a value does not equal "", so this passes only if a text was given and it
  // is empty.
  EXPECT_EQ(ReadWholeFile(File(), 16).text, "");  // empty is a file, not a missing one
}

TEST_F(AtomicFileTest, EveryWriteMakesANewVersionAndAVersionIsOfTheLinkNotItsTarget) {
  ASSERT_TRUE(WriteFileAtomically(File(), "one").Placed());
  const auto first = FileVersion::Of(File());
  ASSERT_TRUE(WriteFileAtomically(File(), "one").Placed());  // the same bytes again
  const auto second = FileVersion::Of(File());
  // Both must hold a value before they are dereferenced below.
  ASSERT_TRUE(first && second);
  // The contents are equal, so a version tells one written file from another and not one text from
  // another.
  EXPECT_NE(*first, *second);

  fs::create_symlink(File(), folder_ / "link");
  EXPECT_NE(FileVersion::Of(folder_ / "link"), second);
  EXPECT_EQ(FileVersion::Of(folder_ / "nothing"), std::nullopt);
}

// --- writing ------------------------------------------------------------------------------------

TEST_F(AtomicFileTest, AWriteReplacesTheFileWholeAndLeavesNoTemporaryFile) {
  WriteBytes(File(), "old");
  const fs::path link = folder_ / "other name";
  // Both names share one file on disk. A write into the existing file would show through the link;
  // putting a new file under the name leaves "old" there.
  fs::create_hard_link(File(), link);  // a reader that holds the old file keeps it
  const FileWrite write = WriteFileAtomically(File(), "new\0bytes"s);
  EXPECT_TRUE(write.Placed());
  EXPECT_EQ(write.error, "");
  EXPECT_EQ(ReadBytes(File()), "new\0bytes"s);
  EXPECT_EQ(ReadBytes(link), "old");
  EXPECT_EQ(Names(), (std::vector<std::string>{"file.json", "other name"}));
}

TEST_F(AtomicFileTest, CreateOnlyNeverReplacesAFile) {
  const FileWrite made = WriteFileAtomically(File(), "first", Placement::CreateOnly);
  EXPECT_TRUE(made.Placed());
  const FileWrite again = WriteFileAtomically(File(), "second", Placement::CreateOnly);
  // Finding the file already there is an outcome of its own, not a failure, so the error stays
  // empty.
  EXPECT_EQ(again.outcome, FileWrite::Outcome::AlreadyExists);
  EXPECT_EQ(again.error, "");
  EXPECT_EQ(ReadBytes(File()), "first");
  EXPECT_EQ(Names(), std::vector<std::string>{"file.json"});
}

TEST_F(AtomicFileTest, LeavingTheTemporaryFileKeepsTheOldFileAsAKilledWriterWould) {
  WriteBytes(File(), "old");
  const FileWrite write = WriteFileAtomically(File(), "new", Placement::LeaveTemporary);
  EXPECT_EQ(write.outcome, FileWrite::Outcome::TemporaryLeft);
  EXPECT_EQ(ReadBytes(File()), "old");
  const std::vector<std::string> temporaries = TemporaryNames();
  ASSERT_EQ(temporaries.size(), 1u);
  EXPECT_EQ(ReadBytes(folder_ / temporaries[0]), "new");  // a complete one
  EXPECT_TRUE(IsTemporaryFileName(temporaries[0], "file.json"));
}

struct FailedWriteCase : testsupport::NamedCase {
  std::function<void(const fs::path& file)> prepare;
  // Stops short of the temporary file's tag, which differs from write to write.
  std::string errorStart;  // what the error begins with, paths as "<file>"/"<folder>"
  bool diskFull = false;
};

const FailedWriteCase kFailedWrites[] = {
    {{"DiskFull"}, [](const fs::path&) {}, "cannot write '<folder>/.file.json.", true},
    {{"FolderMissing"}, [](const fs::path& file) { fs::remove_all(file.parent_path()); },
     "cannot create a temporary file beside '<file>': No such file or directory"},
    {{"AFolderInTheWay"},
     [](const fs::path& file) {
       // A folder takes the file's place, so the temporary file can be written but not renamed
       // over it.
       fs::remove(file);
       fs::create_directories(file / "inside");
     },
     "cannot rename '<folder>/.file.json."},
};

class FailedWriteTest : public AtomicFileTest, public ::testing::WithParamInterface<FailedWriteCase> {};

TEST_P(FailedWriteTest, LeavesWhatStoodThereAndNoTemporaryFile) {
  const FailedWriteCase& c = GetParam();
  WriteBytes(File(), "old");
  c.prepare(File());
  // Taken after the preparation, so it describes what the write finds: the old file, a folder, or
  // nothing at all, where both versions are empty and still compare equal.
  const auto before = FileVersion::Of(File());
  FileWrite write;
  {
    // The limit ends with this block, before the checks run. With 8 bytes allowed, the write of 64
    // fails partway.
    std::optional<testsupport::FileSizeLimit> limit;
    if (c.diskFull) limit.emplace(8);  // the temporary file cannot be written whole
    write = WriteFileAtomically(File(), std::string(64, 'n'));
  }
  EXPECT_EQ(write.outcome, FileWrite::Outcome::Failed);
  std::string expected = c.errorStart;
  // Puts the real scratch paths where the table has its marks, since the folder is known only at
  // run time. A mark that a case does not use is skipped.
  for (const auto& [mark, path] : {std::pair{"<file>"s, File().string()}, std::pair{"<folder>"s, folder_.string()}}) {
    if (const auto at = expected.find(mark); at != std::string::npos) expected.replace(at, mark.size(), path);
  }
  EXPECT_TRUE(write.error.starts_with(expected)) << write.error;
  EXPECT_EQ(FileVersion::Of(File()), before);
  if (fs::is_regular_file(File())) {
    EXPECT_EQ(ReadBytes(File()), "old");
  }
  // Listing a folder that does not exist would throw, and one case removes it.
  if (fs::exists(folder_)) {
    EXPECT_EQ(TemporaryNames(), std::vector<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(Failures, FailedWriteTest, ::testing::ValuesIn(kFailedWrites), testsupport::CaseName());

TEST_F(AtomicFileTest, WritersOfOneFileNeverShareATemporaryFile) {
  for (int i = 0; i < 20; ++i) {
    ASSERT_EQ(WriteFileAtomically(File(), "x", Placement::LeaveTemporary).outcome, FileWrite::Outcome::TemporaryLeft);
  }
  // A name used twice would leave fewer than 20 files.
  EXPECT_EQ(TemporaryNames().size(), 20u);
}

// --- leftovers ----------------------------------------------------------------------------------

TEST_F(AtomicFileTest, TemporaryFileNamesAreTold) {
  struct Case {
    const char* name;
    const char* fileName;
    bool temporary;
  };
  // An accepted name is a dot, the target file's name, a dot, a tag of lower-case hex digits and
  // ".tmp". An empty second column asks about any target, but the name must still contain one:
  // "..0123.tmp" has nothing between its dots and is refused. With a target given, the whole name
  // has to fit, so ".json." does not pass for "file.json".
  const Case cases[] = {
      {".file.json.0123456789abcdef.tmp", "", true},
      {".file.json.0123456789abcdef.tmp", "file.json", true},
      {".file.json.0badc0de.tmp", "file.json", true},  // any length of tag
      {".file.json.0123456789abcdef.tmp", "other.json", false},
      {".json.0123456789abcdef.tmp", "file.json", false},
      {"file.json.0123456789abcdef.tmp", "", false},  // not hidden
      {".file.json.0123456789ABCDEF.tmp", "", false},
      {".file.json.not-hex.tmp", "", false},
      {".file.json..tmp", "", false},
      {"..0123.tmp", "", false},
      {".tmp", "", false},
      {"..tmp", "", false},
      {".file.json", "", false},
      {"file.json", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsTemporaryFileName(c.name, c.fileName), c.temporary) << c.name << " of '" << c.fileName << "'";
  }
}

TEST_F(AtomicFileTest, LeftoversAreRemovedForOneFileOrForTheWholeFolder) {
  for (const char* name : {".file.json.0123456789abcdef.tmp", ".file.json.0badc0de.tmp", ".other.json.00ff.tmp",
                           "file.json", "notes.tmp"}) {
    WriteBytes(folder_ / name, "x");
  }
  LogCapture log;
  RemoveLeftoverTemporaries(folder_, "file.json");
  // The call with a file name takes both leftovers of file.json and spares the one of other.json,
  // whose writer may be another.
  EXPECT_EQ(Names(), (std::vector<std::string>{".other.json.00ff.tmp", "file.json", "notes.tmp"}));
  RemoveLeftoverTemporaries(folder_);
  // Without a file name the remaining leftover goes too. "notes.tmp" stays, because the ending
  // alone does not make a temporary name.
  EXPECT_EQ(Names(), (std::vector<std::string>{"file.json", "notes.tmp"}));
  RemoveLeftoverTemporaries(folder_ / "missing");  // nothing to do
  // Covers all three calls: neither a successful removal nor a missing folder is worth a log line.
  EXPECT_EQ(log.Text(), "");
}

TEST_F(AtomicFileTest, ALeftoverThatCannotBeRemovedIsLogged) {
  // A folder with something inside resists a plain removal, whichever user runs the tests.
  fs::create_directories(folder_ / ".file.json.00ff.tmp" / "inside");
  LogCapture log;
  RemoveLeftoverTemporaries(folder_);
  EXPECT_TRUE(log.Contains("Could not remove the leftover temporary file")) << log.Text();
}

}  // namespace
}  // namespace engine

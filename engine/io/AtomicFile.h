#pragma once
/// Files that several processes share: an advisory lock held for a scope, a whole-file read
/// that refuses what is not a plain small file, and a replacement that every reader sees
/// whole or not at all, durable once it returns.
///
/// The pattern the preferences store and the file-backed game service follow:
///   FileLock lock(<lock file>);                    // one writer at a time
///   RemoveLeftoverTemporaries(...);                // what writers that died left
///   ReadWholeFile(...) -> change -> WriteFileAtomically(...)
/// Temporary files are written only under the lock, so one found while holding it belongs
/// to a writer that died and may be removed.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// An exclusive advisory lock (flock) on a lock file, held while this object lives. The lock
/// dies with its process, so a writer that is killed never blocks the others. The lock file
/// is created when missing (never through a symbolic link) and stays in place: removing it
/// would let two processes lock two different files.
class FileLock {
 public:
  /// Takes the lock, waiting as long as another process holds it.
  explicit FileLock(const std::filesystem::path& lockFile);
  /// Takes the lock, waiting at most `timeout`; afterwards TimedOut() tells.
  FileLock(const std::filesystem::path& lockFile, std::chrono::milliseconds timeout);
  /// Releases the lock.
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  /// True while the lock is held.
  bool Held() const { return fd_ >= 0; }
  /// True when another holder kept the lock past the timeout.
  bool TimedOut() const { return timedOut_; }
  /// Why the lock is not held ("'<file>' cannot be opened: ..."); empty when it is.
  const std::string& Error() const { return error_; }

 private:
  void Open(const std::filesystem::path& lockFile);

  int fd_ = -1;
  bool timedOut_ = false;
  std::string error_;
};

/// One version of a file as the file system knows it: every atomic write makes a new file
/// (a new inode), so two equal versions hold the same bytes unless someone wrote in place.
struct FileVersion {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedNanoseconds = 0;

  bool operator==(const FileVersion&) const = default;

  /// The version of whatever stands at `file`, a symbolic link itself and not its target;
  /// nothing when nothing stands there.
  static std::optional<FileVersion> Of(const std::filesystem::path& file);
};

/// What ReadWholeFile found.
struct FileRead {
  /// The whole file; nothing when it was refused or is missing.
  std::optional<std::string> text;
  /// Why there is no text: "it cannot be read: <why>" (a missing file included).
  std::string problem;
  /// True when there is no file at all (a fresh start rather than a broken file).
  bool missing = false;
  /// The version that was read.
  FileVersion version;
};

/// The whole of the regular file `file`, read without blocking. Refused, with a reason in
/// `problem`: a symbolic link (never followed), anything that is not a regular file (a
/// folder, a pipe, a device), a file larger than `maxBytes`, and a file holding a NUL byte:
/// text files never contain one, and a parser that stops at it would silently drop the rest.
FileRead ReadWholeFile(const std::filesystem::path& file, std::size_t maxBytes);

/// How WriteFileAtomically puts the new file in place.
enum class Placement {
  /// Over whatever file stands there, in one rename.
  Replace,
  /// Only where nothing stands yet (a hard link): otherwise the outcome is AlreadyExists.
  CreateOnly,
  /// Not at all: the temporary file is left as a writer killed before the rename leaves it
  /// (for tests of what comes after such a writer).
  LeaveTemporary,
};

/// What WriteFileAtomically did.
struct FileWrite {
  enum class Outcome { Placed, AlreadyExists, TemporaryLeft, Failed };
  Outcome outcome = Outcome::Failed;
  /// Why it failed ("cannot write '<temporary>': ..."); empty otherwise.
  std::string error;

  bool Placed() const { return outcome == Outcome::Placed; }
};

/// Writes `text` to a temporary file of this write alone beside `file`
/// (`.<file name>.<16 hex digits>.tmp`, created exclusively, so never through a link),
/// flushes it to the disk, puts it in place as `placement` says and flushes the folder: a
/// reader finds the old file or the new one, never a part, and after a power cut the file is
/// one that was completely written. When the write fails the old file stays as it was and
/// no temporary file is left. The folder must exist.
FileWrite WriteFileAtomically(const std::filesystem::path& file, std::string_view text,
                              Placement placement = Placement::Replace);

/// True for the name of a temporary file of WriteFileAtomically; of `fileName` only, when
/// one is given.
bool IsTemporaryFileName(std::string_view name, std::string_view fileName = {});

/// Removes the temporary files that writers of `fileName` left in `folder`, or every
/// temporary file there when no name is given (a folder whose files all follow one lock).
/// Call only while holding the lock that every writer of those files holds. A file that
/// cannot be removed is logged.
void RemoveLeftoverTemporaries(const std::filesystem::path& folder, std::string_view fileName = {});

}  // namespace engine

/*
 * Locks, reads and replaces files that several processes share, on top of POSIX calls. A write
 * runs through CreateTemporary, WriteDurably, a rename or hard link, and SyncFolder, in that
 * order, so the contents are on disk before the real name points at them. Reading and writing do
 * not take the lock themselves: the caller holds a FileLock around cleaning up, reading and
 * writing. Failed system calls come back as text in the result or, where the work can go on, as a
 * warning in the log.
 */
#include "engine/io/AtomicFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
// CreateTemporary builds names from this suffix and the hex digits, and IsTemporaryFileName
// recognises them by the same two. After a change to either, leftovers with the old form of name
// may no longer be found.
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr std::size_t kTemporaryTagLength = 16;
constexpr std::string_view kHexDigits = "0123456789abcdef";

// The default argument reads errno at the moment of the call. Where another system call comes in
// between, the caller must save the code first and pass it.
std::string ErrnoText(int error = errno) { return std::error_code(error, std::generic_category()).message(); }

// The parent path of a bare name such as "save.json" is empty, and opening "" fails, so "." stands
// for the working folder. The pointer may belong to `folder` and is valid only as long as that
// path is.
const char* FolderOrHere(const fs::path& folder) { return folder.empty() ? "." : folder.c_str(); }

FileVersion VersionOf(const struct stat& info) {
  // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005.
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
          static_cast<std::int64_t>(info.st_size),
          static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "something else";
}

bool IsHexTag(std::string_view text) {
  // An empty text has no wrong character either, so it needs its own test. Upper-case digits do
  // not count.
  return !text.empty() && text.find_first_not_of(kHexDigits) == std::string_view::npos;
}

// A new temporary file beside `file`, open for writing: a random name, created with O_EXCL
// so the bytes go into a fresh file of this write alone and never through a stray link.
int CreateTemporary(const fs::path& file, fs::path& temporary, std::string& error) {
  std::random_device entropy;
  std::uniform_int_distribution<std::size_t> digit(0, kHexDigits.size() - 1);
  // Only a name that is already taken is worth another try; other errors, such as a missing
  // folder, end the loop at once.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string tag(kTemporaryTagLength, '0');
    for (char& c : tag) c = kHexDigits[digit(entropy)];
    // For "save.json" this gives ".save.json.<tag>.tmp". It must lie in the same folder because
    // neither a rename nor a hard link can cross file systems.
    temporary = file.parent_path() / ("." + file.filename().string() + "." + tag + std::string(kTemporarySuffix));
    // The mode, less the umask, is also that of the final file, since placing it keeps this inode;
    // the permissions of a replaced file are not carried over.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) return fd;
    if (errno != EEXIST) break;
  }
  error = "cannot create a temporary file beside '" + file.string() + "': " + ErrnoText();
  return -1;
}

// Writes and fsyncs `text` into the open `fd` and closes it, so that once the file is in
// place its contents survive a power cut. Returns the error text, empty on success.
std::string WriteDurably(int fd, std::string_view text) {
  std::string error;
  // write may take only part of the text: if 6 of 10 bytes go through, the next round offers the
  // other 4. An interrupted call adds nothing and is repeated.
  for (std::size_t written = 0; written < text.size() && error.empty();) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno != EINTR) error = ErrnoText();
    if (n > 0) written += static_cast<std::size_t>(n);
  }
  if (error.empty() && ::fsync(fd) != 0) error = ErrnoText();
  // close can report a delayed write error (on network file systems, for instance).
  if (::close(fd) != 0 && error.empty()) error = ErrnoText();
  return error;
}

// Makes a rename or link durable. Failing here leaves a complete file in place, so it is
// only worth a warning.
void SyncFolder(const fs::path& folder) {
  const int fd = ::open(FolderOrHere(folder), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 || ::fsync(fd) != 0) Log::Warning("Could not flush folder '{}': {}", folder.string(), ErrnoText());
  if (fd >= 0) ::close(fd);
}
}  // namespace

// --- the lock ---------------------------------------------------------------------------------

void FileLock::Open(const fs::path& lockFile) {
  // Without O_CLOEXEC a program started from this process would inherit the descriptor and could
  // keep the lock alive after it is closed here.
  fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd_ < 0) error_ = "'" + lockFile.string() + "' cannot be opened: " + ErrnoText();
}

// flock belongs to the open descriptor, not to the process: a second FileLock on the same file
// waits here even within one process, and in the same thread it would wait forever.
FileLock::FileLock(const fs::path& lockFile) {
  Open(lockFile);
  while (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    error_ = "'" + lockFile.string() + "' cannot be locked: " + ErrnoText();
    ::close(fd_);
    // Ends the loop and makes Held() false.
    fd_ = -1;
  }
}

FileLock::FileLock(const fs::path& lockFile, std::chrono::milliseconds timeout) {
  Open(lockFile);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // flock has no timeout of its own, so the lock is polled without blocking, with 2 ms between
  // tries. The deadline is checked only after a failed try, so a timeout of 0 still makes one
  // attempt.
  while (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) {
      error_ = "'" + lockFile.string() + "' cannot be locked: " + ErrnoText();
    } else if (std::chrono::steady_clock::now() >= deadline) {
      timedOut_ = true;
      error_ = "'" + lockFile.string() + "' stayed locked for more than " + std::to_string(timeout.count()) + " ms";
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      continue;
    }
    ::close(fd_);
    fd_ = -1;
  }
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

// --- reading ------------------------------------------------------------------------------------

std::optional<FileVersion> FileVersion::Of(const fs::path& file) {
  struct stat info {};
  // Every failure of lstat gives nothing, not only a missing file.
  if (::lstat(file.c_str(), &info) != 0) return std::nullopt;
  return VersionOf(info);
}

FileRead ReadWholeFile(const fs::path& file, std::size_t maxBytes) {
  FileRead read;
  // Text and version are filled in only at the very end, so a refusal returns without either.
  const auto refuse = [&read](const std::string& why) {
    read.problem = "it cannot be read: " + why;
    return read;
  };
  // Not blocking: opening a pipe for reading would otherwise wait for a writer.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    // ENOTDIR means that a part of the path before the name is not a folder, so no file can stand
    // there.
    read.missing = error == ENOENT || error == ENOTDIR;
    // ELOOP is how open with O_NOFOLLOW reports a symbolic link as the last part of the path.
    return refuse(error == ELOOP ? "it is not a regular file but a symbolic link" : ErrnoText(error));
  }
  // Closes the descriptor on each of the returns below.
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};

  struct stat info {};
  // Asking the open descriptor rather than the path ties the checks and the version to the file
  // being read, even if another process renames a new one into place meanwhile.
  if (::fstat(fd, &info) != 0) return refuse(ErrnoText());
  if (!S_ISREG(info.st_mode)) return refuse(std::string("it is not a regular file but ") + KindOf(info.st_mode));
  const std::string tooLarge = "it is larger than " + std::to_string(maxBytes) + " bytes";
  // Checked before the reserve below, so that a huge file does not cost its size in memory.
  if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) return refuse(tooLarge);

  std::string text;
  text.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return refuse(ErrnoText());
    }
    text.append(buffer, static_cast<std::size_t>(n));
    // The text can exceed the limit by one buffer at most before it is refused.
    if (text.size() > maxBytes) return refuse(tooLarge);  // it grew while being read
  }
  if (const std::size_t nul = text.find('\0'); nul != std::string::npos) {
    return refuse("it holds a NUL byte at offset " + std::to_string(nul));
  }
  read.text = std::move(text);
  read.version = VersionOf(info);
  return read;
}

// --- writing ------------------------------------------------------------------------------------

FileWrite WriteFileAtomically(const fs::path& file, std::string_view text, Placement placement) {
  // The outcome starts as Failed, so the error paths only fill in the text.
  FileWrite result;
  fs::path temporary;
  const int fd = CreateTemporary(file, temporary, result.error);
  if (fd < 0) return result;
  if (std::string error = WriteDurably(fd, text); !error.empty()) {
    result.error = "cannot write '" + temporary.string() + "': " + error;
    ::unlink(temporary.c_str());
    return result;
  }
  // From here on the temporary file is complete and flushed. Placing it earlier could leave the
  // real name with partial contents after a power cut.
  switch (placement) {
    case Placement::LeaveTemporary:
      result.outcome = FileWrite::Outcome::TemporaryLeft;
      return result;
    case Placement::Replace:
      if (::rename(temporary.c_str(), file.c_str()) != 0) {
        result.error = "cannot rename '" + temporary.string() + "' to '" + file.string() + "': " + ErrnoText();
        ::unlink(temporary.c_str());
        return result;
      }
      break;
    case Placement::CreateOnly: {
      // A hard link fails when the name is taken, where a rename would replace the file.
      const bool linked = ::link(temporary.c_str(), file.c_str()) == 0;
      // Saved before unlink, which may overwrite errno. The temporary name goes in either case:
      // after a successful link the file lives on under its real name.
      const int error = errno;
      ::unlink(temporary.c_str());
      // A taken name is an answer, not a failure, so the error text stays empty.
      if (!linked && error == EEXIST) {
        result.outcome = FileWrite::Outcome::AlreadyExists;
        return result;
      }
      if (!linked) {
        result.error = "cannot link '" + temporary.string() + "' to '" + file.string() + "': " + ErrnoText(error);
        return result;
      }
      break;
    }
  }
  // The new name is an entry in the folder, which the fsync of the file does not cover. If this
  // flush fails, the outcome is still Placed.
  SyncFolder(file.parent_path());
  result.outcome = FileWrite::Outcome::Placed;
  return result;
}

// --- leftovers ----------------------------------------------------------------------------------

bool IsTemporaryFileName(std::string_view name, std::string_view fileName) {
  // ".<file name>.<tag>.tmp"
  if (name.size() <= 1 + kTemporarySuffix.size() || !name.starts_with('.') || !name.ends_with(kTemporarySuffix)) {
    // The length test also keeps the subtraction below from wrapping: ".tmp" passes both the
    // prefix and the suffix test, but has only 4 characters where 5 are taken off.
    return false;
  }
  // ".save.json.0a1f.tmp" leaves "save.json.0a1f". Searching from the right finds the dot before
  // the tag, although the file name has a dot of its own. The tag may have any length but zero.
  const std::string_view middle = name.substr(1, name.size() - 1 - kTemporarySuffix.size());
  const std::size_t dot = middle.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || !IsHexTag(middle.substr(dot + 1))) return false;
  return fileName.empty() || middle.substr(0, dot) == fileName;
}

void RemoveLeftoverTemporaries(const fs::path& folder, std::string_view fileName) {
  std::error_code ec;
  // Names are collected first and removed afterwards, because it is unspecified whether a running
  // directory iterator notices removals.
  std::vector<fs::path> leftovers;
  // The error code form does not throw on a file system error: a folder that cannot be opened
  // gives an empty list, and an error midway ends the scan but keeps what was found.
  for (fs::directory_iterator it(FolderOrHere(folder), ec), end; !ec && it != end; it.increment(ec)) {
    if (IsTemporaryFileName(it->path().filename().string(), fileName)) leftovers.push_back(it->path());
  }
  for (const auto& leftover : leftovers) {
    // remove also returns false, without an error, when the file is already gone; that is not
    // worth a warning.
    if (!fs::remove(leftover, ec) && ec) {
      Log::Warning("Could not remove the leftover temporary file '{}': {}", leftover.string(), ec.message());
    }
  }
}

}  // namespace engine

#pragma once
/// The preferences store: string keys to string values, written only on Save().
/// A file-backed store keeps one JSON file per profile; an in-memory store is for tests.
/// Several processes may open and save one profile at once: every reader sees a whole file,
/// and of saves that overlap the last one to finish wins.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

/// String key-value store with explicit, atomic saving. Keys and values are byte strings:
/// anything, invalid UTF-8 and NUL bytes included, comes back exactly as it was stored.
class Preferences {
 public:
  /// A store that lives only in memory; Save() succeeds and writes nothing.
  static std::unique_ptr<Preferences> InMemory();
  /// A store backed by `file`. A missing file is an empty store; a file that cannot be used
  /// (unreadable, not JSON, of the wrong shape, or refused by ReadWholeFile in AtomicFile.h:
  /// a link, not a regular file, over 16 MiB, holding a NUL byte) is logged, moved aside to
  /// `<file>.corrupt` (never deleted) and the store starts empty.
  static std::unique_ptr<Preferences> OpenFile(std::filesystem::path file);
  /// The store of one profile: its file in the user data folder, or an in-memory store when
  /// there is no user data folder (an empty path).
  static std::unique_ptr<Preferences> OpenProfile(const std::filesystem::path& userDataFolder, std::string_view profile);
  /// The folder of one profile inside an application's user data folder (see UserData.h):
  /// <userDataFolder>/<profile>/. A name that is not a plain folder name (empty, ".", "..",
  /// containing a slash or NUL) is logged and replaced by "default", so no profile can reach
  /// outside the user data folder.
  static std::filesystem::path ProfileFolder(const std::filesystem::path& userDataFolder, std::string_view profile);
  /// The preferences file inside a profile folder.
  static std::filesystem::path ProfileFile(const std::filesystem::path& userDataFolder, std::string_view profile);

  /// The stored value, or `fallback` when the key is absent.
  std::string GetString(std::string_view key, std::string_view fallback = "") const;
  /// The stored value, or nothing when the key is absent.
  std::optional<std::string> Find(std::string_view key) const;
  /// Stores `value` under `key`, replacing any earlier value; on disk only after Save().
  void SetString(std::string_view key, std::string_view value);
  /// True when a value is stored under `key`.
  bool HasKey(std::string_view key) const;
  /// Removes `key`; nothing happens when it is absent.
  void DeleteKey(std::string_view key);
  /// Removes every key.
  void DeleteAll();
  /// Writes every value atomically: under an advisory lock on `<file>.lock`, into a temporary
  /// file of this save alone, flushed and renamed over the file. Values are kept byte for
  /// byte, invalid UTF-8 included. Returns false, with a log line, when writing failed or the
  /// file would be too large to read back (16 MiB); the previous file is then left as it was.
  bool Save();

  /// Where Save() writes, empty for an in-memory store.
  const std::filesystem::path& File() const { return file_; }

  /// Test seam: the next Save() stops after writing the temporary file, as if the process
  /// died before the rename, and reports failure.
  void InterruptNextSaveForTesting() { interruptNextSave_ = true; }

 private:
  Preferences(std::filesystem::path file, bool inMemory) : file_(std::move(file)), inMemory_(inMemory) {}
  void Load();
  bool MoveCorruptFileAside(std::string_view reason);

  std::filesystem::path file_;
  bool inMemory_;
  std::map<std::string, std::string, std::less<>> values_;
  bool interruptNextSave_ = false;
  // Set while a corrupt file could not be moved aside: Save() must not write over it.
  bool corruptFileInPlace_ = false;
};

}  // namespace engine

#pragma once
/// The file-backed game service: the matches live as files in one folder on this machine,
/// shared by every profile that plays here, so two game processes (each with its own profile)
/// play a real turn-based match against each other.
///
/// Layout of the store folder:
///   lock                      advisory lock, held around every read-modify-write
///   matches/<match id>.json   one match per file, replaced whole by an atomic rename
///   matches/.<...>.tmp        a file being written; one left by a killed process is removed
///                             under the lock by the next writer
/// A profile's player id is kept in its own small file (the player file), made at the first
/// sign-in. Every id is a 36-character GUID text that the store made itself; a file whose name,
/// ids or fields are not of the expected form is refused with a log line and never followed as
/// a path, and a torn, foreign or oversized file never crashes the reader. Changes by the other
/// process are found when the owner calls Poll() (each frame or on a timer): the folder is
/// listed and only files whose size, time or identity changed are read again.

#include "engine/services/LocalGameService.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

/// Where a file-backed client keeps its data.
struct FileGameServiceOptions {
  /// The match store, shared by every profile of this machine (for instance
  /// `<user data>/game-service`). Created when first written.
  std::filesystem::path storeFolder;
  /// This profile's player file (for instance `<user data>/<profile>/game-service-player.json`).
  std::filesystem::path playerFile;
  GameServiceAccount account;
  /// How long a request waits for the other process to release the store's lock before it
  /// fails with "the match store is busy".
  std::chrono::milliseconds lockTimeout{2000};
};

/// One device on the file-backed store. Not thread-safe; several clients and processes may
/// use one store at once.
class FileGameServiceClient final : public LocalGameServiceClient {
 public:
  explicit FileGameServiceClient(FileGameServiceOptions options);
  ~FileGameServiceClient() override;

  /// The folder the match files are kept in (for tools and tests).
  std::filesystem::path MatchesFolder() const;

 protected:
  MatchStorage& Storage() override;
  std::optional<PlayerInfo> ResolvePlayer(std::string& error) override;

 private:
  class Store;
  FileGameServiceOptions options_;
  std::unique_ptr<Store> store_;
};

}  // namespace engine

#pragma once
/// The player progression as the match state sees it: the world's block catalogue, archive
/// records read and written by the archive adapter the account is saved with, and the local
/// player's live archive from the archive controller.

#include "multiplayer/match/GameNetworkMatchData.h"

#include "engine/core/Object.h"

#include <memory>

namespace velmorra {

class Archive;
class ArchiveController;

/// One archive of a match: the live local one (read through the controller each time, so it is
/// always the archive the player has now) or one read from a peer's record.
class ProgressionMatchArchive : public MatchArchive {
 public:
  /// The live archive of the controller's world.
  explicit ProgressionMatchArchive(ArchiveController* controller);
  /// An archive read from a record.
  explicit ProgressionMatchArchive(std::shared_ptr<velmorra::Archive> archive);

  /// The archive itself; null when the controller is gone.
  velmorra::Archive* Archive() const;
  /// The archive read from a record; null for the live one.
  const std::shared_ptr<velmorra::Archive>& SharedArchive() const { return archive_; }
  JSONObjectPtr Record() const override;

 private:
  engine::Ref<ArchiveController> controller_;
  std::shared_ptr<velmorra::Archive> archive_;
};

/// The progression of a world with an archive controller.
class ArchiveMatchProgression : public MatchProgression {
 public:
  explicit ArchiveMatchProgression(ArchiveController* controller);

  bool HasBlock(std::string_view identifier) const override;
  bool IsBlockFree(std::string_view identifier) const override;
  std::shared_ptr<MatchArchive> ReadArchive(const JSONObjectPtr& record) const override;
  std::shared_ptr<MatchArchive> LocalArchive() const override { return local_; }

 private:
  engine::Ref<ArchiveController> controller_;
  std::shared_ptr<ProgressionMatchArchive> local_;
};

}  // namespace velmorra

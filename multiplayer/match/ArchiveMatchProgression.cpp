/*
 * Gives match code its view of blocks and archives, using ArchiveJSONAdapter for records and the
 * ArchiveController for everything live. An archive read from a record is owned by its wrapper,
 * while the local one is fetched from the controller on each call. Once the controller is gone,
 * block queries answer false and the live archive is null.
 */
#include "multiplayer/match/ArchiveMatchProgression.h"

#include "progression/AccountJSONAdapters.h"
#include "progression/Archive.h"
#include "progression/ArchiveController.h"
#include "progression/ItemConfig.h"

namespace velmorra {

ProgressionMatchArchive::ProgressionMatchArchive(ArchiveController* controller) : controller_(controller) {}

ProgressionMatchArchive::ProgressionMatchArchive(std::shared_ptr<velmorra::Archive> archive) : archive_(std::move(archive)) {}

velmorra::Archive* ProgressionMatchArchive::Archive() const {
  if (archive_) return archive_.get();
  ArchiveController* controller = controller_.Get();
  return controller ? &controller->Archive() : nullptr;
}

JSONObjectPtr ProgressionMatchArchive::Record() const {
  velmorra::Archive* archive = Archive();
  return archive ? ArchiveJSONAdapter().GetRepresentation(archive) : nullptr;
}

// The live wrapper is made once, so LocalArchive returns the same pointer each time and a caller
// can recognise it by comparing pointers.
ArchiveMatchProgression::ArchiveMatchProgression(ArchiveController* controller)
    : controller_(controller), local_(std::make_shared<ProgressionMatchArchive>(controller)) {}

bool ArchiveMatchProgression::HasBlock(std::string_view identifier) const {
  ArchiveController* controller = controller_.Get();
  return controller != nullptr && controller->GetBlockItem(identifier) != nullptr;
}

bool ArchiveMatchProgression::IsBlockFree(std::string_view identifier) const {
  ArchiveController* controller = controller_.Get();
  const BlockArchiveItem* item = controller ? controller->GetBlockItem(identifier) : nullptr;
  // A block the controller does not know is not free; a known one with cost 0 is.
  return item != nullptr && item->ValorCost() <= 0;
}

std::shared_ptr<MatchArchive> ArchiveMatchProgression::ReadArchive(const JSONObjectPtr& record) const {
  std::shared_ptr<velmorra::Archive> archive = ArchiveJSONAdapter().GetSharedModel(record);
  return archive ? std::make_shared<ProgressionMatchArchive>(std::move(archive)) : nullptr;
}

}  // namespace velmorra

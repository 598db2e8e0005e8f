#pragma once
/// `Notification`: the payload the notification center delivers by name; subclasses add
/// their own read-only payload.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>

namespace velmorra {

class BlockArchiveItem;

/// A named announcement made by a publisher for one publication.
class Notification {
 public:
  /// A notification of `name` published by `publisher`.
  Notification(engine::Component* publisher, std::string name);
  virtual ~Notification() = default;

  /// The component that published it (null once that component is destroyed).
  engine::Component* Publisher() const { return publisher_.Get(); }
  /// The name that routes the delivery.
  const std::string& Name() const { return name_; }

 private:
  engine::Ref<engine::Component> publisher_;
  std::string name_;
};

/// Announces that a block was just unlocked with valor; carries its catalogue item.
class ValorBlockUnlockNotification : public Notification {
 public:
  /// A notification of `name` by `controller` about the unlocked `blockItem`.
  ValorBlockUnlockNotification(engine::Component* controller, std::string name, BlockArchiveItem* blockItem);

  /// The catalogue item of the unlocked block (valid during the publication; may be null).
  BlockArchiveItem* BlockItem() const { return blockItem_; }
  /// Replaces the catalogue item.
  void SetBlockItem(BlockArchiveItem* blockItem) { blockItem_ = blockItem; }

 private:
  // Catalogue items outlive any publication, and a notification lives for one call.
  BlockArchiveItem* blockItem_ = nullptr;
};

}  // namespace velmorra

/*
 * Builds notifications: the base takes over the name string and refers to the publisher, while the
 * derived constructor forwards both and stores its item pointer without owning it.
 */
#include "foundation/Notification.h"

#include <utility>

namespace velmorra {

Notification::Notification(engine::Component* publisher, std::string name)
    : publisher_(publisher), name_(std::move(name)) {}

ValorBlockUnlockNotification::ValorBlockUnlockNotification(engine::Component* controller, std::string name,
                                                           BlockArchiveItem* blockItem)
    : Notification(controller, std::move(name)), blockItem_(blockItem) {}

}  // namespace velmorra

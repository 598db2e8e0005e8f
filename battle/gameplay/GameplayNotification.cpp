/*
 * Hands one controller to the base as publisher and to its own typed reference.
 */
#include "battle/gameplay/GameplayNotification.h"

#include "battle/gameplay/GameplayController.h"

namespace velmorra {

GameplayNotification::GameplayNotification(GameplayController* controller, std::string name)
    : Notification(controller, std::move(name)), controller_(controller) {}

}  // namespace velmorra

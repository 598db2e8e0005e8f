#pragma once
/// The announcement a battle controller publishes when it starts, so that the long-lived
/// match controller (and analytics) can bind the live match to it.

#include "foundation/Notification.h"

#include "engine/core/Object.h"

#include <string>

namespace velmorra {

class GameplayController;

/// A notification whose publisher is a battle controller, also kept as `Controller`.
class GameplayNotification : public Notification {
 public:
  /// A notification of `name` published by `controller`.
  GameplayNotification(GameplayController* controller, std::string name);

  /// The announcing controller (null once destroyed).
  GameplayController* Controller() const { return controller_.Get(); }
  /// Replaces the controller.
  void SetController(GameplayController* controller) { controller_ = controller; }

 private:
  engine::Ref<GameplayController> controller_;
};

}  // namespace velmorra

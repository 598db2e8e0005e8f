#include "app/InputController.h"

#include "engine/core/Reflection.h"

namespace velmorra {

static engine::Registration<InputController> registration("InputController");

void InputController::Reflect(engine::TypeBuilder<InputController>& type) { type.Base<engine::Component>(); }

}  // namespace velmorra

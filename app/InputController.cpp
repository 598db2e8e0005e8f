/*
 * Registers the base input facade and holds its link to the battle as an engine::Ref, which the
 * getter resolves anew on each call.
 */
#include "app/InputController.h"

#include "battle/gameplay/GameplayController.h"

#include "engine/core/Reflection.h"

namespace velmorra {

static engine::Registration<InputController> registration("InputController");

velmorra::GameplayController* InputController::GameplayController() const { return gameplayController.Get(); }

void InputController::SetGameplayController(velmorra::GameplayController* value) { gameplayController = value; }

void InputController::Reflect(engine::TypeBuilder<InputController>& type) { type.Base<engine::Component>(); }

}  // namespace velmorra

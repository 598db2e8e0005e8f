/*
 * Counts taps on a scene object and raises an event for each full series. The reflected fields
 * come from scene data, and the tap method is registered by name so a tap can reach OnClick.
 * OnClick asks the controller first, then advances the count shared by successive taps.
 */
#include "battle/abilities/TapAbilityAccelerator.h"

#include "battle/abilities/Ability.h"
#include "battle/model/Block.h"
#include "battle/model/GameplayControllerBase.h"
#include "foundation/EventUtilities.h"

#include "engine/core/FieldCodecs.h"

#include <limits>

namespace velmorra {

static engine::Registration<TapAbilityAccelerator> registration("TapAbilityAccelerator");

void TapAbilityAccelerator::Reflect(engine::TypeBuilder<TapAbilityAccelerator>& type) {
  type.Base<engine::Component>()
      .Field("gameplayController", &TapAbilityAccelerator::gameplayController)
      .Field("ability", &TapAbilityAccelerator::ability)
      .Field("traits", &TapAbilityAccelerator::traits)
      .Field("block", &TapAbilityAccelerator::block)
      .Field("numberOfTaps", &TapAbilityAccelerator::numberOfTaps)
      .Field("quantityToAccellerate", &TapAbilityAccelerator::quantityToAccellerate)
      .Method(TapMethodName, &TapAbilityAccelerator::OnClick);
}

GameplayControllerBase* TapAbilityAccelerator::GameplayController() const { return gameplayController.Get(); }

void TapAbilityAccelerator::SetGameplayController(GameplayControllerBase* value) { gameplayController = value; }

velmorra::Ability* TapAbilityAccelerator::Ability() const { return ability.Get(); }

// The type is qualified because inside this class the plain name Ability finds the getter.
void TapAbilityAccelerator::SetAbility(velmorra::Ability* value) { ability = value; }

velmorra::Block* TapAbilityAccelerator::Block() const { return block.Get(); }

void TapAbilityAccelerator::SetBlock(velmorra::Block* value) { block = value; }

void TapAbilityAccelerator::OnClick() {
  GameplayControllerBase* controller = gameplayController.Get();
  // A tap outside the pick-up leaves the count as it is, so a series can continue in a later
  // pick-up.
  if (controller == nullptr || !controller->IsPeasantPickingUp()) return;
  // With no series length the count never completes; it stops at the top instead of
  // overflowing.
  if (tapsExecuted < std::numeric_limits<int>::max()) ++tapsExecuted;
  // With numberOfTaps 3, taps one and two stop here and the third goes on.
  if (tapsExecuted != numberOfTaps) return;
  // Reset before the event, so handlers already read a count of 0.
  tapsExecuted = 0;
  EventUtilities::Notify(AbilityAccellerated, *this);
}

}  // namespace velmorra

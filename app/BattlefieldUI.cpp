/*
 * Toggles parts of the battle HUD for one turret. The root takes the turret's index from the strip
 * it is given, uses that index in two parallel lists, and flips the ability container and the
 * level-up cells found there. Both lists must therefore be ordered by turret index.
 */
#include "app/BattlefieldUI.h"

#include "battle/model/Turret.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/SceneObject.h"

namespace velmorra {

static engine::Registration<TurretResourcesUIController> resourcesRegistration("TurretResourcesUIController");
static engine::Registration<BattlefieldUIRoot> rootRegistration("BattlefieldUIRoot");
static engine::Registration<BattlefieldUIController> controllerRegistration("BattlefieldUIController");

void TurretResourcesUIController::Reflect(engine::TypeBuilder<TurretResourcesUIController>& type) {
  type.Base<engine::Component>()
      .Field("turret", &TurretResourcesUIController::turret)
      .Field("levelUpContainer", &TurretResourcesUIController::levelUpContainer);
}

void TurretResourcesUIController::SwitchTurretLevelUpUIContainer() {
  // The new state comes from the container itself, with no separate flag to keep in step. A strip
  // without a container ignores the call.
  if (engine::SceneObject* container = levelUpContainer.Get()) container->SetActive(!container->ActiveInHierarchy());
}

void BattlefieldUIRoot::Reflect(engine::TypeBuilder<BattlefieldUIRoot>& type) {
  type.Base<engine::Component>()
      .Field("turretAbilityContainers", &BattlefieldUIRoot::turretAbilityContainers)
      .Field("turretResourcesControllers", &BattlefieldUIRoot::turretResourcesControllers);
}

void BattlefieldUIRoot::SwitchTurretUIContainer(TurretResourcesUIController* controller) {
  if (controller == nullptr || controller->Turret() == nullptr) return;
  const int index = controller->Turret()->Index();
  // Both lists are checked before anything is toggled, so a call never flips one half and then
  // stops. With two containers but one strip, index 1 changes nothing.
  if (index < 0 || index >= static_cast<int>(turretAbilityContainers.size()) ||
      index >= static_cast<int>(turretResourcesControllers.size())) {
    return;
  }
  if (engine::SceneObject* container = turretAbilityContainers[static_cast<std::size_t>(index)].Get()) {
    container->SetActive(!container->ActiveInHierarchy());
  }
  // The strip is looked up by index; the one passed in only supplies the turret. An empty slot in
  // either list skips that half and still toggles the other.
  if (TurretResourcesUIController* strip = turretResourcesControllers[static_cast<std::size_t>(index)].Get()) {
    strip->SwitchTurretLevelUpUIContainer();
  }
}

void BattlefieldUIController::Reflect(engine::TypeBuilder<BattlefieldUIController>& type) {
  type.Base<engine::Component>().Field("root", &BattlefieldUIController::root);
}

}  // namespace velmorra

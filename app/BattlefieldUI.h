#pragma once
/// What the match flow uses of the battle HUD: the HUD controller's root, the root's switch
/// between a turret's ability buttons and its level-up strip, and the turret resources strip
/// that knows its turret. The battle presentation builds the HUD on these components.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <vector>

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace velmorra {

class Turret;

/// The gold, level-up and power-up strip of one turret.
class TurretResourcesUIController : public engine::Component {
 public:
  /// The turret whose cells this strip shows (set when the HUD is bound to the battlefield).
  velmorra::Turret* Turret() const { return turret.Get(); }
  void SetTurret(velmorra::Turret* value) { turret = value; }
  /// The strip's level-up cells.
  engine::SceneObject* LevelUpContainer() const { return levelUpContainer.Get(); }
  /// Shows the level-up cells when hidden and hides them when shown.
  void SwitchTurretLevelUpUIContainer();

  static void Reflect(engine::TypeBuilder<TurretResourcesUIController>& type);

 private:
  engine::Ref<velmorra::Turret> turret;
  engine::Ref<engine::SceneObject> levelUpContainer;
};

/// The root of the battle HUD: one ability container and one resources strip per turret.
class BattlefieldUIRoot : public engine::Component {
 public:
  const std::vector<engine::Ref<engine::SceneObject>>& TurretAbilityContainers() const { return turretAbilityContainers; }
  const std::vector<engine::Ref<TurretResourcesUIController>>& TurretResourcesControllers() const {
    return turretResourcesControllers;
  }
  void SetTurretAbilityContainers(std::vector<engine::Ref<engine::SceneObject>> value) { turretAbilityContainers = std::move(value); }
  void SetTurretResourcesControllers(std::vector<engine::Ref<TurretResourcesUIController>> value) {
    turretResourcesControllers = std::move(value);
  }
  /// Toggles the ability container of the strip's turret and then the strip's level-up cells;
  /// nothing when the strip has no turret or its index lies outside either list.
  void SwitchTurretUIContainer(TurretResourcesUIController* controller);

  static void Reflect(engine::TypeBuilder<BattlefieldUIRoot>& type);

 private:
  std::vector<engine::Ref<engine::SceneObject>> turretAbilityContainers;
  std::vector<engine::Ref<TurretResourcesUIController>> turretResourcesControllers;
};

/// The battle HUD's controller.
class BattlefieldUIController : public engine::Component {
 public:
  BattlefieldUIRoot* Root() const { return root.Get(); }
  void SetRoot(BattlefieldUIRoot* value) { root = value; }
  static void Reflect(engine::TypeBuilder<BattlefieldUIController>& type);

 private:
  engine::Ref<BattlefieldUIRoot> root;
};

}  // namespace velmorra

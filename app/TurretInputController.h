#pragma once
/// The input facade of one turret: the only way an intention (use an ability, level a block
/// up, use the stored power-up, switch the HUD strip) reaches it. It checks that the request
/// concerns its own turret, plays the matching sound and calls the battle model. Its input
/// coordinators start each time the turret begins gameplay.

#include "app/InputController.h"

#include <string_view>

namespace velmorra {

class Ability;
class Actor;
class Block;
class BattlefieldUIController;
class Turret;
class TurretResourcesUIController;

/// A turret's input facade.
class TurretInputController : public InputController {
 public:
  static constexpr std::string_view SwitchResourcesSoundEffectName = "Switch Resources";
  static constexpr std::string_view LevelUpSoundEffectName = "Level Up";
  static constexpr std::string_view PowerUpSoundEffectName = "Power Up";
  static constexpr std::string_view SpawnSoundEffectName = "Switch Resources";

  velmorra::Turret* Turret() const { return turret.Get(); }
  void SetTurret(velmorra::Turret* value) { turret = value; }

  /// Listens for the turret's gameplay start.
  void Setup() override;

  /// Activates `ability` of `actor` when the actor stands in this turret (its sound first).
  void UseAbility(Actor* actor, Ability* ability);
  /// Levels up `block` of this turret ("Level Up" first, whether or not it can be paid).
  void LevelUpBlock(Block* block);
  /// Uses this turret's stored power-up ("Power Up" first, also when none is stored).
  void UsePowerUp(velmorra::Turret* turret);
  /// Switches this turret's HUD strip ("Switch Resources" first).
  void SwitchResources(BattlefieldUIController* controller, TurretResourcesUIController* resourceButton);

  /// The coordinators start afresh: each gets ResetInput, then BeginInput.
  void TurretGameplayDidStart(velmorra::Turret& turret);

  /// Serialized field "turret".
  static void Reflect(engine::TypeBuilder<TurretInputController>& type);

 protected:
  void InputControllerEnabled() override;
  void OnDestroy() override;

 private:
  void PlaySound(std::string_view bankName);

  engine::Ref<velmorra::Turret> turret;
  engine::Ref<velmorra::Turret> listenedTurret;
};

/// A coordinator of a turret facade.
using TurretInputCoordinator = InputCoordinator<TurretInputController>;

}  // namespace velmorra

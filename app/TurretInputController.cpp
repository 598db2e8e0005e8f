/*
 * Filters the requests made on one turret and forwards them to the battle model. Setup moves the
 * gameplay-start subscription to the assigned turret, and that event resets the coordinators set
 * up in InputControllerEnabled. Each request method compares the turret behind its argument with
 * the assigned one and returns without sound or effect on a mismatch. Two references are kept
 * because SetTurret changes the assigned turret without moving the subscription.
 */
#include "app/TurretInputController.h"

#include "app/AbilitySounds.h"
#include "app/AudioClipWrapper.h"
#include "app/BattlefieldUI.h"
#include "app/MusicController.h"
#include "battle/abilities/Ability.h"
#include "battle/model/Actor.h"
#include "battle/model/Block.h"
#include "battle/model/ICombatZone.h"
#include "battle/model/Turret.h"

#include "engine/core/FieldCodecs.h"

namespace velmorra {

static engine::Registration<TurretInputController> registration("TurretInputController");

void TurretInputController::Reflect(engine::TypeBuilder<TurretInputController>& type) {
  type.Base<InputController>().Field("turret", &TurretInputController::turret);
}

void TurretInputController::InputControllerEnabled() { SetupInputCoordinators<TurretInputController>(this); }

void TurretInputController::Setup() {
  velmorra::Turret* current = turret.Get();
  // Dropping the old subscription first lets Setup run again, for the same turret or another,
  // without adding a second one.
  if (velmorra::Turret* previous = listenedTurret.Get()) previous->TurretGameplayStarted.Remove(this, &TurretInputController::TurretGameplayDidStart);
  listenedTurret = current;
  if (current != nullptr) current->TurretGameplayStarted.Add(this, &TurretInputController::TurretGameplayDidStart);
}

void TurretInputController::OnDestroy() {
  // The listened turret is used here, since the assigned one may have changed after the last
  // Setup.
  if (velmorra::Turret* listened = listenedTurret.Get()) listened->TurretGameplayStarted.Remove(this, &TurretInputController::TurretGameplayDidStart);
}

void TurretInputController::TurretGameplayDidStart(velmorra::Turret&) { ResetInputCoordinators<TurretInputController>(this); }

void TurretInputController::PlaySound(std::string_view bankName) {
  MusicController* music = MusicController::SharedController();
  AudioClipWrapper* wrapper = AudioClipWrapper::MainWrapper();
  // Sound is optional: callers carry on with the request when either object is absent.
  if (music == nullptr || wrapper == nullptr) return;
  music->PlayOneShotSFX(wrapper->GetAudioClip(bankName, false));
}

void TurretInputController::UseAbility(Actor* actor, Ability* ability) {
  if (actor == nullptr || ability == nullptr) return;
  ICombatZone* zone = actor->Zone();
  // The null test on the container matters when no turret is assigned, since two null pointers
  // would otherwise compare equal and let the request pass.
  if (zone == nullptr || zone->ContainerTurret() == nullptr || zone->ContainerTurret() != turret.Get()) return;
  // A missing link anywhere from the config to the sound component skips only the sound, and the
  // ability is still activated.
  if (BattlefieldAbilitiesSoundConfig* sounds = BattlefieldAbilitiesSoundConfig::SharedConfig()) {
    if (AbilitySoundConfig* entry = sounds->GetConfig(ability)) {
      if (AbilitySoundComponent* sound = entry->ElementComponent()) PlaySound(sound->SoundName());
    }
  }
  actor->ActivateAbility(ability);
}

void TurretInputController::LevelUpBlock(Block* block) {
  velmorra::Turret* own = turret.Get();
  if (block == nullptr || own == nullptr || block->ContainerTurret() != own) return;
  PlaySound(LevelUpSoundEffectName);
  own->LevelUpBlock(block);
}

void TurretInputController::UsePowerUp(velmorra::Turret* requested) {
  velmorra::Turret* own = turret.Get();
  if (requested == nullptr || requested != own) return;
  PlaySound(PowerUpSoundEffectName);
  if (own->PowerUpContext() != nullptr) own->HandleUsePowerUp();
}

void TurretInputController::SwitchResources(BattlefieldUIController* controller, TurretResourcesUIController* resourceButton) {
  velmorra::Turret* own = turret.Get();
  if (resourceButton == nullptr || own == nullptr || resourceButton->Turret() != own) return;
  PlaySound(SwitchResourcesSoundEffectName);
  // A null controller is tolerated, unlike a null button: the sound has played but no strip is
  // switched.
  if (controller != nullptr) {
    if (BattlefieldUIRoot* root = controller->Root()) root->SwitchTurretUIContainer(resourceButton);
  }
}

}  // namespace velmorra

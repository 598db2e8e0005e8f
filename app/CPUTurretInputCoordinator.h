#pragma once
/// The computer opponent: an input coordinator of the opponent turret's facade that reacts,
/// after a fixed delay of game time, to three cues of the battle model: an ability whose
/// cooldown ran out (blocks and their units), a block that became levelable, and a stored
/// power-up whose collectible is gone. Each cue becomes one timed request to the facade,
/// which checks and sounds it as for the local player. Which reactions are on and how long
/// each waits are fields of the match template.

#include "app/TurretInputController.h"

#include <memory>
#include <vector>

namespace velmorra {

class AbilityCooldownContext;
class CPUTurretInputCoordinator;
class ICombatZone;

/// One pending request.
class CPUActivationContext {
 public:
  CPUActivationContext() = default;
  CPUActivationContext(CPUTurretInputCoordinator* coordinator, float timer) : coordinator(coordinator), timer(timer) {}
  virtual ~CPUActivationContext() = default;

  CPUTurretInputCoordinator* Coordinator() const { return coordinator; }
  void SetCoordinator(CPUTurretInputCoordinator* value) { coordinator = value; }
  float TimeElapsed() const { return timeElapsed; }
  /// Stores the waited time and fires the request when it is due.
  void SetTimeElapsed(float value) {
    timeElapsed = value;
    ActivateIfNeeded();
  }
  float Timer() const { return timer; }
  void SetTimer(float value) { timer = value; }
  /// Fires when the wait is over and the targets exist; nothing in the base.
  virtual void ActivateIfNeeded() {}
  /// True while every target of the request still exists.
  virtual bool TargetsExist() const { return true; }

 protected:
  bool Due() const { return coordinator != nullptr && timeElapsed >= timer; }

 private:
  CPUTurretInputCoordinator* coordinator = nullptr;  // the owner of the queue this lives in
  float timeElapsed = 0;
  float timer = 0;
};

/// Use an ability of a block or unit.
class CPUAbilityActivationContext : public CPUActivationContext {
 public:
  CPUAbilityActivationContext(CPUTurretInputCoordinator* coordinator, velmorra::Actor* actor, velmorra::Ability* ability, float delay);
  velmorra::Actor* Actor() const { return actor.Get(); }
  velmorra::Ability* Ability() const { return ability.Get(); }
  void ActivateIfNeeded() override;
  bool TargetsExist() const override { return actor && ability; }

 private:
  engine::Ref<velmorra::Actor> actor;
  engine::Ref<velmorra::Ability> ability;
};

/// Level up a block.
class CPULevelUpActivationContext : public CPUActivationContext {
 public:
  CPULevelUpActivationContext(CPUTurretInputCoordinator* coordinator, velmorra::Block* block, float delay);
  velmorra::Block* Block() const { return block.Get(); }
  void ActivateIfNeeded() override;
  bool TargetsExist() const override { return static_cast<bool>(block); }

 private:
  engine::Ref<velmorra::Block> block;
};

/// Use the stored power-up.
class CPUPowerUpActivationContext : public CPUActivationContext {
 public:
  CPUPowerUpActivationContext(CPUTurretInputCoordinator* coordinator, velmorra::Turret* turret, float delay);
  velmorra::Turret* Turret() const { return turret.Get(); }
  void ActivateIfNeeded() override;
  bool TargetsExist() const override { return static_cast<bool>(turret); }

 private:
  engine::Ref<velmorra::Turret> turret;
};

/// The computer opponent of one turret.
class CPUTurretInputCoordinator : public TurretInputCoordinator {
 public:
  bool ManageAbilityActivation() const { return manageAbilityActivation; }
  float AbilityActivationDelay() const { return abilityActivationDelay; }
  bool ManageLevelUp() const { return manageLevelUp; }
  float LevelUpDelay() const { return levelUpDelay; }
  bool ManagePowerUp() const { return managePowerUp; }
  float PowerUpDelay() const { return powerUpDelay; }
  /// Configures the reactions (tests, tools).
  void Configure(bool abilities, float abilityDelay, bool levelUps, float levelUpDelayValue, bool powerUps, float powerUpDelayValue);
  /// The pending requests, in the order they were queued.
  const std::vector<std::shared_ptr<CPUActivationContext>>& AbilityContexts() const { return abilityContexts; }

  void BeginInput() override;
  void ResetInput() override;

  // --- cues -----------------------------------------------------------------------------------
  void ActorWasAdded(ICombatZone& zone, Actor& actor);
  void ActorWasRemoved(ICombatZone& zone, Actor& actor);
  void AbilityCooldownDidExpire(Actor& actor, AbilityCooldownContext& context);
  void BlockIsNowLevelable(Block& block);
  void ActivatedCollectibleWasDismissed(velmorra::Turret& turret);

  // --- firing (called by the contexts) --------------------------------------------------------
  void UseAbility(CPUAbilityActivationContext* context, Actor* actor, Ability* ability);
  void LevelUpBlock(CPULevelUpActivationContext* context, Block* block);
  void UsePowerUp(CPUPowerUpActivationContext* context, velmorra::Turret* turret);

  /// Serialized fields: "manageAbilityActivation", "abilityActivationDelay", "manageLevelUp",
  /// "levelUpDelay", "managePowerUp", "powerUpDelay".
  static void Reflect(engine::TypeBuilder<CPUTurretInputCoordinator>& type);

 protected:
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  void BeginListeningToTurretBlocksEvents(velmorra::Turret& turret);
  void BeginListeningToPowerUpEventsIfNeeded(velmorra::Turret& turret);
  void BeginListeningToLevelUpEventsIfNeeded(velmorra::Turret& turret);
  void BeginListeningToAbilityActivationEventsIfNeeded(velmorra::Turret& turret);
  void EndListeningToTurretBlocksEvents(velmorra::Turret& turret);
  void EndListeningToUnits();
  bool Remove(const CPUActivationContext* context);

  bool manageAbilityActivation = false;
  float abilityActivationDelay = 0;
  bool manageLevelUp = false;
  float levelUpDelay = 0;
  bool managePowerUp = false;
  float powerUpDelay = 0;
  std::vector<std::shared_ptr<CPUActivationContext>> abilityContexts;
  std::vector<engine::Ref<Actor>> listenedUnits;
};

}  // namespace velmorra

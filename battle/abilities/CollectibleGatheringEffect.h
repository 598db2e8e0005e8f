#pragma once
/// The peasant's search: while a collectible is in sight it starts the pick-up ability (once
/// per activation); while none is, it waits, and completes once it has waited `waitingTime`.

#include "battle/abilities/AbilityEffect.h"

namespace velmorra {

/// Searches a neutral zone for collectibles through its policy.
class CollectibleGatheringEffect : public AbilityEffect {
 public:
  /// Data key: present (true) once the pick-up was started.
  static constexpr const char* GatheringInProgressContextDataKey = "CollectibleGatheringInProgressContextDataKey";
  /// Data key: seconds waited without a collectible in sight.
  static constexpr const char* WaitElapsedContextDataKey = "CollectibleWaitElapsedContextDataKey";

  /// Seconds of waiting without a collectible after which the effect completes.
  float WaitingTime() const { return waitingTime; }
  /// Configures the waiting time (templates built in code).
  void SetWaitingTime(float value) { waitingTime = value; }
  /// The ability that picks a collectible up, or null.
  Ability* PickUpAbility() const { return pickUpAbility.Get(); }
  /// Configures the pick-up ability.
  void SetPickUpAbility(Ability* ability);
  /// The first pick-up effect of the pick-up ability, or null.
  AbilityEffect* PickUpEffect() const;

  /// A plain context when the owner is a combat actor.
  std::shared_ptr<AbilityEffectContext> GetContext(AbilityActivationContext& activationContext) override;
  /// The base start, then the waiting counter at 0.
  void ContextStarted(AbilityEffectContext* context, AbilityActivationContext& activationContext) override;
  /// The base frame, then a search: pick up what is in sight, or wait.
  void ContextUpdated(AbilityEffectContext* context, AbilityActivationContext& activationContext) override;

  /// Registers the serialized fields.
  static void Reflect(engine::TypeBuilder<CollectibleGatheringEffect>& type);

 private:
  Collectible* GetCollectible(CombatActor& owner);
  void BeginPickUp(AbilityEffectContext& context, CombatActor& owner);
  bool DidFinishWaiting(AbilityEffectContext& context);

  float waitingTime = 0;
  engine::Ref<Ability> pickUpAbility;
};

/// Takes one portion (pick-up rate × base delay) from its target collectible for the owner's
/// turret, then completes, also when it could take nothing.
class CollectiblePickUpEffect : public AbilityEffect {
 public:
  /// Portion per second of delay.
  float PickUpRate() const { return pickUpRate; }
  /// Configures the rate (templates built in code).
  void SetPickUpRate(float value) { pickUpRate = value; }

  /// Picks the portion up and completes.
  void Perform(AbilityEffectContext& context, AbilityActivationContext& activationContext) override;

  /// Registers the serialized fields.
  static void Reflect(engine::TypeBuilder<CollectiblePickUpEffect>& type);

 private:
  float pickUpRate = 0;
};

}  // namespace velmorra

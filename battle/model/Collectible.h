#pragma once
/// A pick-up of the neutral zones: a combat actor whose toughness is its remaining stock,
/// granted to the picking unit's turret a portion at a time.

#include "battle/model/CombatActor.h"

namespace velmorra {

/// The base collectible; its kinds grant gold, healing or a stored power-up.
class Collectible : public CombatActor {
 public:
  /// The name of the notification published when a collectible's gameplay began.
  static constexpr const char* GameplayBeganNotificationName = "CollectibleGameplayBeganNotificationName";

  /// Refills the stock, begins as every actor does, then publishes the began notification.
  void BeginGameplay() override;
  /// The actor's dismissal, unchanged.
  void Dismiss() override;
  /// Calls the visitor's collectible overload.
  void Accept(IFoundationVisitor* visitor) override;
  /// Grants `amount` seconds of picking to the turret; nothing in the base.
  virtual void GrantPowerUp(Turret* turret, float amount);
  /// Nothing; no kind uses it.
  virtual void PerformPowerUp(AbilityActivationContext* activationContext);
  /// The ability fired when a stored power-up is used; null in the base.
  virtual Ability* GetPowerUpAbility();

  /// Grants at most the remaining stock to the turret, then takes it from the stock as
  /// damage from the collectible itself (so no kill is credited).
  void HandlePickUp(Turret* turret, float amount, Context* context);

  /// Registers the type.
  static void Reflect(engine::TypeBuilder<Collectible>& type);
};

}  // namespace velmorra

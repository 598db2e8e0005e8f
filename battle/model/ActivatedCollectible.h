#pragma once
/// A collectible whose pick-ups are stored by the picking turret as a power-up, which the
/// turret's owner uses later to fire the collectible's ability.

#include "battle/model/Collectible.h"

namespace velmorra {

/// A stored power-up.
class ActivatedCollectible : public Collectible {
 public:
  /// The ability fired when the stored power-up is used.
  Ability* CollectibleAbility() const;
  /// Sets the ability.
  void SetCollectibleAbility(Ability* value);

  /// Adds `amount` to the turret's stored power-up of this collectible's kind.
  void GrantPowerUp(Turret* turret, float amount) override;
  /// The collectible ability.
  Ability* GetPowerUpAbility() override;

  /// Registers the serialized field ("collectibleAbility").
  static void Reflect(engine::TypeBuilder<ActivatedCollectible>& type);

 private:
  engine::Ref<Ability> collectibleAbility;
};

}  // namespace velmorra

#pragma once
/// A collectible that heals the picking turret's blocks and their units, or only those with
/// the required traits.

#include "battle/model/Collectible.h"

#include <vector>

namespace velmorra {

/// Healing by the second of picking.
class HealingCollectible : public Collectible {
 public:
  /// Healing granted to each admitted target per second of picking.
  float HealingPerSecond() const { return healingPerSecond; }
  /// Configures the rate (templates built in code).
  void SetHealingPerSecond(float value) { healingPerSecond = value; }
  /// The traits a target must have every one of; empty admits everyone.
  const std::vector<Trait>& RequiredTargetTraits() const { return requiredTargetTraits; }
  /// Configures the required traits.
  void SetRequiredTargetTraits(std::vector<Trait> value) { requiredTargetTraits = std::move(value); }

  /// Heals each of the turret's allied targets that has the required traits by the healing
  /// of `amount` seconds.
  void GrantPowerUp(Turret* turret, float amount) override;

  /// Registers the serialized fields ("healingPerSecond", "requiredTargetTraits").
  static void Reflect(engine::TypeBuilder<HealingCollectible>& type);

 private:
  float healingPerSecond = 0;
  std::vector<Trait> requiredTargetTraits;
};

}  // namespace velmorra

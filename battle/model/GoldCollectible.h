#pragma once
/// A collectible that pays its pick-ups to the picking turret as gold.

#include "battle/model/Collectible.h"

namespace velmorra {

/// Gold by the second of picking.
class GoldCollectible : public Collectible {
 public:
  /// Gold granted per second of picking.
  int GoldPerSecond() const { return goldPerSecond; }
  /// Configures the rate (templates built in code).
  void SetGoldPerSecond(int value) { goldPerSecond = value; }

  /// Adds the gold of `amount` seconds, rounded down, to the turret.
  void GrantPowerUp(Turret* turret, float amount) override;

  /// Registers the serialized field ("goldPerSecond").
  static void Reflect(engine::TypeBuilder<GoldCollectible>& type);

 private:
  int goldPerSecond = 0;
};

}  // namespace velmorra

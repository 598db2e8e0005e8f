#pragma once
/// A turret's stored power-up: the collectible it came from and the amount gathered so far.

#include "battle/fwd.h"

#include "engine/core/Object.h"

namespace velmorra {

/// Owned by its turret until the power-up is used.
class ActivatedCollectibleContext {
 public:
  /// The collectible whose power-up ability is fired when the power-up is used.
  velmorra::Collectible* Collectible() const { return collectible.Get(); }
  /// Sets the collectible.
  void SetCollectible(velmorra::Collectible* value);
  /// The amount gathered so far; 0 at creation.
  float TotalAmount() const { return totalAmount; }
  /// Sets the amount.
  void SetTotalAmount(float value) { totalAmount = value; }

 private:
  engine::Ref<velmorra::Collectible> collectible;
  float totalAmount = 0;
};

}  // namespace velmorra

#pragma once
/// The running amount of one kill reward computation, handed to the killer's
/// WillGainGoldReward handlers (the gold reward modifiers), which may change it.

namespace velmorra {

/// Plain object; a new one is made for every reward computation.
class CombatGoldContext {
 public:
  /// The gold amount so far, before the turret level factor.
  int Amount() const { return amount; }
  /// Sets the amount.
  void SetAmount(int value) { amount = value; }

 private:
  int amount = 0;
};

}  // namespace velmorra

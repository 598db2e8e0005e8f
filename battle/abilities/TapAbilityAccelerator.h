#pragma once
/// A tappable object of the battle scene that lets the player speed up the peasants' pick-up:
/// every completed series of taps, counted only while the local peasant is picking up, is
/// announced so that the local player's input can bring the pick-up effect forward.

#include "battle/abilities/AbilityEffect.h"
#include "foundation/Event.h"

#include <vector>

namespace velmorra {

/// Counts taps in series of `numberOfTaps` and raises AbilityAccellerated per full series.
class TapAbilityAccelerator : public engine::Component {
 public:
  /// The method name under which a completed tap on the object's collider is delivered.
  static constexpr const char* TapMethodName = "OnClick";

  /// The battle controller asked whether the local peasant is picking up, or null.
  GameplayControllerBase* GameplayController() const;
  /// Configures the controller (scenes built in code).
  void SetGameplayController(GameplayControllerBase* value);
  /// The ability whose running activation a series speeds up, or null.
  velmorra::Ability* Ability() const;
  /// Configures the ability.
  void SetAbility(velmorra::Ability* value);
  /// Selects the running effect of that activation to speed up.
  const std::vector<AbilityEffect::Trait>& Traits() const { return traits; }
  /// Configures the traits.
  void SetTraits(std::vector<AbilityEffect::Trait> value) { traits = std::move(value); }
  /// The block (by object name) whose actors' activations are meant, or null.
  velmorra::Block* Block() const;
  /// Configures the block.
  void SetBlock(velmorra::Block* value);
  /// Taps per series; 0 or less never completes a series.
  int NumberOfTaps() const { return numberOfTaps; }
  /// Configures the taps per series.
  void SetNumberOfTaps(int value) { numberOfTaps = value; }
  /// Seconds added to the chosen effect's elapsed delay per completed series.
  float QuantityToAccellerate() const { return quantityToAccellerate; }
  /// Configures the seconds per series.
  void SetQuantityToAccellerate(float value) { quantityToAccellerate = value; }
  /// Taps counted in the current series.
  int TapsExecuted() const { return tapsExecuted; }

  /// One completed tap: counted only while the local peasant picks up; the last tap of a
  /// series restarts the count and raises AbilityAccellerated.
  void OnClick();

  /// (accelerator) a series of taps was completed.
  Event<TapAbilityAccelerator&> AbilityAccellerated;

  /// Registers the serialized fields and the tap method.
  static void Reflect(engine::TypeBuilder<TapAbilityAccelerator>& type);

 private:
  engine::Ref<GameplayControllerBase> gameplayController;
  engine::Ref<velmorra::Ability> ability;
  std::vector<AbilityEffect::Trait> traits;
  engine::Ref<velmorra::Block> block;
  int numberOfTaps = 0;
  float quantityToAccellerate = 0;
  int tapsExecuted = 0;
};

}  // namespace velmorra

#pragma once
/// Handlers run when an actor's abilities begin gameplay (after the actor's ability begin
/// delay): the base does nothing; the cooldown-on-begin handler starts the first cooldown.

#include "engine/core/Component.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace velmorra {

class Ability;
class Actor;

/// Base of the begin-gameplay handlers; does nothing.
class AbilityBeginGameplayHandler : public engine::Component {
 public:
  /// The ability's owner began the gameplay of its abilities.
  virtual void AbilityBeganGameplay(Ability* ability, Actor* actor);

  /// Registers the type.
  static void Reflect(engine::TypeBuilder<AbilityBeginGameplayHandler>& type);
};

/// Starts the ability's first cooldown when its owner's abilities begin gameplay.
class AbilityCooldownOnBeginHandler : public AbilityBeginGameplayHandler {
 public:
  /// Calls HandleGameplayBeginning.
  void AbilityBeganGameplay(Ability* ability, Actor* actor) override;

  /// Registers the type.
  static void Reflect(engine::TypeBuilder<AbilityCooldownOnBeginHandler>& type);

 protected:
  /// Starts the cooldown when both are present.
  void HandleGameplayBeginning(Ability* ability, Actor* actor);
};

}  // namespace velmorra

#pragma once
/// Handlers run when an activation completes (or, set as an ability's cancelation handler,
/// when it is cancelled): repeat the ability, chain into another one, or dismiss the owner.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace velmorra {

class Ability;
class AbilityActivationContext;
class Actor;

/// Base of the completion handlers; does nothing.
class AbilityCompletionHandler : public engine::Component {
 public:
  /// An activation of the ability completed (or was cancelled).
  virtual void AbilityDidComplete(AbilityActivationContext* context);

  /// Registers the type.
  static void Reflect(engine::TypeBuilder<AbilityCompletionHandler>& type);
};

/// Starts the ability's cooldown again, so that it cycles cooldown → activation → cooldown.
class AbilityRepetitionHandler : public AbilityCompletionHandler {
 public:
  /// Calls ActivateAbility with the context's ability and owner.
  void AbilityDidComplete(AbilityActivationContext* context) override;

  /// Registers the type.
  static void Reflect(engine::TypeBuilder<AbilityRepetitionHandler>& type);

 protected:
  /// Starts a cooldown (it activates nothing by itself) when both are present.
  void ActivateAbility(Ability* ability, Actor* owner);
};

/// Starts the cooldown of another ability of the same owner.
class AbilityChainHandler : public AbilityCompletionHandler {
 public:
  /// Calls HandleAbilityCompletion.
  void AbilityDidComplete(AbilityActivationContext* context) override;

  /// The ability whose cooldown starts, or null.
  Ability* ChainedAbility() const { return chainedAbility.Get(); }
  /// Configures the chained ability (templates built in code).
  void SetChainedAbility(Ability* ability);

  /// Registers the serialized fields.
  static void Reflect(engine::TypeBuilder<AbilityChainHandler>& type);

 protected:
  /// Starts the chained ability's cooldown on the owner when both are present.
  void HandleAbilityCompletion(AbilityActivationContext* context);

 private:
  engine::Ref<Ability> chainedAbility;
};

/// Dismisses the activation's owner.
class AbilityActorDismissHandler : public AbilityCompletionHandler {
 public:
  /// Calls HandleAbilityCompletion.
  void AbilityDidComplete(AbilityActivationContext* context) override;

  /// Registers the type.
  static void Reflect(engine::TypeBuilder<AbilityActorDismissHandler>& type);

 protected:
  /// Dismisses the owner when it is present.
  void HandleAbilityCompletion(AbilityActivationContext* context);
};

}  // namespace velmorra

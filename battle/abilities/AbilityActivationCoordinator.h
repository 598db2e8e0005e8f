#pragma once
/// The battle's single holder of running activations: it creates them, starts them, advances
/// every one of them once per frame (before the actors update) and forgets them when they
/// complete, are cancelled or are found no longer legal.

#include "engine/core/Component.h"

#include <memory>
#include <vector>

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace velmorra {

class Ability;
class AbilityActivationContext;
class Actor;

/// One per battle; handed down to every actor when gameplay begins.
class AbilityActivationCoordinator : public engine::Component {
 public:
  /// Every running activation of every actor, in the order they were added.
  const std::vector<std::shared_ptr<AbilityActivationContext>>& AbilityActivationContexts() const { return contexts_; }

  /// One frame: updates every running activation over a copy of the set; the first one found
  /// not legal is dropped silently and ends the frame's run.
  void UpdateAbilityActivationContexts();
  /// A new activation of `ability` by `owner` with one context per top-level effect, or null
  /// when the ability has no effects or one of them cannot run now.
  std::shared_ptr<AbilityActivationContext> CreateActivationContext(Actor* owner, Ability* ability);
  /// Registers a legal activation and starts its effects; null and illegal ones are ignored.
  void AddAbilityActivationContext(const std::shared_ptr<AbilityActivationContext>& context);
  /// Creates, adds and returns an activation (null when none could be created).
  std::shared_ptr<AbilityActivationContext> AddAbilityActivationContext(Actor* owner, Ability* ability);
  /// Forgets a held activation, without any event.
  void RemoveAbilityActivationContext(AbilityActivationContext* context);
  /// Drops the activation when it is null or not legal and answers whether it did.
  bool WasAbilityActivationContextRemoved(const std::shared_ptr<AbilityActivationContext>& context);
  /// The owner's running activations (empty for a null owner).
  std::vector<std::shared_ptr<AbilityActivationContext>> GetAbilityActivationContexts(const Actor* owner) const;
  /// The first running activation of `ability` by `actor`, or null.
  std::shared_ptr<AbilityActivationContext> GetActiveContext(const Actor* actor, const Ability* ability) const;
  /// As GetActiveContext, null at once for a missing owner or ability.
  std::shared_ptr<AbilityActivationContext> GetAbilityActivationContext(const Actor* owner, const Ability* ability) const;
  /// Cancels the owner's running activations whose ability priority is strictly below `priority`.
  void CancelAbilityActivationContexts(Actor* owner, int priority);
  /// Cancels the owner's running activations whose ability uses a trait the owner disabled.
  void CancelAbilityActivationContextsIfDisabled(Actor* owner);

  /// Registers the type; it updates before the actors.
  static void Reflect(engine::TypeBuilder<AbilityActivationCoordinator>& type);

 protected:
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  void AbilityActivationDidComplete(AbilityActivationContext& context);
  void AbilityActivationDidCancel(AbilityActivationContext& context);
  bool IsHeld(const AbilityActivationContext* context) const;

  std::vector<std::shared_ptr<AbilityActivationContext>> contexts_;
};

}  // namespace velmorra

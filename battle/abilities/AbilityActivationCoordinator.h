#pragma once
/// The battle's single holder of running activations: it creates them, starts them, advances
/// every one of them once per frame (before the actors update) and forgets them when they
/// complete, are cancelled or are found no longer legal.
///
/// The running activations are kept in registration order and filed by owner, so that adding,
/// removing, cancelling and asking about one actor's activations cost what that actor runs,
/// never what the whole battle runs. Cancellations and queries answer in registration order.

#include "engine/core/Component.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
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
  /// Every running activation of every actor, in the order they were added (a copy).
  std::vector<std::shared_ptr<AbilityActivationContext>> AbilityActivationContexts() const;
  /// How many activations are running.
  std::size_t AbilityActivationContextCount() const { return live_; }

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
  bool WasAbilityActivationContextRemoved(AbilityActivationContext* context);
  /// The owner's running activations (empty for a null owner).
  std::vector<std::shared_ptr<AbilityActivationContext>> GetAbilityActivationContexts(const Actor* owner) const;
  /// The first running activation of `ability` by `actor`, or null.
  std::shared_ptr<AbilityActivationContext> GetActiveContext(const Actor* actor, const Ability* ability) const;
  /// As GetActiveContext, null at once for a missing owner or ability.
  std::shared_ptr<AbilityActivationContext> GetAbilityActivationContext(const Actor* owner, const Ability* ability) const;
  /// True when a running activation of `owner` has an ability of priority strictly above `priority`.
  bool HasActivationAbovePriority(const Actor* owner, int priority) const;
  /// Cancels the owner's running activations whose ability priority is strictly below `priority`.
  void CancelAbilityActivationContexts(Actor* owner, int priority);
  /// Cancels the owner's running activations whose ability uses a trait the owner disabled.
  void CancelAbilityActivationContextsIfDisabled(Actor* owner);

  /// Registers the type; it updates before the actors.
  static void Reflect(engine::TypeBuilder<AbilityActivationCoordinator>& type);

  AbilityActivationCoordinator() = default;
  /// Lets go of the activations it still holds.
  ~AbilityActivationCoordinator() override;

 protected:
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  void Release();
  void AbilityActivationDidComplete(AbilityActivationContext& context);
  void AbilityActivationDidCancel(AbilityActivationContext& context);
  bool IsHeld(const AbilityActivationContext* context) const;
  // The owner's running activations in registration order, or null.
  const std::vector<AbilityActivationContext*>* OwnerContexts(const Actor* owner) const;
  // The owner's running activations in registration order, held for a pass that may change them.
  std::vector<std::shared_ptr<AbilityActivationContext>> OwnerSnapshot(const Actor* owner) const;
  void Compact();

  // Registration order; a removed activation leaves an empty slot until the list is compacted.
  std::vector<std::shared_ptr<AbilityActivationContext>> slots_;
  std::size_t live_ = 0;
  // The running activations of each owner (by instance id), in registration order.
  std::unordered_map<std::uint64_t, std::vector<AbilityActivationContext*>> byOwner_;
  std::uint64_t nextSequence_ = 1;
  // The update pass's copy of the list (plain pointers, no shares taken), kept to reuse its
  // storage. While a pass runs (passDepth_ > 0), an activation removed from the list is held
  // in letGo_ until the outermost pass ends, so every entry of a copy stays valid to its turn.
  std::vector<AbilityActivationContext*> pass_;
  int passDepth_ = 0;
  std::vector<std::shared_ptr<AbilityActivationContext>> letGo_;
};

}  // namespace velmorra

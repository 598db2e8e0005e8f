#pragma once
/// Objects that complete an effect from outside its frame updates: when an actor is dismissed,
/// or when an activation of another actor finishes.
///
/// Each is kept alive by the subscription it makes (the listened-to event holds it), and it
/// holds its activation, so that an activation cancelled meanwhile still completes.

#include "battle/fwd.h"
#include "engine/core/Object.h"

#include <memory>

namespace velmorra {

/// Completes `Effect` in its activation when `Actor` is dismissed. Create with std::make_shared.
class ActorOutOfCombatEffectCompletion : public std::enable_shared_from_this<ActorOutOfCombatEffectCompletion> {
 public:

  /// The activation the effect runs in.
  const std::shared_ptr<AbilityActivationContext>& GetAbilityActivationContext() const { return activationContext_; }
  /// Sets the activation the effect runs in.
  void SetAbilityActivationContext(std::shared_ptr<AbilityActivationContext> context);
  /// The effect to complete.
  AbilityEffect* Effect() const { return effect_.Get(); }
  /// Sets the effect to complete.
  void SetEffect(AbilityEffect* effect);
  /// The watched actor.
  CombatActor* Actor() const { return actor_.Get(); }
  /// Stops watching the previous actor and watches the new one's dismissal.
  void SetActor(CombatActor* actor);

 private:
  void ActorDismissed(velmorra::Actor& actor);

  std::shared_ptr<AbilityActivationContext> activationContext_;
  engine::Ref<AbilityEffect> effect_;
  engine::Ref<CombatActor> actor_;
};

/// Completes `Effect` in an activation of the linked activation's owner when that owner
/// finishes one. Create with std::make_shared.
class LinkedEffectCompletion : public std::enable_shared_from_this<LinkedEffectCompletion> {
 public:

  /// The effect to complete.
  AbilityEffect* Effect() const { return effect_.Get(); }
  /// Sets the effect to complete.
  void SetEffect(AbilityEffect* effect);
  /// The linked activation.
  const std::shared_ptr<AbilityActivationContext>& LinkedAbilityActivationContext() const { return linked_; }
  /// Stops listening to the previous linked owner and listens to the new one's finished
  /// activations.
  void SetLinkedAbilityActivationContext(std::shared_ptr<AbilityActivationContext> context);

 private:
  void OwnerAbilityFinished(velmorra::Actor& owner, AbilityActivationContext& finished);

  engine::Ref<AbilityEffect> effect_;
  std::shared_ptr<AbilityActivationContext> linked_;
  engine::Ref<velmorra::Actor> listenedOwner_;
};

}  // namespace velmorra

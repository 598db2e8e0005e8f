/*
 * Holds two listeners that tie effect completion to actor events: one subscribes to an actor's
 * Dismissed, the other to AbilityFinished on the owner of a linked activation. Each uses its own
 * address as the subscription handle and drops the old subscription before adding a new one. When
 * a shared pointer owns the listener, the handler holds another, so subscribing keeps it alive.
 */
#include "battle/abilities/ActorOutOfCombatEffectCompletion.h"

#include "battle/abilities/AbilityActivationContext.h"
#include "battle/abilities/AbilityEffect.h"
#include "battle/model/CombatActor.h"

namespace velmorra {

void ActorOutOfCombatEffectCompletion::SetAbilityActivationContext(std::shared_ptr<AbilityActivationContext> context) {
  activationContext_ = std::move(context);
}

void ActorOutOfCombatEffectCompletion::SetEffect(AbilityEffect* effect) { effect_ = effect; }

void ActorOutOfCombatEffectCompletion::SetActor(CombatActor* actor) {
  // The subscription owns this object: keep it while the old one is dropped.
  std::shared_ptr<ActorOutOfCombatEffectCompletion> self = weak_from_this().lock();
  if (CombatActor* previous = actor_.Get()) previous->Dismissed.RemoveAll(this);
  actor_ = actor;
  // Passing null just stops the listening.
  if (actor == nullptr) return;
  if (self != nullptr) {
    actor->Dismissed.AddFunction(this, [self](velmorra::Actor& dismissed) { self->ActorDismissed(dismissed); });
  } else {
    // Without a shared owner the handler has only a raw pointer, so this object must outlive the
    // subscription.
    actor->Dismissed.AddFunction(this, [this](velmorra::Actor& dismissed) { ActorDismissed(dismissed); });
  }
}

// The activation and effect are read when the event fires, so they may be set after the actor; if
// either is missing, the dismissal is ignored.
void ActorOutOfCombatEffectCompletion::ActorDismissed(velmorra::Actor&) {
  // It keeps listening: a second dismissal finds the effect completed and does nothing.
  if (activationContext_ != nullptr && effect_) activationContext_->SetEffectCompleted(effect_.Get());
}

void LinkedEffectCompletion::SetEffect(AbilityEffect* effect) { effect_ = effect; }

void LinkedEffectCompletion::SetLinkedAbilityActivationContext(std::shared_ptr<AbilityActivationContext> context) {
  // Keeps this object alive while RemoveAll drops a handler that may hold its last reference.
  std::shared_ptr<LinkedEffectCompletion> self = weak_from_this().lock();
  if (velmorra::Actor* previous = listenedOwner_.Get()) previous->AbilityFinished.RemoveAll(this);
  listenedOwner_ = nullptr;
  linked_ = std::move(context);
  // The owner is read once, so giving the linked activation another owner later does not move the
  // subscription.
  velmorra::Actor* owner = linked_ != nullptr ? linked_->Owner() : nullptr;
  if (owner == nullptr) return;
  listenedOwner_ = owner;
  if (self != nullptr) {
    owner->AbilityFinished.AddFunction(
        this, [self](velmorra::Actor& o, AbilityActivationContext& finished) { self->OwnerAbilityFinished(o, finished); });
  } else {
    owner->AbilityFinished.AddFunction(
        this, [this](velmorra::Actor& o, AbilityActivationContext& finished) { OwnerAbilityFinished(o, finished); });
  }
}

void LinkedEffectCompletion::OwnerAbilityFinished(velmorra::Actor&, AbilityActivationContext& finished) {
  if (effect_) finished.SetEffectCompleted(effect_.Get());
}

}  // namespace velmorra

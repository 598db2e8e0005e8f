#include "battle/abilities/AbilityActivationCoordinator.h"

#include "battle/abilities/Ability.h"
#include "battle/abilities/AbilityActivationContext.h"
#include "battle/abilities/AbilityEffect.h"
#include "battle/abilities/AbilityEffectContext.h"
#include "battle/model/Actor.h"
#include "engine/core/Reflection.h"

#include <algorithm>

namespace velmorra {

static engine::Registration<AbilityActivationCoordinator> registration("AbilityActivationCoordinator");

void AbilityActivationCoordinator::Reflect(engine::TypeBuilder<AbilityActivationCoordinator>& type) {
  // Every running activation first updates in the frame after it started, and before the
  // actors whose cooldowns and modifiers react to it.
  type.ExecutionOrder(-100);
}

void AbilityActivationCoordinator::OnUpdate() { UpdateAbilityActivationContexts(); }

AbilityActivationCoordinator::~AbilityActivationCoordinator() { Release(); }

void AbilityActivationCoordinator::OnDestroy() { Release(); }

void AbilityActivationCoordinator::Release() {
  for (const std::shared_ptr<AbilityActivationContext>& context : slots_) {
    if (context == nullptr) continue;
    context->DidComplete.Remove(this, &AbilityActivationCoordinator::AbilityActivationDidComplete);
    context->DidCancel.Remove(this, &AbilityActivationCoordinator::AbilityActivationDidCancel);
    context->holding_ = {};
  }
  if (passDepth_ > 0) {
    for (std::shared_ptr<AbilityActivationContext>& context : slots_) {
      if (context != nullptr) letGo_.push_back(std::move(context));
    }
  }
  slots_.clear();
  byOwner_.clear();
  live_ = 0;
}

std::vector<std::shared_ptr<AbilityActivationContext>> AbilityActivationCoordinator::AbilityActivationContexts() const {
  std::vector<std::shared_ptr<AbilityActivationContext>> running;
  running.reserve(live_);
  for (const std::shared_ptr<AbilityActivationContext>& context : slots_) {
    if (context != nullptr) running.push_back(context);
  }
  return running;
}

void AbilityActivationCoordinator::UpdateAbilityActivationContexts() {
  // The pass runs over a copy: activations added by the updates wait for the next frame, and
  // one removed by them is still updated when its turn comes and it is still legal (it is held
  // until the pass ends). The copy's storage is reused from frame to frame (a nested pass gets
  // a fresh one).
  std::vector<AbilityActivationContext*> pass;
  pass.swap(pass_);
  pass.clear();
  pass.reserve(live_);
  for (const std::shared_ptr<AbilityActivationContext>& context : slots_) {
    if (context != nullptr) pass.push_back(context.get());
  }
  ++passDepth_;
  // A large battle's activations lie far apart in memory: each is asked for a few turns ahead
  // (its own lines, then the list of its running effects), so that its turn finds it read.
  constexpr std::size_t kAhead = 8;
  const std::size_t count = pass.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (i + kAhead < count) __builtin_prefetch(pass[i + kAhead]);
    if (i + kAhead / 2 < count) pass[i + kAhead / 2]->PrefetchRunningEffects();
    AbilityActivationContext* context = pass[i];
    // The run stops at the first void activation; the others wait for the next frame.
    if (WasAbilityActivationContextRemoved(context)) break;
    context->Update();
  }
  pass.clear();
  pass_.swap(pass);
  if (--passDepth_ == 0 && !letGo_.empty()) {
    // Let go outside the list: an activation's teardown may reach this coordinator again.
    std::vector<std::shared_ptr<AbilityActivationContext>> letGo;
    letGo.swap(letGo_);
  }
}

std::shared_ptr<AbilityActivationContext> AbilityActivationCoordinator::CreateActivationContext(Actor* owner,
                                                                                               Ability* ability) {
  if (owner == nullptr || ability == nullptr || ability->Effects().empty()) return nullptr;
  std::shared_ptr<AbilityActivationContext> context = ability->CreateActivationContext();
  if (context == nullptr) return nullptr;
  context->SetAbility(ability);
  context->SetOwner(owner);
  const std::vector<engine::Ref<AbilityEffect>> effects = ability->Effects();
  for (const engine::Ref<AbilityEffect>& entry : effects) {
    AbilityEffect* effect = entry.Get();
    if (effect == nullptr) return nullptr;
    std::shared_ptr<AbilityEffectContext> effectContext = effect->GetContext(*context);
    if (effectContext == nullptr) return nullptr;
    context->SetEffectContext(effect, std::move(effectContext));
  }
  return context;
}

void AbilityActivationCoordinator::AddAbilityActivationContext(const std::shared_ptr<AbilityActivationContext>& context) {
  if (context == nullptr || !context->IsLegal()) return;
  // An activation runs in one battle at a time, and once in it.
  if (context->holding_.coordinator != nullptr) return;
  const std::uint64_t ownerId = context->Owner()->InstanceId();
  context->holding_ = {this, slots_.size(), nextSequence_++, ownerId};
  slots_.push_back(context);
  ++live_;
  byOwner_[ownerId].push_back(context.get());
  context->DidComplete.Add(this, &AbilityActivationCoordinator::AbilityActivationDidComplete);
  context->DidCancel.Add(this, &AbilityActivationCoordinator::AbilityActivationDidCancel);
  context->Start();
}

std::shared_ptr<AbilityActivationContext> AbilityActivationCoordinator::AddAbilityActivationContext(Actor* owner,
                                                                                                   Ability* ability) {
  std::shared_ptr<AbilityActivationContext> context = CreateActivationContext(owner, ability);
  AddAbilityActivationContext(context);
  return context;
}

void AbilityActivationCoordinator::AbilityActivationDidComplete(AbilityActivationContext& context) {
  std::shared_ptr<AbilityActivationContext> keepAlive = context.weak_from_this().lock();
  if (Actor* owner = context.Owner()) owner->AbilityActivationFinished(context);
  RemoveAbilityActivationContext(&context);
}

void AbilityActivationCoordinator::AbilityActivationDidCancel(AbilityActivationContext& context) {
  std::shared_ptr<AbilityActivationContext> keepAlive = context.weak_from_this().lock();
  if (Actor* owner = context.Owner()) owner->AbilityActivationCanceled(context);
  RemoveAbilityActivationContext(&context);
}

void AbilityActivationCoordinator::RemoveAbilityActivationContext(AbilityActivationContext* context) {
  if (!IsHeld(context)) return;
  const AbilityActivationContext::Holding holding = context->holding_;
  // Held here until the handlers are off: the slot may have been its last owner.
  std::shared_ptr<AbilityActivationContext> removed = std::move(slots_[holding.slot]);
  context->holding_ = {};
  --live_;
  if (auto found = byOwner_.find(holding.ownerId); found != byOwner_.end()) {
    // The owner's list is in registration order: the activation is found by its number.
    std::vector<AbilityActivationContext*>& owned = found->second;
    auto it = std::ranges::lower_bound(owned, holding.sequence, {},
                                       [](const AbilityActivationContext* c) { return c->holding_.sequence; });
    if (it != owned.end() && *it == context) {
      owned.erase(it);
    } else {
      std::erase(owned, context);
    }
    if (owned.empty()) byOwner_.erase(found);
  }
  removed->DidComplete.Remove(this, &AbilityActivationCoordinator::AbilityActivationDidComplete);
  removed->DidCancel.Remove(this, &AbilityActivationCoordinator::AbilityActivationDidCancel);
  if (passDepth_ > 0) letGo_.push_back(std::move(removed));
  Compact();
}

void AbilityActivationCoordinator::Compact() {
  // Empty slots are dropped once they outnumber the running activations, so a frame's pass
  // and the list's memory stay in proportion to what runs.
  if (slots_.size() < 64 || live_ * 2 >= slots_.size()) return;
  std::size_t next = 0;
  for (std::shared_ptr<AbilityActivationContext>& context : slots_) {
    if (context == nullptr) continue;
    context->holding_.slot = next;
    slots_[next++] = std::move(context);
  }
  slots_.resize(next);
}

bool AbilityActivationCoordinator::WasAbilityActivationContextRemoved(AbilityActivationContext* context) {
  if (context != nullptr && context->IsLegal()) return false;
  RemoveAbilityActivationContext(context);
  return true;
}

const std::vector<AbilityActivationContext*>* AbilityActivationCoordinator::OwnerContexts(const Actor* owner) const {
  if (owner == nullptr) return nullptr;
  auto found = byOwner_.find(owner->InstanceId());
  return found != byOwner_.end() ? &found->second : nullptr;
}

std::vector<std::shared_ptr<AbilityActivationContext>> AbilityActivationCoordinator::OwnerSnapshot(const Actor* owner) const {
  std::vector<std::shared_ptr<AbilityActivationContext>> found;
  const std::vector<AbilityActivationContext*>* owned = OwnerContexts(owner);
  if (owned == nullptr) return found;
  found.reserve(owned->size());
  for (AbilityActivationContext* context : *owned) found.push_back(slots_[context->holding_.slot]);
  return found;
}

std::vector<std::shared_ptr<AbilityActivationContext>> AbilityActivationCoordinator::GetAbilityActivationContexts(
    const Actor* owner) const {
  return OwnerSnapshot(owner);
}

std::shared_ptr<AbilityActivationContext> AbilityActivationCoordinator::GetActiveContext(const Actor* actor,
                                                                                        const Ability* ability) const {
  const std::vector<AbilityActivationContext*>* owned = OwnerContexts(actor);
  if (owned == nullptr) return nullptr;
  for (AbilityActivationContext* context : *owned) {
    if (context->GetAbility() == ability) return slots_[context->holding_.slot];
  }
  return nullptr;
}

std::shared_ptr<AbilityActivationContext> AbilityActivationCoordinator::GetAbilityActivationContext(
    const Actor* owner, const Ability* ability) const {
  if (owner == nullptr || ability == nullptr) return nullptr;
  return GetActiveContext(owner, ability);
}

bool AbilityActivationCoordinator::IsHeld(const AbilityActivationContext* context) const {
  return context != nullptr && context->holding_.coordinator == this;
}

bool AbilityActivationCoordinator::HasActivationAbovePriority(const Actor* owner, int priority) const {
  const std::vector<AbilityActivationContext*>* owned = OwnerContexts(owner);
  if (owned == nullptr) return false;
  return std::ranges::any_of(*owned, [priority](const AbilityActivationContext* context) {
    const Ability* ability = context->GetAbility();
    return ability != nullptr && ability->Priority() > priority;
  });
}

void AbilityActivationCoordinator::CancelAbilityActivationContexts(Actor* owner, int priority) {
  if (owner == nullptr) return;
  const std::vector<AbilityActivationContext*>* owned = OwnerContexts(owner);
  // Nothing of the owner's runs below that priority: no pass (and no copy) at all.
  if (owned == nullptr || std::ranges::none_of(*owned, [priority](const AbilityActivationContext* context) {
        const Ability* ability = context->GetAbility();
        return ability != nullptr && ability->Priority() < priority;
      })) {
    return;
  }
  const std::vector<std::shared_ptr<AbilityActivationContext>> snapshot = OwnerSnapshot(owner);
  for (const std::shared_ptr<AbilityActivationContext>& context : snapshot) {
    // An activation already cancelled by an earlier cancellation of this pass is not
    // cancelled (and its cancelation handler not run) a second time.
    if (!IsHeld(context.get()) || context->Owner() != owner) continue;
    const Ability* ability = context->GetAbility();
    if (ability != nullptr && ability->Priority() < priority) context->Cancel();
  }
}

void AbilityActivationCoordinator::CancelAbilityActivationContextsIfDisabled(Actor* owner) {
  if (owner == nullptr) return;
  const std::vector<std::shared_ptr<AbilityActivationContext>> snapshot = OwnerSnapshot(owner);
  for (const std::shared_ptr<AbilityActivationContext>& context : snapshot) {
    if (!IsHeld(context.get()) || context->Owner() != owner) continue;
    if (owner->IsAnyTraitDisabled(context->GetAbility())) context->Cancel();
  }
}

}  // namespace velmorra

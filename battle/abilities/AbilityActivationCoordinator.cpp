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

void AbilityActivationCoordinator::OnDestroy() {
  for (const std::shared_ptr<AbilityActivationContext>& context : contexts_) {
    context->DidComplete.Remove(this, &AbilityActivationCoordinator::AbilityActivationDidComplete);
    context->DidCancel.Remove(this, &AbilityActivationCoordinator::AbilityActivationDidCancel);
  }
  contexts_.clear();
}

void AbilityActivationCoordinator::UpdateAbilityActivationContexts() {
  const std::vector<std::shared_ptr<AbilityActivationContext>> snapshot = contexts_;
  for (const std::shared_ptr<AbilityActivationContext>& context : snapshot) {
    // The run stops at the first void activation; the others wait for the next frame.
    if (WasAbilityActivationContextRemoved(context)) break;
    context->Update();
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
  if (std::ranges::find(contexts_, context) != contexts_.end()) return;
  contexts_.push_back(context);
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
  auto it = std::ranges::find_if(contexts_, [context](const auto& held) { return held.get() == context; });
  if (it == contexts_.end()) return;
  std::shared_ptr<AbilityActivationContext> removed = *it;
  contexts_.erase(it);
  removed->DidComplete.Remove(this, &AbilityActivationCoordinator::AbilityActivationDidComplete);
  removed->DidCancel.Remove(this, &AbilityActivationCoordinator::AbilityActivationDidCancel);
}

bool AbilityActivationCoordinator::WasAbilityActivationContextRemoved(
    const std::shared_ptr<AbilityActivationContext>& context) {
  if (context != nullptr && context->IsLegal()) return false;
  RemoveAbilityActivationContext(context.get());
  return true;
}

std::vector<std::shared_ptr<AbilityActivationContext>> AbilityActivationCoordinator::GetAbilityActivationContexts(
    const Actor* owner) const {
  std::vector<std::shared_ptr<AbilityActivationContext>> found;
  if (owner == nullptr) return found;
  for (const std::shared_ptr<AbilityActivationContext>& context : contexts_) {
    if (context->Owner() == owner) found.push_back(context);
  }
  return found;
}

std::shared_ptr<AbilityActivationContext> AbilityActivationCoordinator::GetActiveContext(const Actor* actor,
                                                                                        const Ability* ability) const {
  for (const std::shared_ptr<AbilityActivationContext>& context : contexts_) {
    if (context->Owner() == actor && context->GetAbility() == ability) return context;
  }
  return nullptr;
}

std::shared_ptr<AbilityActivationContext> AbilityActivationCoordinator::GetAbilityActivationContext(
    const Actor* owner, const Ability* ability) const {
  if (owner == nullptr || ability == nullptr) return nullptr;
  return GetActiveContext(owner, ability);
}

bool AbilityActivationCoordinator::IsHeld(const AbilityActivationContext* context) const {
  return std::ranges::any_of(contexts_, [context](const auto& held) { return held.get() == context; });
}

void AbilityActivationCoordinator::CancelAbilityActivationContexts(Actor* owner, int priority) {
  if (owner == nullptr) return;
  const std::vector<std::shared_ptr<AbilityActivationContext>> snapshot = contexts_;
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
  const std::vector<std::shared_ptr<AbilityActivationContext>> snapshot = contexts_;
  for (const std::shared_ptr<AbilityActivationContext>& context : snapshot) {
    if (!IsHeld(context.get()) || context->Owner() != owner) continue;
    if (owner->IsAnyTraitDisabled(context->GetAbility())) context->Cancel();
  }
}

}  // namespace velmorra

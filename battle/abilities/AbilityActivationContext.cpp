/*
 * Runs one activation of an ability from start to completion or cancelation. Start and Update pass
 * control to the effects, which report back through SetEffectCompleted; that call moves a
 * top-level effect from the running list to the completed list and finishes the activation when
 * none is left. The ability, the owner and the running list are also cached in the holding
 * coordinator's frame record, so code that changes them drops that record first. Effects and
 * handlers may call back in at nearly every step, hence the copies and the extra shares of the
 * activation itself.
 */
#include "battle/abilities/AbilityActivationContext.h"

#include "battle/abilities/Ability.h"
#include "battle/abilities/AbilityActivationCoordinator.h"
#include "battle/abilities/AbilityEffectContext.h"
#include "battle/model/Actor.h"
#include "foundation/EventUtilities.h"

#include <algorithm>
#include <array>

namespace velmorra {

void AbilityActivationContext::SetAbility(Ability* ability) {
  // The record holds the life tokens of the ability, its effects and the owner; if it were kept,
  // the coordinator would go on judging legality by the old objects.
  ForgetFrameRecord();
  AbilityRunContext::SetAbility(ability);
}

void AbilityActivationContext::SetOwner(Actor* owner) {
  ForgetFrameRecord();
  AbilityRunContext::SetOwner(owner);
}

// Does nothing while no coordinator holds the activation, as when CreateActivationContext is still
// filling it in.
void AbilityActivationContext::ForgetFrameRecord() {
  if (holding_.coordinator != nullptr) holding_.coordinator->ForgetFrameRecord(holding_.slot);
}

std::shared_ptr<AbilityEffectContext> AbilityActivationContext::GetEffectContext(const AbilityEffect* effect) const {
  if (effect == nullptr) return nullptr;
  for (const auto& [key, context] : effectContexts_) {
    if (key.Get() == effect) return context;
  }
  return nullptr;
}

// An entry whose context is null counts as not running, so IsLegal fails on it unless that effect
// has completed.
bool AbilityActivationContext::HasEffectContext(const AbilityEffect* effect) const {
  if (effect == nullptr) return false;
  for (const auto& [key, context] : effectContexts_) {
    if (key.Get() == effect) return context != nullptr;
  }
  return false;
}

void AbilityActivationContext::SetEffectContext(AbilityEffect* effect, std::shared_ptr<AbilityEffectContext> context) {
  if (effect == nullptr) return;
  // Must precede the change: the record points to the context without owning it, and if its turn
  // is running the coordinator takes a share from this list, where the old context must still be
  // found.
  ForgetFrameRecord();
  for (auto& [key, existing] : effectContexts_) {
    if (key.Get() == effect) {
      existing = std::move(context);
      return;
    }
  }
  effectContexts_.emplace_back(effect, std::move(context));
}

bool AbilityActivationContext::IsTopLevel(const AbilityEffect* effect) const {
  const Ability* ability = ability_.Get();
  if (ability == nullptr || effect == nullptr) return false;
  return std::ranges::any_of(ability->Effects(), [effect](const engine::Ref<AbilityEffect>& e) { return e.Get() == effect; });
}

bool AbilityActivationContext::IsEffectCompleted(const AbilityEffect* effect) const {
  if (effect == nullptr) return false;
  return std::ranges::any_of(completedEffects_, [effect](const engine::Ref<AbilityEffect>& e) { return e.Get() == effect; });
}

bool AbilityActivationContext::AllTopLevelEffectsCompleted() const {
  const Ability* ability = ability_.Get();
  if (ability == nullptr) return false;
  return std::ranges::all_of(ability->Effects(), [this](const engine::Ref<AbilityEffect>& e) { return IsEffectCompleted(e.Get()); });
}

bool AbilityActivationContext::IsLegal() const {
  const Ability* ability = ability_.Get();
  if (ability == nullptr || owner_.Get() == nullptr) return false;
  // A destroyed effect component can neither run nor complete: the activation is void.
  return std::ranges::all_of(ability->Effects(), [this](const engine::Ref<AbilityEffect>& e) {
    return e.Get() != nullptr && (HasEffectContext(e.Get()) || IsEffectCompleted(e.Get()));
  });
}

void AbilityActivationContext::Start() {
  if (!IsLegal()) return;
  ForgetFrameRecord();
  std::shared_ptr<AbilityActivationContext> keepAlive = weak_from_this().lock();
  // Walks the effects as they stood at the beginning, since starting one may run code that
  // configures the ability anew.
  const EffectsSnapshot effects(ability_->Effects());
  for (const engine::Ref<AbilityEffect>& entry : effects) {
    AbilityEffect* effect = entry.Get();
    if (effect == nullptr) continue;
    std::shared_ptr<AbilityEffectContext> context = GetEffectContext(effect);
    effect->ContextStarted(context.get(), *this);
  }
}

void AbilityActivationContext::Update() {
  if (!IsLegal()) return;
  std::shared_ptr<AbilityActivationContext> keepAlive = weak_from_this().lock();
  // Effects complete, and loops and steps start new ones, from inside these updates: the pass
  // runs over a copy of the keys. A few keys (the usual case) are copied on the stack; more
  // go to storage reused from frame to frame (a nested pass gets a fresh one).
  constexpr std::size_t kKeysOnStack = 4;
  // Four running effects still fit the array; a fifth sends the pass to the reused vector.
  if (effectContexts_.size() <= kKeysOnStack) {
    std::array<engine::Ref<AbilityEffect>, kKeysOnStack> keys;
    const std::size_t count = effectContexts_.size();
    for (std::size_t i = 0; i < count; ++i) keys[i] = effectContexts_[i].first;
    for (std::size_t i = 0; i < count; ++i) UpdateEffect(keys[i].Get());
    return;
  }
  std::vector<engine::Ref<AbilityEffect>> keys;
  keys.swap(updateKeys_);
  keys.clear();
  for (const auto& [key, context] : effectContexts_) keys.push_back(key);
  for (const engine::Ref<AbilityEffect>& key : keys) UpdateEffect(key.Get());
  // Drops the references but keeps the capacity, so nothing is held between frames and the next
  // pass need not allocate.
  keys.clear();
  updateKeys_.swap(keys);
}

void AbilityActivationContext::UpdateEffect(AbilityEffect* effect) {
  // Looked up again at its turn, because an earlier effect of the pass may have completed this
  // one. The local share keeps the context alive if the effect completes during its own call.
  std::shared_ptr<AbilityEffectContext> context = GetEffectContext(effect);
  if (context == nullptr) return;
  effect->ContextUpdated(context.get(), *this);
}

void AbilityActivationContext::SetEffectCompleted(AbilityEffect* effect) {
  if (effect == nullptr || !IsLegal()) return;
  auto entry = std::ranges::find_if(effectContexts_, [effect](const auto& e) { return e.first.Get() == effect; });
  // A report from an effect that is not running, or a second report from the same one, ends here.
  if (entry == effectContexts_.end() || IsEffectCompleted(effect)) return;
  std::shared_ptr<AbilityActivationContext> keepAlive = weak_from_this().lock();
  // The record's share of the context goes first, so the context ends where it did before.
  ForgetFrameRecord();
  // Nested effects are not recorded, only taken off the running list. With top-level effects A and
  // B, A completing leaves the activation legal because A is now listed here; B completing then
  // finishes it.
  if (IsTopLevel(effect)) completedEffects_.emplace_back(effect);
  effectContexts_.erase(entry);
  EventUtilities::Notify(EffectCompleted, *this, *effect);
  // A step effect may have completed this activation from inside the notice above.
  if (!completed_ && AllTopLevelEffectsCompleted()) {
    // Set before anyone is told, so a handler that reports another effect cannot finish the
    // activation twice.
    completed_ = true;
    // The holder tells the owner and then removes the activation, so DidComplete handlers and the
    // ability already find it no longer held. The removal may drop the last other share, which is
    // why keepAlive is taken above.
    if (AbilityActivationCoordinator* holder = holding_.coordinator) holder->AbilityActivationDidComplete(*this);
    EventUtilities::Notify(DidComplete, *this);
    if (Ability* ability = ability_.Get()) ability->Complete(*this);
  }
}

// Follows the same order as completion: the coordinator, the event, then the ability. The running
// contexts stay listed and completed_ stays false.
void AbilityActivationContext::Cancel() {
  ForgetFrameRecord();
  std::shared_ptr<AbilityActivationContext> keepAlive = weak_from_this().lock();
  if (AbilityActivationCoordinator* holder = holding_.coordinator) holder->AbilityActivationDidCancel(*this);
  EventUtilities::Notify(DidCancel, *this);
  if (Ability* ability = ability_.Get()) ability->Cancel(*this);
}

void AbilityActivationContext::EffectStarted(AbilityEffect& effect, AbilityEffectContext& effectContext) {
  EventUtilities::Notify(EffectActivated, *this, effect, effectContext);
}

bool AbilityActivationContext::IsEffectTraitActive(AbilityEffect::Trait trait) const {
  return std::ranges::any_of(effectContexts_, [trait](const auto& entry) {
    const AbilityEffect* effect = entry.first.Get();
    return effect != nullptr && std::ranges::find(effect->Traits(), trait) != effect->Traits().end();
  });
}

std::shared_ptr<AbilityEffectContext> AbilityActivationContext::GetEffectContextByTraits(
    const std::vector<AbilityEffect::Trait>& traits) const {
  // The list is in start order, so when several running effects match, the one started earliest
  // wins.
  for (const auto& [key, context] : effectContexts_) {
    if (const AbilityEffect* effect = key.Get(); effect != nullptr && effect->HasAnyTrait(traits)) return context;
  }
  return nullptr;
}

}  // namespace velmorra

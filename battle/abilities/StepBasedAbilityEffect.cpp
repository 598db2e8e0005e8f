/*
 * Runs a list of effects one after another within a single activation. ContextStarted picks the
 * targets once, stores them in the effect itself and subscribes to EffectCompleted; each completed
 * step then starts the next one. Steps without a targeting policy share the stored selection. The
 * sequence completes after its last step, or as soon as a step cannot start. Trait queries take
 * the steps into account as well as the sequence's own traits.
 */
#include "battle/abilities/StepBasedAbilityEffect.h"

#include "battle/abilities/AbilityActivationContext.h"
#include "battle/abilities/AbilityEffectContext.h"
#include "battle/abilities/TargetingPolicy.h"
#include "battle/model/CombatActor.h"
#include "engine/core/FieldCodecs.h"

#include <algorithm>

namespace velmorra {

static engine::Registration<StepBasedAbilityEffect> registration("StepBasedAbilityEffect");

void StepBasedAbilityEffect::Reflect(engine::TypeBuilder<StepBasedAbilityEffect>& type) {
  type.Base<AbilityEffect>().Field("effects", &StepBasedAbilityEffect::effects);
}

OptionalCombatActorList StepBasedAbilityEffect::SelectedTargets() const {
  // An unset selection and an empty one differ: StartSubEffect refuses to start a step on the
  // first but accepts the second. References that no longer resolve to an actor are left out of
  // the answer.
  if (!selectedTargets) return std::nullopt;
  CombatActorList alive;
  for (const engine::Ref<CombatActor>& target : *selectedTargets) {
    if (CombatActor* actor = target.Get()) alive.push_back(actor);
  }
  return alive;
}

void StepBasedAbilityEffect::SetSelectedTargets(const OptionalCombatActorList& targets) {
  if (!targets) {
    selectedTargets.reset();
    return;
  }
  // Creates an empty list first, so an answer without usable targets is still stored as a
  // selection. Null entries are dropped.
  selectedTargets.emplace();
  for (CombatActor* target : *targets) {
    if (target != nullptr) selectedTargets->emplace_back(target);
  }
}

std::vector<AbilityEffect::Trait> StepBasedAbilityEffect::MergedTraits() const {
  // Starts from a copy of the sequence's own traits. Duplicates may remain, which does no harm
  // because the callers only test for presence.
  std::vector<Trait> merged = traits;
  for (const engine::Ref<AbilityEffect>& entry : effects) {
    if (const AbilityEffect* effect = entry.Get()) merged.insert(merged.end(), effect->Traits().begin(), effect->Traits().end());
  }
  return merged;
}

std::shared_ptr<AbilityEffectContext> StepBasedAbilityEffect::GetContext(AbilityActivationContext&) {
  // An empty sequence has nothing to run and could never complete.
  if (effects.empty()) return nullptr;
  return std::make_shared<AbilityEffectContext>();
}

void StepBasedAbilityEffect::ContextStarted(AbilityEffectContext* context, AbilityActivationContext& activationContext) {
  AbilityEffect::ContextStarted(context, activationContext);
  if (context == nullptr) return;
  CombatActor* owner = GetOwnerCombatActor(activationContext);
  TargetingPolicy* policy = Targeting();
  if (owner == nullptr || policy == nullptr) return;
  // The selection belongs to the effect and not to the context, so each start replaces the
  // previous one. It has to be set before the first step starts, since StartSubEffect reads it.
  SetSelectedTargets(policy->GetTargets(owner));
  // Listen before the first sub-effect starts: one that completes at once must not be missed.
  // Remove first, so a restart in the same activation (inside a loop) listens once.
  activationContext.EffectCompleted.Remove(this, &StepBasedAbilityEffect::EffectWasCompleted);
  activationContext.EffectCompleted.Add(this, &StepBasedAbilityEffect::EffectWasCompleted);
  // Taking the front relies on GetContext having refused an empty list.
  if (!StartSubEffect(effects.front().Get(), activationContext)) Complete(activationContext);
}

bool StepBasedAbilityEffect::StartSubEffect(AbilityEffect* effect, AbilityActivationContext& activationContext) {
  if (effect == nullptr) return false;
  std::shared_ptr<AbilityEffectContext> context = effect->GetContext(activationContext);
  OptionalCombatActorList selection = SelectedTargets();
  if (context == nullptr || !selection) return false;
  // A step with its own policy keeps the targets its GetContext chose; only a step without one
  // borrows the selection.
  if (effect->Targeting() == nullptr) context->AddTargets(*selection);
  activationContext.SetEffectContext(effect, context);
  effect->ContextStarted(context.get(), activationContext);
  return true;
}

void StepBasedAbilityEffect::EffectWasCompleted(AbilityActivationContext& activationContext, AbilityEffect& effect) {
  // The step is recognised by identity, which relies on each effect standing in the list once.
  // Completions of effects outside the list, including the sequence's own, are ignored.
  auto position = std::ranges::find_if(effects, [&effect](const engine::Ref<AbilityEffect>& e) { return e.Get() == &effect; });
  if (position == effects.end()) return;
  auto next = std::next(position);
  // The end test comes first so that the end iterator is not dereferenced. With steps A, B and C,
  // the completion of A starts B; if B cannot start, C is not tried and the sequence completes.
  if (next == effects.end() || !StartSubEffect(next->Get(), activationContext)) Complete(activationContext);
}

void StepBasedAbilityEffect::Complete(AbilityActivationContext& activationContext) {
  activationContext.EffectCompleted.Remove(this, &StepBasedAbilityEffect::EffectWasCompleted);
  activationContext.SetEffectCompleted(this);
}

bool StepBasedAbilityEffect::HasTrait(Trait trait) const {
  if (AbilityEffect::HasTrait(trait)) return true;
  return std::ranges::any_of(effects, [trait](const engine::Ref<AbilityEffect>& e) { return e.Get() != nullptr && e->HasTrait(trait); });
}

bool StepBasedAbilityEffect::HasTraits(const std::vector<Trait>& requiredTraits) const {
  const std::vector<Trait> merged = MergedTraits();
  // The required traits may be spread over several steps: one step with the first and another with
  // the second satisfy a request for both. An empty request is met here, but not in HasAnyTrait.
  return std::ranges::all_of(requiredTraits, [&merged](Trait t) { return std::ranges::find(merged, t) != merged.end(); });
}

bool StepBasedAbilityEffect::HasAnyTrait(const std::vector<Trait>& requiredTraits) const {
  const std::vector<Trait> merged = MergedTraits();
  return std::ranges::any_of(requiredTraits, [&merged](Trait t) { return std::ranges::find(merged, t) != merged.end(); });
}

void StepBasedAbilityEffect::AddTargets(AbilityEffect* effect, AbilityEffectContext* effectContext,
                                        AbilityActivationContext& activationContext) {
  if (effect == nullptr || effectContext == nullptr) return;
  if (effect->Targeting() == nullptr) {
    // When no selection has been stored, the context is left as it is.
    if (OptionalCombatActorList selection = SelectedTargets()) effectContext->AddTargets(*selection);
    return;
  }
  CombatActor* owner = GetOwnerCombatActor(activationContext);
  if (TargetingPolicy* policy = Targeting(); policy != nullptr && owner != nullptr) {
    if (OptionalCombatActorList answer = policy->GetTargets(owner)) effectContext->AddTargets(*answer);
  }
}

}  // namespace velmorra

#include "battle/modifiers/TraitDisablerModifier.h"

#include "battle/model/CombatActor.h"
#include "battle/modifiers/ModifierContext.h"

#include "engine/core/FieldCodecs.h"

#include <algorithm>

namespace velmorra {

static engine::Registration<TraitDisablerModifier> registration("TraitDisablerModifier");

void TraitDisablerModifier::Reflect(engine::TypeBuilder<TraitDisablerModifier>& type) {
  type.Base<TimedModifier>().Field("disabledTraits", &TraitDisablerModifier::disabledTraits);
}

void TraitDisablerModifier::ContextBegan(ModifierContext& context) {
  TimedModifier::ContextBegan(context);
  CombatActor* target = context.Target();
  if (target == nullptr) return;
  // A context can only die without ending together with its target; its entry goes then, so
  // a later context at the same address is never mistaken for it.
  std::erase_if(disablings, [](const Disabling& d) { return !d.target; });
  disablings.push_back({&context, target, disabledTraits});
  // A copy: disabling cancels activations, whose handlers may reconfigure this modifier.
  const std::vector<AbilityEffectTrait> traits = disabledTraits;
  for (AbilityEffectTrait trait : traits) target->AddDisabledEffectTrait(trait);
}

void TraitDisablerModifier::ContextEnded(ModifierContext& context) {
  LiftTraits(context);
  TimedModifier::ContextEnded(context);
}

void TraitDisablerModifier::ContextCanceled(ModifierContext& context) {
  LiftTraits(context);
  TimedModifier::ContextCanceled(context);
}

void TraitDisablerModifier::OnDestroy() {
  const std::vector<Disabling> remaining = std::move(disablings);
  disablings.clear();
  for (const Disabling& disabling : remaining) {
    if (CombatActor* target = disabling.target.Get()) {
      for (AbilityEffectTrait trait : disabling.traits) target->RemoveDisabledEffectTrait(trait);
    }
  }
  TimedModifier::OnDestroy();
}

void TraitDisablerModifier::LiftTraits(ModifierContext& context) {
  auto it = std::ranges::find(disablings, &context, &Disabling::context);
  if (it == disablings.end()) return;  // already lifted (the end after a cancel), or never disabled
  const Disabling lifted = std::move(*it);
  disablings.erase(it);
  if (CombatActor* target = lifted.target.Get()) {
    for (AbilityEffectTrait trait : lifted.traits) target->RemoveDisabledEffectTrait(trait);
  }
}

}  // namespace velmorra

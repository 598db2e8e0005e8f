/*
 * These two effects do no work of their own and only decide when they count as completed. The
 * first completes as soon as it is performed. The second files the activation under the awaited
 * modifier when its context starts, subscribes to that modifier's end event, and completes the
 * filed activation when the event arrives. Each wait and its subscription are dropped together,
 * either at that event or on destruction.
 */
#include "battle/abilities/WaitingEffect.h"

#include "battle/abilities/AbilityActivationContext.h"
#include "battle/abilities/AbilityEffectContext.h"
#include "battle/modifiers/Modifier.h"
#include "engine/core/FieldCodecs.h"

#include <algorithm>

namespace velmorra {

static engine::Registration<WaitingEffect> registration("WaitingEffect");
static engine::Registration<WaitingModifierFinishEffect> modifierFinishRegistration("WaitingModifierFinishEffect");

void WaitingEffect::Reflect(engine::TypeBuilder<WaitingEffect>& type) { type.Base<AbilityEffect>(); }

void WaitingEffect::Perform(AbilityEffectContext&, AbilityActivationContext& activationContext) {
  activationContext.SetEffectCompleted(this);
}

void WaitingModifierFinishEffect::Reflect(engine::TypeBuilder<WaitingModifierFinishEffect>& type) {
  type.Base<AbilityEffect>().Field("modifierToWait", &WaitingModifierFinishEffect::modifierToWait);
}

void WaitingModifierFinishEffect::SetModifierToWait(velmorra::Modifier* modifier) { modifierToWait = modifier; }

// Without a modifier no event could ever end the wait, so no context is handed out.
std::shared_ptr<AbilityEffectContext> WaitingModifierFinishEffect::GetContext(AbilityActivationContext&) {
  if (!modifierToWait) return nullptr;
  return std::make_shared<AbilityEffectContext>();
}

void WaitingModifierFinishEffect::ContextStarted(AbilityEffectContext* context,
                                                 AbilityActivationContext& activationContext) {
  AbilityEffect::ContextStarted(context, activationContext);
  velmorra::Modifier* awaited = modifierToWait.Get();
  if (context == nullptr || awaited == nullptr) return;
  // The activation must already be owned by a shared pointer; the copy filed here keeps it alive
  // until the modifier's context ends.
  std::shared_ptr<AbilityActivationContext> waiting = activationContext.shared_from_this();
  auto entry = std::ranges::find_if(modifiers, [awaited](const auto& e) { return e.first.Get() == awaited; });
  if (entry != modifiers.end()) {
    // If activations A and then B wait on the same modifier, one entry remains and holds B; A is
    // not completed from here.
    entry->second = std::move(waiting);
  } else {
    modifiers.emplace_back(awaited, std::move(waiting));
  }
  // One subscription per awaited modifier, however many activations wait on it.
  awaited->ModifierContextEnded.Remove(this, &WaitingModifierFinishEffect::TimedModifierContextHasFinished);
  awaited->ModifierContextEnded.Add(this, &WaitingModifierFinishEffect::TimedModifierContextHasFinished);
}

void WaitingModifierFinishEffect::TimedModifierContextHasFinished(velmorra::Modifier& modifier) {
  auto entry = std::ranges::find_if(modifiers, [&modifier](const auto& e) { return e.first.Get() == &modifier; });
  if (entry == modifiers.end()) return;
  // Moved out because erasing destroys the entry; the local pointer keeps the activation alive
  // through its completion.
  std::shared_ptr<AbilityActivationContext> waiting = std::move(entry->second);
  // Forget the wait before completing: the completion handler may start the ability again,
  // and that new wait must survive.
  modifiers.erase(entry);
  // Unsubscribing also comes before completing, or it would strip the subscription of a wait
  // started by the completion.
  modifier.ModifierContextEnded.Remove(this, &WaitingModifierFinishEffect::TimedModifierContextHasFinished);
  if (waiting != nullptr) waiting->SetEffectCompleted(this);
}

// Open waits are dropped without completing their activations.
void WaitingModifierFinishEffect::OnDestroy() {
  for (const auto& [modifier, activation] : modifiers) {
    if (velmorra::Modifier* awaited = modifier.Get()) {
      awaited->ModifierContextEnded.Remove(this, &WaitingModifierFinishEffect::TimedModifierContextHasFinished);
    }
  }
  modifiers.clear();
}

}  // namespace velmorra

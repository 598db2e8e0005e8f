#include "battle/modifiers/DurationModifier.h"

#include "battle/model/Actor.h"
#include "battle/modifiers/TimedModifier.h"

#include "engine/core/FieldCodecs.h"

namespace velmorra {

static engine::Registration<DurationModifier> registration("DurationModifier");

void DurationModifier::Reflect(engine::TypeBuilder<DurationModifier>& type) {
  type.Base<Modifier>()
      .Field("scaleFactor", &DurationModifier::scaleFactor)
      .Field("affectsPositiveModifiers", &DurationModifier::affectsPositiveModifiers)
      .Field("affectsNegativeModifiers", &DurationModifier::affectsNegativeModifiers);
}

bool DurationModifier::CanAffectModifier(const Modifier* modifier) const {
  if (modifier == nullptr) return false;
  return modifier->IsNegative() ? affectsNegativeModifiers : affectsPositiveModifiers;
}

std::shared_ptr<ModifierContext> DurationModifier::CreateContext() {
  auto context = std::make_shared<DurationModifierContext>();
  context->SetModifier(this);
  return context;
}

void DurationModifierContext::BeginModification(Actor* runner) {
  ModifierContext::BeginModification(runner);
  if (runner == nullptr) return;
  runner->ModifierContextAdded.Add(this, &DurationModifierContext::RunnerModifierContextAdded);
  listenedRunner = runner;
}

void DurationModifierContext::EndModification(Actor* runner) {
  ModifierContext::EndModification(runner);
  StopListening();
}

void DurationModifierContext::CancelModification(Actor* runner) {
  ModifierContext::CancelModification(runner);
  StopListening();
}

void DurationModifierContext::StopListening() {
  // Cancel is always followed by end: the second call finds nothing to remove.
  if (Actor* runner = listenedRunner.Get()) {
    runner->ModifierContextAdded.Remove(this, &DurationModifierContext::RunnerModifierContextAdded);
  }
  listenedRunner = nullptr;
}

void DurationModifierContext::RunnerModifierContextAdded(Actor& /*runner*/, ModifierContext& context) {
  auto* timed = dynamic_cast<TimedModifierContext*>(&context);
  auto* modifier = dynamic_cast<DurationModifier*>(Modifier());
  if (timed == nullptr || modifier == nullptr) return;
  if (!modifier->CanAffectModifier(timed->Modifier())) return;
  timed->SetEffectivenessFactor(modifier->Name(), modifier->ScaleFactor());
}

}  // namespace velmorra

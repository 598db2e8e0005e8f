#include "battle/modifiers/TimedModifier.h"

#include "battle/model/CombatActor.h"
#include "battle/model/CombatStat.h"
#include "battle/model/CombatStatUtils.h"

#include "engine/core/FieldCodecs.h"

#include <algorithm>

namespace velmorra {

static engine::Registration<TimedModifier> registration("TimedModifier");

void TimedModifier::Reflect(engine::TypeBuilder<TimedModifier>& type) {
  type.Base<Modifier>()
      .Field("duration", &TimedModifier::duration)
      .Field("ownerBasedDurationStats", &TimedModifier::ownerBasedDurationStats)
      .Field("targetBasedDurationStats", &TimedModifier::targetBasedDurationStats);
}

float TimedModifier::GetActualDuration(Actor* owner, Actor* target) const {
  return CombatStatUtils::OwnerAndTargetValue(duration, owner, ownerBasedDurationStats, target, targetBasedDurationStats);
}

void TimedModifierContext::SetModifier(velmorra::Modifier* value) {
  SetTimedModifier(dynamic_cast<velmorra::TimedModifier*>(value));
}

void TimedModifierContext::SetTimedModifier(velmorra::TimedModifier* value) {
  timedModifier = value;
  ModifierContext::SetModifier(value);
}

bool TimedModifierContext::IsNegative() const {
  velmorra::TimedModifier* modifier = TimedModifier();
  return modifier != nullptr && modifier->IsNegative();
}

bool TimedModifierContext::IsValid() const {
  // The base's test with the modifier read in place.
  return Owner() != nullptr && Target() != nullptr && TimedModifier() != nullptr && !IsExpired();
}

bool TimedModifierContext::IsExpired() const {
  if (TimedModifier() == nullptr) return false;
  const float length = duration.CompositeValue();
  return length > 0 && elapsed > length && elapsed > 0;
}

void TimedModifierContext::BeginModification(Actor* runner) {
  ModifierContext::BeginModification(runner);
  elapsed = 0;
  velmorra::TimedModifier* modifier = TimedModifier();
  duration = FloatLinearAttribute(modifier != nullptr ? modifier->GetActualDuration(Owner(), Target()) : 0.0f);
}

void TimedModifierContext::UpdateModification(Actor* runner, float elapsedDeltaTime) {
  // NaN counts as negative: it would make the context run forever.
  if (!(elapsedDeltaTime >= 0) || !IsValid()) return;
  const float previous = elapsed;
  elapsed = previous + elapsedDeltaTime;
  const float length = duration.CompositeValue();
  // The last frame passes on only the part up to the duration. An endless context (length
  // 0 or less) passes on its whole advance.
  const float reached = length > 0 ? std::clamp(elapsed, 0.0f, length) : elapsed;
  if (velmorra::TimedModifier* modifier = TimedModifier()) modifier->ContextUpdated(*this, reached - previous);
  // The runner may let go of the context here, so it is kept alive to the end of the call
  // (a share taken only when it is let go, not on every frame).
  if (IsExpired() && runner != nullptr) {
    const std::shared_ptr<Context> self = weak_from_this().lock();
    runner->RemoveModifierContext(this);
  }
}

void TimedModifierContext::SetEffectivenessFactor(std::string_view name, float factor) {
  if (name.empty()) return;
  duration.SetFactor(name, factor);
}

}  // namespace velmorra

#include "battle/modifiers/TimedCombatStatsModifier.h"

#include "battle/gameplay/MatchDurationTimer.h"
#include "battle/model/CombatActor.h"
#include "battle/model/CombatStat.h"
#include "battle/model/GameplayControllerBase.h"

#include "engine/core/FieldCodecs.h"

namespace velmorra {

static engine::Registration<TimedCombatStatsModifier> registration("TimedCombatStatsModifier");

void TimedCombatStatsModifier::Reflect(engine::TypeBuilder<TimedCombatStatsModifier>& type) {
  type.Base<TimedModifier>()
      .Field("amountPerSecondFactor", &TimedCombatStatsModifier::amountPerSecondFactor)
      .Field("config", &TimedCombatStatsModifier::config);
}

float TimedCombatStatsModifierContext::GetMatchTimeFactor() const {
  TimedCombatStatsModifier* modifier = TypedModifier();
  Actor* owner = Owner();
  GameplayControllerBase* controller = owner != nullptr ? owner->GameplayController() : nullptr;
  MatchDurationTimer* clock = controller != nullptr ? controller->MatchDurationTimer() : nullptr;
  if (modifier == nullptr || clock == nullptr) return 1;
  return 1 + clock->TimeElapsed() * modifier->AmountPerSecondFactor();
}

void TimedCombatStatsModifierContext::Apply(Actor* /*runner*/) {
  TimedCombatStatsModifier* modifier = TypedModifier();
  Actor* owner = Owner();
  CombatStat* total = owner != nullptr ? owner->GetStat(TotalAmountStatName) : nullptr;
  if (modifier == nullptr || total == nullptr || modifier->StatName().empty() || modifier->Amount() == 0) return;
  applied = true;
  statModifierMultiplicator = total->Amount().CompositeValue();
  // One more second of effect per point of the power-up's strength.
  duration.SetOffset(modifier->Name() + TotalAmountStatName, statModifierMultiplicator);
  // Without the stat no name is taken (and with stacking no identifier drawn).
  if (StatOffset::FindStat(Target(), modifier->StatName()) == nullptr) return;
  offset.Write(Target(), modifier->AttributeName(), modifier->StatName(), GetMatchTimeFactor() * modifier->Amount());
}

void TimedCombatStatsModifierContext::TakeBack(Actor* /*runner*/) {
  // Undoes exactly what begin did, by the names taken then, so a modifier destroyed in the
  // meantime leaves no offset behind.
  if (!applied) return;
  Actor* owner = Owner();
  if (CombatStat* total = owner != nullptr ? owner->GetStat(TotalAmountStatName) : nullptr) total->SetAmount(FloatLinearAttribute(0));
  offset.Clear(Target());
}

}  // namespace velmorra

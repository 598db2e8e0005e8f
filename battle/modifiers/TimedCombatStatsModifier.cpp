#include "battle/modifiers/TimedCombatStatsModifier.h"

#include "battle/gameplay/GameplayController.h"
#include "battle/gameplay/MatchDurationTimer.h"
#include "battle/model/CombatActor.h"
#include "battle/model/CombatStat.h"

#include "engine/core/FieldCodecs.h"

namespace velmorra {

static engine::Registration<TimedCombatStatsModifier> registration("TimedCombatStatsModifier");

void TimedCombatStatsModifier::Reflect(engine::TypeBuilder<TimedCombatStatsModifier>& type) {
  type.Base<TimedModifier>()
      .Field("amountPerSecondFactor", &TimedCombatStatsModifier::amountPerSecondFactor)
      .Field("config", &TimedCombatStatsModifier::config);
}

std::string TimedCombatStatsModifier::AttributeName() const { return Name() + config.GetStackingId(); }

std::shared_ptr<ModifierContext> TimedCombatStatsModifier::CreateContext() {
  auto context = std::make_shared<TimedCombatStatsModifierContext>();
  context->SetModifier(this);
  return context;
}

velmorra::TimedCombatStatsModifier* TimedCombatStatsModifierContext::TimedCombatStatsModifier() const {
  return dynamic_cast<velmorra::TimedCombatStatsModifier*>(TimedModifier());
}

float TimedCombatStatsModifierContext::GetMatchTimeFactor() const {
  velmorra::TimedCombatStatsModifier* modifier = TimedCombatStatsModifier();
  Actor* owner = Owner();
  if (modifier == nullptr || owner == nullptr) return 1;
  // Only the battle's real controller keeps a match clock.
  auto* controller = dynamic_cast<GameplayController*>(owner->GameplayController());
  MatchDurationTimer* clock = controller != nullptr ? controller->MatchDurationTimer() : nullptr;
  if (clock == nullptr) return 1;
  return 1 + clock->TimeElapsed() * modifier->AmountPerSecondFactor();
}

void TimedCombatStatsModifierContext::BeginModification(Actor* runner) {
  TimedModifierContext::BeginModification(runner);
  velmorra::TimedCombatStatsModifier* modifier = TimedCombatStatsModifier();
  Actor* owner = Owner();
  CombatStat* total = owner != nullptr ? owner->GetStat(TotalAmountStatName) : nullptr;
  if (modifier == nullptr || total == nullptr || modifier->StatName().empty() || modifier->Amount() == 0) return;
  applied = true;
  statModifierMultiplicator = total->Amount().CompositeValue();
  // One more second of effect per point of the power-up's strength.
  duration.SetOffset(modifier->Name() + TotalAmountStatName, statModifierMultiplicator);
  CombatActor* target = Target();
  CombatStat* stat = target != nullptr ? target->GetStat(modifier->StatName()) : nullptr;
  if (stat == nullptr) return;
  attributeName = modifier->AttributeName();
  statName = modifier->StatName();
  stat->Amount().SetOffset(attributeName, GetMatchTimeFactor() * modifier->Amount());
}

void TimedCombatStatsModifierContext::EndModification(Actor* runner) {
  ResetCombatStatAmount();
  TimedModifierContext::EndModification(runner);
}

void TimedCombatStatsModifierContext::CancelModification(Actor* runner) {
  ResetCombatStatAmount();
  TimedModifierContext::CancelModification(runner);
}

void TimedCombatStatsModifierContext::ResetCombatStatAmount() {
  // Undoes exactly what begin did, by the names taken then, so a modifier destroyed in the
  // meantime leaves no offset behind; running twice (cancel, then end) writes the same
  // neutral values again.
  if (!applied) return;
  Actor* owner = Owner();
  if (CombatStat* total = owner != nullptr ? owner->GetStat(TotalAmountStatName) : nullptr) {
    total->SetAmount(FloatLinearAttribute(0));
  }
  CombatActor* target = Target();
  if (CombatStat* stat = !attributeName.empty() && target != nullptr ? target->GetStat(statName) : nullptr) {
    stat->Amount().SetOffset(attributeName, 0);
  }
}

}  // namespace velmorra

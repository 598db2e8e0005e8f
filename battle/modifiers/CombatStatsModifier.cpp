#include "battle/modifiers/CombatStatsModifier.h"

#include "battle/model/CombatActor.h"
#include "battle/model/CombatStat.h"

#include "engine/core/FieldCodecs.h"

namespace velmorra {

static engine::Registration<CombatStatsModifier> registration("CombatStatsModifier");

void CombatStatsModifier::Reflect(engine::TypeBuilder<CombatStatsModifier>& type) {
  type.Base<Modifier>().Field("config", &CombatStatsModifier::config);
}

std::string CombatStatsModifier::AttributeName() const { return Name() + config.GetStackingId(); }

std::shared_ptr<ModifierContext> CombatStatsModifier::CreateContext() {
  auto context = std::make_shared<CombatStatsModifierContext>();
  context->SetModifier(this);
  return context;
}

velmorra::CombatStatsModifier* CombatStatsModifierContext::CombatStatsModifier() const {
  return dynamic_cast<velmorra::CombatStatsModifier*>(Modifier());
}

void CombatStatsModifierContext::BeginModification(Actor* runner) {
  ModifierContext::BeginModification(runner);
  velmorra::CombatStatsModifier* modifier = CombatStatsModifier();
  if (modifier == nullptr || modifier->StatName().empty() || modifier->Amount() == 0) return;
  // Taken once: with stacking every call draws a new identifier, and the end must clear the
  // very offset written here.
  attributeName = modifier->AttributeName();
  statName = modifier->StatName();
  CombatActor* target = Target();
  if (CombatStat* stat = target != nullptr ? target->GetStat(modifier->StatName()) : nullptr) {
    stat->Amount().SetOffset(attributeName, modifier->Amount());
  }
}

void CombatStatsModifierContext::EndModification(Actor* runner) {
  ResetCombatStatAmount();
  ModifierContext::EndModification(runner);
}

void CombatStatsModifierContext::CancelModification(Actor* runner) {
  ResetCombatStatAmount();
  ModifierContext::CancelModification(runner);
}

void CombatStatsModifierContext::ResetCombatStatAmount() {
  // Only what begin wrote is cleared, by the names taken then: a modifier destroyed in the
  // meantime must not leave its offset on the stat for the rest of the battle.
  if (attributeName.empty()) return;
  CombatActor* target = Target();
  // Writing 0 twice (cancel, then end) is harmless.
  if (CombatStat* stat = target != nullptr ? target->GetStat(statName) : nullptr) {
    stat->Amount().SetOffset(attributeName, 0);
  }
}

}  // namespace velmorra

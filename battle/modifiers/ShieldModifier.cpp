#include "battle/modifiers/ShieldModifier.h"

#include "battle/model/CombatActor.h"
#include "battle/model/CombatStat.h"
#include "battle/model/CombatStatUtils.h"
#include "foundation/LinearAttribute.h"

#include "engine/core/FieldCodecs.h"

#include "engine/core/World.h"

#include <algorithm>
#include <cstdint>

namespace velmorra {

static engine::Registration<ShieldModifier> registration("ShieldModifier");

void ShieldModifier::Reflect(engine::TypeBuilder<ShieldModifier>& type) {
  type.Base<TimedModifier>()
      .Field("amount", &ShieldModifier::amount)
      .Field("ownerBasedAmountStats", &ShieldModifier::ownerBasedAmountStats)
      .Field("targetBasedAmountStats", &ShieldModifier::targetBasedAmountStats);
}

float ShieldModifier::GetActualAmount(Actor* owner, Actor* target) const {
  FloatLinearAttribute attribute(amount);
  CombatStatUtils::SetupAttribute(&attribute, owner, &ownerBasedAmountStats);
  CombatStatUtils::SetupAttribute(&attribute, target, &targetBasedAmountStats);
  return attribute.CompositeValue();
}

std::shared_ptr<ModifierContext> ShieldModifier::CreateContext() {
  auto context = std::make_shared<ShieldModifierContext>();
  context->SetModifier(this);
  return context;
}

namespace {

/// The next shield identity of a world: numbers only have to tell live shields apart on one
/// hit, and a per-world counter never repeats within a battle.
struct ShieldIdentities {
  std::uint64_t next = 1;
};

}  // namespace

ShieldModifierContext::ShieldModifierContext() {
  engine::World* world = engine::World::Current();
  const std::uint64_t identity = world != nullptr ? world->State<ShieldIdentities>().next++ : 0;
  offsetName = std::string(DamageOffsetName) + std::to_string(identity);
}

velmorra::ShieldModifier* ShieldModifierContext::ShieldModifier() const {
  return dynamic_cast<velmorra::ShieldModifier*>(TimedModifier());
}

bool ShieldModifierContext::IsExpired() const { return TimedModifierContext::IsExpired() || remainingAmount <= 0; }

void ShieldModifierContext::BeginModification(Actor* runner) {
  TimedModifierContext::BeginModification(runner);
  velmorra::ShieldModifier* modifier = ShieldModifier();
  remainingAmount = modifier != nullptr ? modifier->GetActualAmount(Owner(), Target()) : 0.0f;
  BeginListeningToTargetEvents();
}

void ShieldModifierContext::EndModification(Actor* runner) {
  EndListeningToTargetEvents();
  TimedModifierContext::EndModification(runner);
}

void ShieldModifierContext::CancelModification(Actor* runner) {
  EndListeningToTargetEvents();
  TimedModifierContext::CancelModification(runner);
}

void ShieldModifierContext::BeginListeningToTargetEvents() {
  CombatActor* target = Target();
  if (target == nullptr) return;
  target->WillTakeDamage.Add(this, &ShieldModifierContext::TargetWillTakeDamage);
  listened = target;
}

void ShieldModifierContext::EndListeningToTargetEvents() {
  if (CombatActor* target = listened.Get()) target->WillTakeDamage.Remove(this, &ShieldModifierContext::TargetWillTakeDamage);
  listened = nullptr;
}

void ShieldModifierContext::TargetWillTakeDamage(CombatActor& /*target*/, FloatLinearAttribute& damage) {
  const float incoming = damage.CompositeValue();
  // NaN damage is refused as negative damage is: it would drain the shield into NaN.
  if (!(incoming >= 0) || !(remainingAmount > 0)) return;
  const float absorbed = std::min(incoming, remainingAmount);
  if (!(absorbed > 0)) return;
  damage.SetOffset(offsetName, -absorbed);
  remainingAmount -= absorbed;
}

}  // namespace velmorra

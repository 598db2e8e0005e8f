#include "battle/modifiers/ShieldModifier.h"

#include "battle/model/CombatActor.h"
#include "battle/model/CombatStat.h"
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

bool ShieldModifierContext::IsExpired() const { return TimedModifierContext::IsExpired() || remainingAmount <= 0; }

void ShieldModifierContext::BeginModification(Actor* runner) {
  ActorEventModifierContext::BeginModification(runner);
  ShieldModifier* modifier = TypedModifier();
  remainingAmount = modifier != nullptr ? modifier->GetActualAmount(Owner(), Target()) : 0.0f;
}

void ShieldModifierContext::ActorEventRaised(CombatActor& /*target*/, FloatLinearAttribute& damage) {
  const float incoming = damage.CompositeValue();
  // NaN damage is refused as negative damage is: it would drain the shield into NaN.
  if (!(incoming >= 0) || !(remainingAmount > 0)) return;
  const float absorbed = std::min(incoming, remainingAmount);
  if (!(absorbed > 0)) return;
  damage.SetOffset(offsetName, -absorbed);
  remainingAmount -= absorbed;
}

}  // namespace velmorra

/*
 * Computes the gold for a kill in stages that share one context: visiting the target sets an
 * amount from its kind and level, the recipient may then change it, and a turret level factor
 * scales the result. Each computation with a target replaces the context, which stays readable
 * afterwards.
 */
#include "battle/gameplay/CombatGoldConfig.h"

#include "battle/model/Block.h"
#include "battle/model/CombatActor.h"
#include "battle/model/Turret.h"
#include "battle/model/Unit.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace velmorra {

static engine::Registration<CombatGoldConfig> registration("CombatGoldConfig");

void CombatGoldConfig::Reflect(engine::TypeBuilder<CombatGoldConfig>& type) {
  type.Base<engine::Component>()
      .Field("unitBaseReward", &CombatGoldConfig::unitBaseReward)
      .Field("unitPerLevelReward", &CombatGoldConfig::unitPerLevelReward)
      .Field("blockBaseReward", &CombatGoldConfig::blockBaseReward)
      .Field("blockPerLevelReward", &CombatGoldConfig::blockPerLevelReward)
      .Field("turretLevelFactorDenominator", &CombatGoldConfig::turretLevelFactorDenominator);
}

void CombatGoldConfig::SetRewards(int unitBase, int unitPerLevel, int blockBase, int blockPerLevel, int denominator) {
  unitBaseReward = unitBase;
  unitPerLevelReward = unitPerLevel;
  blockBaseReward = blockBase;
  blockPerLevelReward = blockPerLevel;
  turretLevelFactorDenominator = denominator;
}

int CombatGoldConfig::GetReward(CombatActor* recipient, CombatActor* target) {
  if (target == nullptr) return 0;
  context = std::make_unique<CombatGoldContext>();
  // Double dispatch: a block or a unit comes back through its Visit overload below, which adds to
  // the new context's amount of 0. It must run before the recipient's handlers, which work on that
  // amount.
  target->Accept(this);
  if (recipient != nullptr) recipient->GoldRewardIncoming(*context);
  // The factor is taken from the target's turret, not the recipient's. An amount of 21 with a
  // factor of 1.25 gives 26.25, and 26 is paid.
  const float factor = GetTurretLevelFactor(target->ContainerTurret());
  const std::optional<int> reward = engine::Mathf::FloorToInt(factor * static_cast<float>(context->Amount()));
  if (!reward) {
    engine::Log::Warning("kill reward for {} is not a number an int can hold; nothing is paid", target->Name());
    return 0;
  }
  return *reward;
}

float CombatGoldConfig::GetTurretLevelFactor(Turret* turret) const {
  if (turret == nullptr) return 1.0f;
  Turret* enemy = turret->EnemyTurret();
  if (enemy == nullptr) return 1.0f;
  const int levels = turret->BlockLevel();
  const int enemyLevels = enemy->BlockLevel();
  const int divisor = turretLevelFactorDenominator + enemyLevels;
  if (divisor == 0) {
    // Block levels start at 0, so only a denominator of 0 gets here: tuning data that would
    // turn every reward into a division by zero.
    engine::Log::Warning("turret level factor of {} divides by zero; the factor is 1", Name());
    return 1.0f;
  }
  // With 6 levels against 2 and a denominator of 14 the factor is 1 + 4 / 16 = 1.25; with the
  // levels swapped it is 1 - 4 / 20 = 0.8.
  return 1.0f + static_cast<float>(levels - enemyLevels) / static_cast<float>(divisor);
}

void CombatGoldConfig::AddToAmount(int base, int perLevel, int level) {
  // Widened and clamped: tuning data must not wrap a reward round to a negative amount.
  const std::int64_t sum = static_cast<std::int64_t>(context->Amount()) + base + static_cast<std::int64_t>(level) * perLevel;
  // The product of two ints is at most 2^62 in size, so the 64-bit sum cannot overflow before it
  // is clamped.
  const std::int64_t clamped = std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  context->SetAmount(static_cast<int>(clamped));
}

void CombatGoldConfig::Visit(Block& block) {
  // Without a context, before the first GetReward, a visit has no amount to add to and does
  // nothing.
  if (context) AddToAmount(blockBaseReward, blockPerLevelReward, block.Level());
}

void CombatGoldConfig::Visit(Unit& unit) {
  if (context) AddToAmount(unitBaseReward, unitPerLevelReward, unit.Level());
}


}  // namespace velmorra

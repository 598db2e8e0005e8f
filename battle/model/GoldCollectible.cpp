/*
 * Pays the picking turret gold for the seconds picked, after the base collectible has made its own
 * grant.
 */
#include "battle/model/GoldCollectible.h"

#include "battle/model/Turret.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace velmorra {

static engine::Registration<GoldCollectible> registration("GoldCollectible");

void GoldCollectible::Reflect(engine::TypeBuilder<GoldCollectible>& type) {
  type.Base<Collectible>().Field("goldPerSecond", &GoldCollectible::goldPerSecond);
}

void GoldCollectible::GrantPowerUp(Turret* turret, float amount) {
  Collectible::GrantPowerUp(turret, amount);
  // Written as a negated comparison so that a NaN amount is turned away along with zero and
  // negative ones.
  if (!(amount > 0) || turret == nullptr) return;
  // Each call rounds down by itself and carries no fraction over: 3 gold per second for 0.5 s is
  // 1.5, which grants 1.
  const std::optional<int> gold = engine::Mathf::FloorToInt(static_cast<float>(goldPerSecond) * amount);
  if (!gold) {
    engine::Log::Warning("Gold collectible \"{}\": {} gold per second for {} s is beyond any purse; nothing granted", Name(),
                         goldPerSecond, amount);
    return;
  }
  // Summed wide and capped: tuning data must not wrap a turret's gold round.
  const std::int64_t total = static_cast<std::int64_t>(turret->Gold()) + *gold;
  // The clamp comes before the cast, so the narrowing to int cannot change the value.
  turret->SetGold(static_cast<int>(std::clamp<std::int64_t>(total, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
}

}  // namespace velmorra

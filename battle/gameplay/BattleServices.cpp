/*
 * Keeps one set of optional battle services per world and logs the absence of each at most once.
 * The Service value indexes both the flags and the messages, so the enumeration and the texts must
 * stay in the same order.
 */
#include "battle/gameplay/BattleServices.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <string_view>

namespace velmorra {

void BattleServices::SayMissing(Service service) {
  const auto index = static_cast<std::size_t>(service);
  // A negative value becomes huge in the unsigned cast, so one comparison rejects both ends.
  if (index >= saidMissing.size() || saidMissing[index]) return;
  saidMissing[index] = true;
  static constexpr std::array<std::string_view, 5> consequences = {
      "No battle music is plugged in: battles end without victory or defeat music",
      "No story mission progress is plugged in: valor is credited as for a mission not yet won",
      "No archive is plugged in: valor rewards of battles are not credited",
      "No match category is plugged in: match statistics are not counted",
      "No account is plugged in: match statistics are not counted",
  };
  engine::Log::Warning(consequences[index]);
}

BattleServices& BattleServices::Of(engine::World& world) { return world.State<BattleServices>(); }

}  // namespace velmorra

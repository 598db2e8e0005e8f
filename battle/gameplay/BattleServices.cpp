#include "battle/gameplay/BattleServices.h"

#include "engine/core/World.h"

namespace velmorra {

BattleServices& BattleServices::Of(engine::World& world) { return world.State<BattleServices>(); }

}  // namespace velmorra

/*
 * Hands out the progression services kept in each world's own state.
 */
#include "progression/ProgressionServices.h"

#include "engine/core/World.h"

namespace velmorra {

ProgressionServices& ProgressionServices::Of(engine::World& world) { return world.State<ProgressionServices>(); }

}  // namespace velmorra

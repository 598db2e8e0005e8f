/*
 * Looks up the device services in the state of the given world.
 */
#include "engine/services/DeviceServices.h"

#include "engine/core/World.h"

namespace engine {

DeviceServices& DeviceServices::Of(World& world) { return world.State<DeviceServices>(); }

}  // namespace engine

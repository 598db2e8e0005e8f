/*
 * Keeps one Screen in each world's state, so worlds can differ in size.
 */
#include "engine/render/Screen.h"

#include "engine/core/World.h"

namespace engine {

Screen& Screen::Of(World& world) { return world.State<Screen>(); }

}  // namespace engine

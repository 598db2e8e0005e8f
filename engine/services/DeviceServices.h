#pragma once
/// The device services of one world: the platform facts, the analytics client and the online
/// game service client. Whoever sets up a world (the launcher, a test) installs them; game
/// code reads them from the world it runs in. Each reads null until it is installed, so game
/// code checks before use. They live as long as the world (after its objects are destroyed),
/// so teardown hooks may still call them.

#include "engine/services/Analytics.h"
#include "engine/services/GameService.h"
#include "engine/services/Platform.h"

#include <memory>

namespace engine {

class World;

struct DeviceServices {
  std::unique_ptr<Platform> platform;
  std::unique_ptr<AnalyticsClient> analytics;
  std::unique_ptr<GameServiceClient> gameService;

  /// The services of `world` (all null until installed).
  static DeviceServices& Of(World& world);
};

}  // namespace engine

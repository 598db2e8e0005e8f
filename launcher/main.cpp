// The velmorra executable: starts a world from the boot scene of the data folder and runs it.
// Headless (the default) it plays a quick match between two computer-driven turrets and prints
// its progress and result; with --window, where there is a display, it opens the game's window.

#include "launcher/Autoplay.h"

#include "engine/backend/sdl/SdlWindow.h"
#include "engine/core/LargePages.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Preferences.h"
#include "engine/services/DeviceServices.h"
#include "engine/ui/Localization.h"
#include "engine/services/FileGameService.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <thread>

namespace {

// What this machine gives the game in place of a phone's services. Nothing here writes to
// the disk yet: analytics waits for the game to start it once the player has consented, and
// the game service for the game to sign in.
void InstallDeviceServices(engine::World& world) {
  engine::DeviceServices& services = engine::DeviceServices::Of(world);
  engine::DesktopPlatform::Options platform;
  platform.applicationVersion = VELMORRA_VERSION;
  services.platform = std::make_unique<engine::DesktopPlatform>(std::move(platform));

  // The profile's folder as the world resolved it (a name that is not a plain folder name
  // has become "default"); empty when the world keeps nothing on disk, and then neither do
  // these services.
  const std::filesystem::path profileFolder = world.GetPreferences().File().parent_path();
  if (world.UserDataFolder().empty() || profileFolder.empty()) return;
  services.analytics = std::make_unique<engine::LocalAnalytics>(profileFolder);

  engine::FileGameServiceOptions gameService;
  gameService.storeFolder = world.UserDataFolder() / "game-service";  // shared by the profiles
  gameService.playerFile = profileFolder / "game-service-player.json";
  services.gameService = std::make_unique<engine::FileGameServiceClient>(std::move(gameService));
}

}  // namespace

int main(int argc, char** argv) {
  // A battle's frame reads tens of megabytes of heap; large pages make that much cheaper.
  engine::UseLargePagesForHeap();
  CLI::App app{
      "Velmorra, a turret battle game.\n"
      "Headless (the default) it plays a quick match between two computer-driven turrets and prints the battle's\n"
      "progress (floors built, blocks lost, level-ups, gold), its result and the valor credited, then stops;\n"
      "the same --seed plays the same match. With --window it opens the game's window instead."};
  std::string dataFolder = VELMORRA_SOURCE_DATA_DIR;
  std::string profile = "default";
  std::uint64_t seed = 0;
  float fixedDelta = 1.0f / 60.0f;
  int frames = 0;
  bool fast = false;
  bool window = false;
  app.add_option("--data", dataFolder, "The data folder (scenes, resources, texts)");
  app.add_option("--profile", profile, "The player profile whose preferences are used");
  app.add_option("--seed", seed, "Seed of the random stream; the same seed plays the same match (0: from the clock)");
  app.add_option("--fixed-delta", fixedDelta, "Seconds per frame")->check(CLI::PositiveNumber);
  app.add_option("--frames", frames, "Stop after this many frames (0: run until the game quits)");
  app.add_flag("--fast", fast, "Do not wait for real time between frames");
  app.add_flag("--window", window, "Open a window (without a display the game runs headless)");
  CLI11_PARSE(app, argc, argv);

  if (seed == 0) seed = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());

  engine::World::Options options;
  options.dataFolder = dataFolder;
  options.applicationName = "velmorra";  // the folder under the user data folder
  options.profile = profile;
  options.seed = seed;
  options.fixedDelta = fixedDelta;
  engine::World world(std::move(options));
  InstallDeviceServices(world);
  // At the first start the texts follow the system's language; later starts keep the choice.
  engine::Localization::Of(world).ChooseStartLanguage(engine::DeviceServices::Of(world).platform->Language());
  if (!world.Boot()) return 1;

  if (window && !engine::SdlWindow::DisplayAvailable()) {
    engine::Log::Info("velmorra: there is no display; running headless");
    window = false;
  }
  if (window) {
    engine::WindowOptions windowOptions;
    windowOptions.title = "Velmorra";
    if (auto opened = engine::SdlWindow::Open(world, windowOptions)) {
      engine::Log::Info("velmorra: running '{}' in a window", world.ActiveSceneName());
      for (int frame = 0; (frames == 0 || frame < frames) && opened->Frame(); ++frame) {
      }
      opened.reset();
      world.Quit();
      engine::Log::Info("velmorra: stopped after {} frames", world.Time().frameCount);
      return 0;
    }
    engine::Log::Info("velmorra: the window did not open; running headless");
  }
  engine::Log::Info("velmorra: running '{}' headless", world.ActiveSceneName());
  engine::Ref<velmorralauncher::Autoplay> autoplay = velmorralauncher::Autoplay::Create(world, std::cout);

  const auto frameTime = std::chrono::duration<float>(fixedDelta);
  for (int frame = 0; (frames == 0 || frame < frames) && !world.HasQuit() && autoplay && !autoplay->Finished(); ++frame) {
    auto begin = std::chrono::steady_clock::now();
    world.Step();
    if (!fast) std::this_thread::sleep_until(begin + std::chrono::duration_cast<std::chrono::steady_clock::duration>(frameTime));
  }
  const bool failed = !autoplay || (autoplay->Finished() && !autoplay->Succeeded());
  std::cout.flush();
  world.Quit();
  engine::Log::Info("velmorra: stopped after {} frames", world.Time().frameCount);
  return failed ? 1 : 0;
}

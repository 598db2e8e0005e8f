#pragma once
// A device for the application tests: a world on the real data whose preferences live in a
// file of the test's scratch folder, with the platform's version and the local analytics stand-in
// writing beside them, as the launcher installs them. Two devices made on one folder are two
// starts of the game on one machine.

#include "tests/support/BattleFromData.h"
#include "tests/support/Files.h"

#include "engine/core/World.h"
#include "engine/io/Preferences.h"
#include "engine/services/Analytics.h"
#include "engine/services/DeviceServices.h"
#include "engine/services/Platform.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace velmorratest {

/// One start of the game on the folder.
class AppDevice {
 public:
  explicit AppDevice(const std::filesystem::path& folder, std::string version = "1.4.2", std::uint64_t seed = 3)
      : folder_(folder), world_(OptionsFor(folder, seed)), scope_(world_) {
    engine::DeviceServices& services = engine::DeviceServices::Of(world_);
    engine::DesktopPlatform::Options platform;
    platform.applicationVersion = std::move(version);
    platform.environment = [](std::string_view) { return std::optional<std::string>(); };
    services.platform = std::make_unique<engine::DesktopPlatform>(std::move(platform));
    services.analytics = std::make_unique<engine::LocalAnalytics>(folder, [] { return std::chrono::system_clock::time_point(); });
  }
  ~AppDevice() { world_.Quit(); }
  AppDevice(const AppDevice&) = delete;
  AppDevice& operator=(const AppDevice&) = delete;

  engine::World& World() { return world_; }
  /// The analytics lines written so far (none before a start with consent).
  std::vector<std::string> AnalyticsLines() const {
    std::vector<std::string> lines;
    const std::string text = testsupport::ReadBytes(folder_ / "analytics-events.jsonl");
    std::size_t begin = 0;
    while (begin < text.size()) {
      std::size_t end = text.find('\n', begin);
      if (end == std::string::npos) end = text.size();
      lines.push_back(text.substr(begin, end - begin));
      begin = end + 1;
    }
    return lines;
  }
  /// The preferences file as another process would read it now.
  std::string SavedPreferences() const { return testsupport::ReadBytes(engine::Preferences::ProfileFile(folder_, "default")); }
  /// Boots and steps frames until `scene` is the active scene (at most `frames` frames).
  bool BootInto(const std::string& scene, int frames = 10) {
    if (!world_.Boot()) return false;
    return StepInto(scene, frames);
  }
  bool StepInto(const std::string& scene, int frames = 10) {
    for (int i = 0; i < frames && world_.ActiveSceneName() != scene; ++i) world_.Step();
    return world_.ActiveSceneName() == scene;
  }

 private:
  static engine::World::Options OptionsFor(const std::filesystem::path& folder, std::uint64_t seed) {
    engine::World::Options options;
    options.dataFolder = DataFolder();
    options.seed = seed;
    options.preferences = engine::Preferences::OpenProfile(folder, "default");
    return options;
  }

  std::filesystem::path folder_;
  engine::World world_;
  engine::WorldScope scope_;
};

}  // namespace velmorratest

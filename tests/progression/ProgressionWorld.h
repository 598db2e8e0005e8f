#pragma once
// A headless world on the real data with its preferences in memory (or in a store the test
// hands in), for the progression suites: the singletons are created from the data's templates
// on first use, exactly as in the game.

#include "tests/support/BattleFromData.h"

#include "progression/ArchiveController.h"
#include "progression/PlayerAccountController.h"
#include "progression/StoryMissionsController.h"

#include "engine/core/World.h"
#include "engine/io/Preferences.h"

#include <memory>
#include <string>

namespace velmorratest {

inline engine::World::Options RealDataOptions(std::unique_ptr<engine::Preferences> preferences = nullptr) {
  engine::World::Options options;
  options.dataFolder = DataFolder();
  options.preferences = std::move(preferences);
  return options;
}

/// An in-memory store holding `accountText` as the saved account.
inline std::unique_ptr<engine::Preferences> StoreHolding(const std::string& accountText) {
  auto preferences = engine::Preferences::InMemory();
  preferences->SetString("PlayerAccount", accountText);
  return preferences;
}

/// One world on the real data.
struct ProgressionWorld {
  explicit ProgressionWorld(std::unique_ptr<engine::Preferences> preferences = nullptr)
      : world(RealDataOptions(std::move(preferences))), scope(world) {}

  velmorra::PlayerAccountController& Accounts() { return *velmorra::PlayerAccountController::SharedController(); }
  velmorra::ArchiveController& Archives() { return *velmorra::ArchiveController::SharedController(); }
  velmorra::StoryMissionsController& Story() { return *velmorra::StoryMissionsController::SharedController(); }
  velmorra::PlayerAccount& Account() { return Accounts().Account(); }

  /// Steps frames until `seconds` of game time have passed.
  void Advance(float seconds) {
    const double until = world.Time().time + seconds;
    while (world.Time().time < until) world.Step();
  }

  /// The stored account text, or "" when nothing is stored.
  std::string StoredAccount() {
    return world.GetPreferences().Find(std::string(velmorra::PlayerAccountController::AccountPlayerPrefsKey)).value_or("");
  }

  engine::World world;
  engine::WorldScope scope;
};

}  // namespace velmorratest

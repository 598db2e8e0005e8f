#pragma once
// Data folders for the engine tests: the checked-in fixture folder, and the files a test
// writes into a scratch folder of its own (tests/support/Files.h).

#include "engine/core/World.h"
#include "tests/support/CallLog.h"
#include "tests/support/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace enginetest {

/// tests/engine/fixtures/data: scenes Boot, Arena and Broken, the Turret template and friends.
inline std::filesystem::path FixtureData() {
  return std::filesystem::path(__FILE__).parent_path() / "fixtures" / "data";
}

inline engine::World::Options FixtureOptions() {
  engine::World::Options options;
  options.dataFolder = FixtureData();
  return options;
}

/// A world on the fixture data, current for the test.
struct FixtureWorldTest : ::testing::Test {
  testsupport::CallLog log;  // outlives the world, whose teardown still logs
  engine::World world{FixtureOptions()};
  engine::WorldScope scope{world};
};

/// Writes `bytes` to the file at `relative` below `folder`, creating its folders.
inline void WriteDataFile(const std::filesystem::path& folder, const std::filesystem::path& relative,
                          const std::string& bytes) {
  std::filesystem::create_directories((folder / relative).parent_path());
  testsupport::WriteBytes(folder / relative, bytes);
}

}  // namespace enginetest

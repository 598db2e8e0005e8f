#pragma once
// Data folders for the engine tests: the checked-in fixture folder, and temporary folders that
// a test fills with the files it needs.

#include "engine/core/World.h"
#include "tests/support/CallLog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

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

/// A folder of its own under the system's temporary folder, removed with everything in it.
class TemporaryFolder {
 public:
  explicit TemporaryFolder(std::string_view purpose)
      : path_(std::filesystem::temp_directory_path() /
              ("velmorra-" + std::string(purpose) + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  /// Writes `bytes` to the file at `relative`, creating its folders.
  void Write(const std::filesystem::path& relative, std::string_view bytes) const {
    std::filesystem::create_directories((path_ / relative).parent_path());
    std::ofstream out(path_ / relative, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::filesystem::path path_;
};

}  // namespace enginetest

// The content checker: every scene and template of the real data loads without an error.

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

std::filesystem::path DataFolder() {
  const char* fromTest = std::getenv("VELMORRA_DATA_DIR");
  return fromTest != nullptr ? std::filesystem::path(fromTest) : std::filesystem::path(VELMORRA_SOURCE_DATA_DIR);
}

engine::World::Options RealData() {
  engine::World::Options options;
  options.dataFolder = DataFolder();
  return options;
}

TEST(Content, EveryTemplateLoads) {
  engine::World world(RealData());
  engine::WorldScope scope(world);
  std::vector<std::string> paths = world.GetResources().TemplatePaths();
  for (const auto& path : paths) {
    engine::LogCapture capture;
    EXPECT_NE(world.GetResources().LoadTemplate(path), nullptr) << path << "\n" << capture.Text();
  }
}

TEST(Content, EverySceneLoads) {
  engine::World world(RealData());
  engine::WorldScope scope(world);
  ASSERT_FALSE(world.SceneNames().empty());
  for (const auto& name : world.SceneNames()) {
    engine::LogCapture capture;
    EXPECT_TRUE(world.LoadSceneImmediately(name)) << name << "\n" << capture.Text();
    for (const auto& line : capture.Lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << name << ": " << line.text;
  }
}

TEST(Content, TheGameBootsAndRuns) {
  engine::World world(RealData());
  engine::LogCapture capture;
  ASSERT_TRUE(world.Boot());
  world.Run(120);
  world.Quit();
  for (const auto& line : capture.Lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

}  // namespace

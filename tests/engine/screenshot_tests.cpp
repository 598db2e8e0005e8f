// The headless backend's screenshot of a scene from data with a 3-D box and a HUD of sprites,
// a label, a button and a slider, checked by its pixels.

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/World.h"

#include "tests/support/Files.h"
#include "tests/support/ScreenshotScene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using testsupport::ScreenshotScene;

TEST(HeadlessScreenshot, ShowsTheBattlefieldUnderTheInterface) {
  engine::World world{ScreenshotScene::Data()};
  engine::WorldScope scope{world};
  engine::HeadlessBackend backend(world, ScreenshotScene::Width, ScreenshotScene::Height);
  ScreenshotScene::Build(world);
  backend.Step();  // the widgets lay themselves out and fill the draw list
  ScreenshotScene::Check(backend.Render(), world);

  testsupport::ScratchFolder scratch("velmorra-shot");
  const auto file = scratch.Path() / "shot.png";
  ASSERT_TRUE(backend.SaveScreenshot(file));
  EXPECT_GT(std::filesystem::file_size(file), static_cast<std::uintmax_t>(ScreenshotScene::Width * ScreenshotScene::Height * 4));
}

}  // namespace

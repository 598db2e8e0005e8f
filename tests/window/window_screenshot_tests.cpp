// The window backend under SDL's offscreen video driver and dummy audio driver: the same
// screenshot scene as the headless test, read back from the window's screen.

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "engine/render/TextMeasurer.h"

#include "tests/support/ScreenshotScene.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using testsupport::ScreenshotScene;

struct WindowTest : ::testing::Test {
  WindowTest() {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Software drawing all the way: the offscreen driver would otherwise load the GL stack,
    // whose drivers leave allocations behind that the leak checker reports.
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    ::setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
  }
  engine::World world{{}};
  engine::WorldScope scope{world};
};

TEST_F(WindowTest, ShowsTheSameSceneWithItsOwnFont) {
  engine::WindowOptions options;
  options.width = ScreenshotScene::Width;
  options.height = ScreenshotScene::Height;
  options.vsync = false;
  auto window = engine::SdlWindow::Open(world, options);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(engine::Screen::Of(world).width, ScreenshotScene::Width);
  // The window measures with DejaVu Sans, not the built-in font.
  EXPECT_NE(engine::TextMeasurerOf(world).LineWidth("Score 42", 16), engine::FixedAdvanceTextMeasurer().LineWidth("Score 42", 16));

  ScreenshotScene::Build(world);
  ScreenshotScene::FillCanvas(world);
  ASSERT_TRUE(window->Frame());
  ScreenshotScene::Check(window->LastFrame(), world);
  ScreenshotScene::Check(window->ReadScreen(), world);
}

TEST_F(WindowTest, PlaysSoundThroughTheAudioDevice) {
  auto window = engine::SdlWindow::Open(world, {.width = 160, .height = 120, .vsync = false});
  ASSERT_NE(window, nullptr);
  engine::AudioClips::Of(world).Load(R"({"Beep": {"tones": [{"frequency": 440, "duration": 0.2}]}})", "test", {});
  auto* source = world.CreateObject("Speaker")->AddComponent<engine::AudioSource>();
  source->SetClip(engine::AudioClip("Beep"));
  source->Play();
  ASSERT_TRUE(window->Frame());
  // The mixer has run ahead of the present by the queue's length.
  EXPECT_GT(engine::AudioSystem::Of(world).MixedUntil(), world.Time().unscaledTime);
}

}  // namespace

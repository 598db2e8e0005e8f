// The window backend under SDL's offscreen video driver and dummy audio driver: the same
// screenshot scene as the headless test, read back from the window's screen.

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/core/World.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/TextMeasurer.h"
#include "engine/services/DeviceServices.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"

#include "tests/support/CallLog.h"
#include "tests/support/Files.h"

#include <SDL.h>

#include <filesystem>

#include "tests/support/ScreenshotScene.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using testsupport::ScreenshotScene;

// Vsync is off so that frames don't wait on a display refresh. Audio stays a parameter because
// only the sound test needs a device; the input, pause and screenshot tests pass false.
engine::WindowOptions Small(bool audio) {
  engine::WindowOptions options;
  options.width = 160;
  options.height = 120;
  options.vsync = false;
  options.audio = audio;
  return options;
}

// SDL reads these variables when its subsystems start, so this must run before SdlWindow::Open.
// The final argument 1 overwrites values already in the environment, so a developer's own settings
// can't put a real window on screen.
void UseOffscreenDrivers() {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  // Software drawing all the way: the offscreen driver would otherwise load the GL stack,
  // whose drivers leave allocations behind that the leak checker reports.
  ::setenv("SDL_RENDER_DRIVER", "software", 1);
  ::setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
}

// The members are built before the constructor body runs, so the world exists before the drivers
// are chosen. That order works because each test opens its window later, in its own body. The
// scope is declared after the world it refers to and is therefore destroyed first.
struct WindowTest : ::testing::Test {
  WindowTest() { UseOffscreenDrivers(); }
  engine::World world{{}};
  engine::WorldScope scope{world};
};

TEST(WindowScreenshot, ShowsTheSameSceneWithItsOwnFont) {
  UseOffscreenDrivers();
  engine::World world{ScreenshotScene::Data()};
  engine::WorldScope scope{world};
  engine::WindowOptions options;
  options.width = ScreenshotScene::Width;
  options.height = ScreenshotScene::Height;
  options.vsync = false;
  auto window = engine::SdlWindow::Open(world, options);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(engine::Canvas2D::Of(world).Width(), ScreenshotScene::Width);
  // The window measures with DejaVu Sans, not the built-in font.
  EXPECT_NE(engine::TextMeasurerOf(world).LineWidth("Score 42", 16), engine::FixedAdvanceTextMeasurer().LineWidth("Score 42", 16));

  ScreenshotScene::Build(world);
  ASSERT_TRUE(window->Frame());
  // Both need the frame just run. The same check is applied to the frame the window kept and to
  // the pixels read back from its screen, so a fault in presenting shows up separately from one in
  // drawing.
  ScreenshotScene::Check(window->LastFrame(), world);
  ScreenshotScene::Check(window->ReadScreen(), world);
}

TEST_F(WindowTest, PlaysSoundThroughTheAudioDevice) {
  auto window = engine::SdlWindow::Open(world, Small(true));
  ASSERT_NE(window, nullptr);
  // The key in this JSON is the name the AudioClip below asks for, so the two must match.
  engine::AudioClips::Of(world).Load(R"({"Beep": {"tones": [{"frequency": 440, "duration": 0.2}]}})", "test", {});
  auto* source = world.CreateObject("Speaker")->AddComponent<engine::AudioSource>();
  source->SetClip(engine::AudioClip("Beep"));
  source->Play();
  ASSERT_TRUE(window->Frame());
  // The mixer has run ahead of the present by the queue's length.
  EXPECT_GT(engine::AudioSystem::Of(world).MixedUntil(), world.Time().unscaledTime);
}

/// Logs the taps its object takes.
class ClickProbe : public engine::Component {
 public:
  // OnClick overrides nothing; it is registered here under its name as a string, so renaming the
  // method means changing both.
  static void Reflect(engine::TypeBuilder<ClickProbe>& type) { type.Base<engine::Component>().Method("OnClick", &ClickProbe::OnClick); }
  // Borrowed, and null until the test sets it. OnClick uses it unchecked, so it must be set before
  // a frame delivers a tap.
  testsupport::CallLog* log = nullptr;
  void OnClick() { log->Add("Click(" + Name() + ")"); }
};
static engine::Registration<ClickProbe> clickProbeRegistration("WindowTestClickProbe");

// Only queues the event; nothing reacts until the next Frame. Every type other than motion is
// filled in as a left-button event. Fields not set here, such as the button state, stay zero, so a
// press and a release differ only in their type.
void PushMouse(std::uint32_t type, int x, int y) {
  SDL_Event event{};
  event.type = type;
  if (type == SDL_MOUSEMOTION) {
    event.motion.x = x;
    event.motion.y = y;
  } else {
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = x;
    event.button.y = y;
  }
  SDL_PushEvent(&event);
}

TEST(WindowInput, TheMouseTapsTheBattlefieldPressesButtonsAndDragsSliders) {
  UseOffscreenDrivers();
  engine::World world{ScreenshotScene::Data()};
  engine::WorldScope scope{world};
  engine::WindowOptions options = Small(false);
  // The clicks below are in scene coordinates: x = 250 would fall outside the 160-pixel width that
  // Small gives.
  options.width = ScreenshotScene::Width;
  options.height = ScreenshotScene::Height;
  auto window = engine::SdlWindow::Open(world, options);
  ASSERT_NE(window, nullptr);
  ScreenshotScene::Build(world);
  testsupport::CallLog log;
  world.FindActiveObject("Box")->AddComponent<ClickProbe>()->log = &log;
  world.FindActiveObject("Play Button")->GetComponent<engine::Button>()->Clicked.Add([&log](engine::Button&) { log.Add("Play"); });
  ASSERT_TRUE(window->Frame());  // laid out once

  PushMouse(SDL_MOUSEBUTTONDOWN, 160, 120);  // the box, beneath the interface
  PushMouse(SDL_MOUSEBUTTONUP, 160, 120);
  PushMouse(SDL_MOUSEBUTTONDOWN, 250, 30);  // the button over it
  PushMouse(SDL_MOUSEBUTTONUP, 250, 30);
  ASSERT_TRUE(window->Frame());
  // Both clicks are handled in one frame and logged in the order they were queued. Take also
  // empties the log, which the empty result expected after the drag relies on.
  EXPECT_EQ(log.Take(), "Click(Box) Play");

  auto* slider = world.FindActiveObject("Volume Slider")->GetComponent<engine::Slider>();
  // Press, move and release are all queued before a single frame, so the slider must follow a
  // whole drag within it. The pointer travels 50 pixels right at constant height and should leave
  // the value near 0.75.
  PushMouse(SDL_MOUSEBUTTONDOWN, 120, 175);
  PushMouse(SDL_MOUSEMOTION, 170, 175);
  PushMouse(SDL_MOUSEBUTTONUP, 170, 175);
  ASSERT_TRUE(window->Frame());
  EXPECT_NEAR(slider->Value(), 0.75f, 0.01f);
  EXPECT_EQ(log.Take(), "") << "a drag is no click";
}

/// Logs the application-paused notices it hears.
class PauseListener : public engine::Component {
 public:
  testsupport::CallLog* log = nullptr;

 protected:
  void OnApplicationPause(bool paused) override { log->Add(paused ? "paused" : "resumed"); }
};

// SDL gives all window changes one event type and tells them apart by this inner code.
void Push(std::uint8_t windowEvent) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = windowEvent;
  SDL_PushEvent(&event);
}

TEST_F(WindowTest, FocusLossMinimisingAndSendingToTheBackgroundPauseTheApplication) {
  engine::DeviceServices::Of(world).platform = std::make_unique<engine::DesktopPlatform>(engine::DesktopPlatform::Options());
  auto window = engine::SdlWindow::Open(world, Small(false));
  ASSERT_NE(window, nullptr);
  testsupport::CallLog log;
  world.CreateObject("Listener")->AddComponent<PauseListener>()->log = &log;

  Push(SDL_WINDOWEVENT_FOCUS_LOST);
  Push(SDL_WINDOWEVENT_MINIMIZED);  // still in the background: no second notice
  ASSERT_TRUE(window->Frame());
  // Restoring the window doesn't return the focus, so the application stays paused: after both
  // frames the log holds a single "paused" and no "resumed".
  Push(SDL_WINDOWEVENT_RESTORED);
  ASSERT_TRUE(window->Frame());
  EXPECT_EQ(log.Take(), "paused");
  Push(SDL_WINDOWEVENT_FOCUS_GAINED);
  ASSERT_TRUE(window->Frame());
  EXPECT_EQ(log.Take(), "resumed");

  engine::DeviceServices::Of(world).platform->SendToBackground();
  // Checked before the next frame, because the request must reach the window at once rather than
  // through a queued event.
  EXPECT_TRUE(window->InBackground());
  ASSERT_TRUE(window->Frame());
  EXPECT_EQ(log.Take(), "paused");
}

TEST_F(WindowTest, F12WritesAScreenshotAndClosingEndsTheLoop) {
  testsupport::ScratchFolder scratch("velmorra-window");
  // The test doesn't create this subfolder itself; the window is only given its path.
  const auto folder = scratch.Path() / "screenshots";
  engine::WindowOptions options = Small(false);
  options.screenshotFolder = folder;
  auto window = engine::SdlWindow::Open(world, options);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->Frame());
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_F12;
  SDL_PushEvent(&key);
  ASSERT_TRUE(window->Frame());
  // The file must exist by the time Frame returns, and the first screenshot is numbered 1, not 0.
  EXPECT_TRUE(std::filesystem::is_regular_file(folder / "screenshot-1.png"));

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  // A false result is how Frame tells its caller to stop looping; the F12 frame above still
  // returned true.
  EXPECT_FALSE(window->Frame());
}

}  // namespace

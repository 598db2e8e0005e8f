#pragma once
/// The desktop window (SDL2): the frame loop's outer edge where there is a display. Each frame
/// it hands the window's mouse, keys and typed text to the world's input router, steps the
/// world by the real time that passed, draws the frame at the world's render stage (the same
/// rasteriser as the headless backend, text in DejaVu Sans through SDL2_ttf), shows it with
/// vsync, and queues the frame's sound on the audio device. The mouse is one touch (its left
/// button); Escape is the back key.
///
/// F12 writes a screenshot. Minimising the window or losing the focus tells the router, which
/// tells the world that the application went to the background (World::PauseApplication(true));
/// getting both back tells it that it returned. The game's "send to background" (DesktopPlatform, when the
/// world has one) minimises the window. The window can be resized; the world's screen
/// follows it.

#include "engine/math/Vector.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/Image.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace engine {

class World;
class TtfFonts;

struct WindowOptions {
  /// The window's caption; the game names itself.
  std::string title;
  int width = 1280;
  int height = 720;
  bool vsync = true;
  /// Where F12 writes its screenshots.
  std::filesystem::path screenshotFolder = "screenshots";
  /// Plays sound on the default audio device (recorded either way when asked).
  bool audio = true;
};

class SdlWindow {
 public:
  /// True when a window can be opened here: a display (X11 or Wayland) or a video driver
  /// named in SDL_VIDEODRIVER (such as "offscreen").
  static bool DisplayAvailable();
  /// Opens the window for `world`, or null (with a log line) when SDL cannot.
  static std::unique_ptr<SdlWindow> Open(World& world, const WindowOptions& options = {});
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  /// Runs one frame (events, world step, drawing, sound). False once the window was closed or
  /// the world has quit.
  bool Frame();
  /// Frames until the window is closed or the world quits.
  void Run();

  /// The last frame drawn, as the window shows it.
  const Image& LastFrame() const { return image_; }
  /// The window's pixels read back from the screen it presented to.
  Image ReadScreen() const;
  /// Writes the last frame as a PNG.
  bool SaveScreenshot(const std::filesystem::path& path) const;
  /// Minimises the window (the game's "send to background"); the world hears at the next
  /// frame's input stage that the application went to the background.
  void Minimise();
  /// True while the window is minimised or has lost the focus.
  bool InBackground() const { return minimised_ || !focused_; }

 private:
  SdlWindow(World& world, const WindowOptions& options);
  bool Start();
  void HandleEvent(const SDL_Event& event);
  void SetBackground(bool minimised, bool focused);
  Vector2 DrawablePoint(int x, int y) const;
  void Present();
  void QueueSound();

  World& world_;
  WindowOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::uint32_t audioDevice_ = 0;
  std::shared_ptr<bool> open_ = std::make_shared<bool>(true);  // the render pass's lifeline
  std::shared_ptr<TtfFonts> fonts_;
  std::unique_ptr<FrameRenderer> frameRenderer_;
  Image image_;
  std::uint64_t lastCounter_ = 0;
  bool closed_ = false;
  bool minimised_ = false;
  bool focused_ = true;
  int screenshots_ = 0;
};

}  // namespace engine

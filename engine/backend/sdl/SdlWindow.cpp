/*
 * Runs a world in an SDL window. Start sets up video, fonts, the picture loader and sound, and
 * hooks them into the world; the destructor takes these hooks out again. Each Frame passes waiting
 * events to the InputRouter, steps the world by the real time that has passed, shows the image
 * drawn during that step and tops up the sound queue. Drawing happens inside World::Step through a
 * frame pass, so Present only copies image_ to the screen.
 */
#include "engine/backend/sdl/SdlWindow.h"

#include "engine/audio/AudioSystem.h"
#include "engine/backend/sdl/SdlText.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/core/Resources.h"
#include "engine/input/InputRouter.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/TextMeasurer.h"
#include "engine/render/Textures.h"
#include "engine/services/DeviceServices.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

namespace engine {

namespace {

// Sound queued ahead of the present, in seconds: enough to ride out a slow frame.
constexpr double kAudioAhead = 0.1;
// A frame never steps more than this much real time (a window dragged, a debugger stop).
constexpr float kMaxFrameSeconds = 0.25f;

}  // namespace

bool SdlWindow::DisplayAvailable() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as unset.
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

SdlWindow::SdlWindow(World& world, const WindowOptions& options) : world_(world), options_(options) {}

std::unique_ptr<SdlWindow> SdlWindow::Open(World& world, const WindowOptions& options) {
  std::unique_ptr<SdlWindow> window(new SdlWindow(world, options));
  // When Start fails halfway, the window object is destroyed here, so the destructor must cope
  // with any part that was never made.
  if (!window->Start()) return nullptr;
  return window;
}

bool SdlWindow::Start() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Log::Error("window: SDL cannot start its video: {}", SDL_GetError());
    return false;
  }
  if (TTF_Init() != 0) {
    Log::Error("window: SDL_ttf cannot start: {}", TTF_GetError());
    return false;
  }
  IMG_Init(IMG_INIT_PNG);
  const int width = std::clamp(options_.width, 64, 8192), height = std::clamp(options_.height, 64, 8192);
  window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ == nullptr) {
    Log::Error("window: cannot open a window: {}", SDL_GetError());
    return false;
  }
  renderer_ = SDL_CreateRenderer(window_, -1, options_.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  if (renderer_ == nullptr) {
    Log::Error("window: cannot draw into the window: {}", SDL_GetError());
    return false;
  }
  // The requested size stands in if the query fails. On a high-density display the drawable has
  // more pixels than the window has points, and the canvas takes the pixels.
  int drawableWidth = width, drawableHeight = height;
  SDL_GetRendererOutputSize(renderer_, &drawableWidth, &drawableHeight);
  Canvas2D::Of(world_).SetSize(drawableWidth, drawableHeight);

  // Text: DejaVu Sans when it is installed, the built-in font otherwise.
  std::unique_ptr<TextPainter> text;
  if (auto file = TtfFonts::FindDejaVuSans()) {
    fonts_ = std::make_shared<TtfFonts>(*file);
    SetTextMeasurer(world_, std::make_shared<TtfTextMeasurer>(fonts_));
    text = std::make_unique<TtfTextPainter>(fonts_);
  } else {
    Log::Warning("window: DejaVu Sans is not installed (fonts-dejavu-core); text uses the built-in font");
  }
  // The painter is null when no font file was found; the renderer then uses the built-in font.
  frameRenderer_ = std::make_unique<FrameRenderer>(std::move(text));
  // The frame is drawn at the world's render stage, after the interface has filled the draw
  // list and before the end of the frame; the pass does nothing once the window is gone.
  world_.AddFramePass(World::FrameStage::Render, [this, open = std::weak_ptr<bool>(open_)] {
    // The pass captures this but can outlive the window. The weak pointer expires along with
    // open_, and it is checked before any member is touched.
    if (open.lock()) frameRenderer_->Render(world_, image_);
  });

  // Pictures named by texture widgets come from data/textures/<name>.png.
  const std::filesystem::path textures = world_.DataFolder() / "textures";
  // The loader holds its own copy of the folder path and does not depend on the window's members.
  // Every failure returns an empty image; only a file that exists but cannot be read is logged.
  Textures::Of(world_).SetLoader([textures](std::string_view name) {
    Image image;
    // The name is checked before it is joined to the folder, so one that IsSafePath refuses never
    // reaches the file system.
    if (!Resources::IsSafePath(name)) return image;
    const std::filesystem::path file = textures / (std::string(name) + ".png");
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return image;
    SDL_Surface* loaded = IMG_Load(file.c_str());
    SDL_Surface* surface = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (loaded) SDL_FreeSurface(loaded);
    if (surface == nullptr) {
      Log::Error("window: cannot read the picture {}: {}", file.string(), IMG_GetError());
      return image;
    }
    image.Resize(surface->w, surface->h);
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; ++y) {
      const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
      // RGBA32 means the bytes R, G, B, A in memory order on any machine, so the indexes hold
      // whatever the byte order.
      for (int x = 0; x < surface->w; ++x) image.Set(x, y, {row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]});
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    return image;
  });

  if (options_.audio) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      // Sound is optional: a failure here is a warning, and the window opens with audioDevice_ at
      // 0, which QueueSound checks.
      Log::Warning("window: no sound: {}", SDL_GetError());
    } else {
      SDL_AudioSpec wanted{};
      wanted.freq = ClipSamples::SampleRate;
      wanted.format = AUDIO_F32SYS;
      wanted.channels = 1;
      wanted.samples = 1024;
      // No callback is given, so samples are pushed with SDL_QueueAudio. Allowing no changes makes
      // SDL convert to the hardware's format, so the mono float layout QueueSound counts on stays
      // true.
      audioDevice_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
      if (audioDevice_ == 0) {
        Log::Warning("window: no sound: {}", SDL_GetError());
      } else {
        // SDL opens devices paused; without this call the queue would never drain.
        SDL_PauseAudioDevice(audioDevice_, 0);
      }
    }
  }
  // The game's "send to background" minimises the window.
  if (auto* platform = dynamic_cast<DesktopPlatform*>(DeviceServices::Of(world_).platform.get())) {
    platform->SetSendToBackgroundHandler([this] { Minimise(); });
  }
  SDL_StartTextInput();
  // Taken last, so the time spent starting up is not part of the first frame's step.
  lastCounter_ = SDL_GetPerformanceCounter();
  return true;
}

SdlWindow::~SdlWindow() {
  // The handler captures this, so it has to be removed before the window goes away.
  if (auto* platform = dynamic_cast<DesktopPlatform*>(DeviceServices::Of(world_).platform.get())) {
    platform->SetSendToBackgroundHandler(nullptr);
  }
  if (audioDevice_ != 0) SDL_CloseAudioDevice(audioDevice_);
  Textures::Of(world_).SetLoader(nullptr);
  // The fonts are shared with the measurer and the painter. All of them let go before TTF_Quit,
  // because closing a font needs the library still running.
  if (fonts_) SetTextMeasurer(world_, nullptr);
  frameRenderer_.reset();
  fonts_.reset();
  // Destroyed in reverse order of creation: the texture belongs to the renderer, and the renderer
  // to the window.
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  IMG_Quit();
  if (TTF_WasInit() != 0) TTF_Quit();
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_AUDIO);
}

// Reports only changes to the router. Minimise sets the state itself, so an SDL event that arrives
// later for the same change is not reported twice.
void SdlWindow::SetBackground(bool minimised, bool focused) {
  InputRouter& router = InputRouter::Of(world_);
  if (minimised != minimised_) router.Minimised(minimised);
  if (focused != focused_) router.FocusChanged(focused);
  minimised_ = minimised;
  focused_ = focused;
}

Vector2 SdlWindow::DrawablePoint(int x, int y) const {
  // Mouse coordinates are in window points; the screen is the drawable's pixels (more of them
  // on a high-density display).
  int windowWidth = 1, windowHeight = 1, drawableWidth = 1, drawableHeight = 1;
  SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
  SDL_GetRendererOutputSize(renderer_, &drawableWidth, &drawableHeight);
  // With a window 640 points wide and a drawable of 1280 pixels, x 100 becomes 200. The lower
  // limit of 1 avoids dividing by zero.
  return {static_cast<float>(x) * static_cast<float>(drawableWidth) / static_cast<float>(std::max(windowWidth, 1)),
          static_cast<float>(y) * static_cast<float>(drawableHeight) / static_cast<float>(std::max(windowHeight, 1))};
}

namespace {

// Keys without a game meaning give nothing and are dropped by the caller; typed characters arrive
// separately as SDL_TEXTINPUT.
std::optional<Key> GameKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return Key::Escape;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Return;
    default: return std::nullopt;
  }
}

}  // namespace

void SdlWindow::HandleEvent(const SDL_Event& event) {
  InputRouter& input = InputRouter::Of(world_);
  switch (event.type) {
    case SDL_QUIT:
      closed_ = true;
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED: SetBackground(true, focused_); break;
        case SDL_WINDOWEVENT_RESTORED: SetBackground(false, focused_); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: SetBackground(minimised_, false); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: SetBackground(minimised_, true); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
          int w = 0, h = 0;
          SDL_GetRendererOutputSize(renderer_, &w, &h);
          // A size of zero is ignored, and the canvas keeps its last usable size.
          if (w > 0 && h > 0) Canvas2D::Of(world_).SetSize(w, h);
          break;
        }
        default: break;
      }
      break;
    // The mouse is one touch: its left button.
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT) input.PointerDown(DrawablePoint(event.button.x, event.button.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT) input.PointerUp(DrawablePoint(event.button.x, event.button.y));
      break;
    case SDL_MOUSEMOTION:
      input.PointerMove(DrawablePoint(event.motion.x, event.motion.y));
      break;
    case SDL_MOUSEWHEEL: {
      float notches = event.wheel.preciseY;
      // SDL reports flipped scrolling with the sign reversed; this turns it back so that one
      // direction has one sign.
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      int x = 0, y = 0;
      SDL_GetMouseState(&x, &y);
      input.Wheel(DrawablePoint(x, y), notches);
      break;
    }
    case SDL_KEYDOWN:
      if (event.key.keysym.sym == SDLK_F12) {
        // Holding F12 makes the system repeat the key; only the first press takes a picture. The
        // game keys below do pass their repeats on.
        if (event.key.repeat == 0) {
          const auto file = options_.screenshotFolder / ("screenshot-" + std::to_string(++screenshots_) + ".png");
          if (SaveScreenshot(file)) Log::Info("window: screenshot written to {}", file.string());
        }
      } else if (auto key = GameKey(event.key.keysym.sym)) {
        input.KeyDown(*key);
      }
      break;
    case SDL_KEYUP:
      if (auto key = GameKey(event.key.keysym.sym)) input.KeyUp(*key);
      break;
    case SDL_TEXTINPUT:
      input.TextInput(event.text.text);
      break;
    default: break;
  }
}

bool SdlWindow::Frame() {
  if (closed_ || world_.HasQuit()) return false;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) HandleEvent(event);
  // The whole event queue is emptied first, so a close request ends the loop before another step
  // runs.
  if (closed_) return false;

  const std::uint64_t counter = SDL_GetPerformanceCounter();
  float delta = static_cast<float>(static_cast<double>(counter - lastCounter_) / static_cast<double>(SDL_GetPerformanceFrequency()));
  lastCounter_ = counter;
  // After a stop of 2 seconds the world advances by 0.25 only. The lower bound keeps the step
  // above zero when two frames fall on nearly the same count.
  delta = std::clamp(delta, 1.0e-4f, kMaxFrameSeconds);
  world_.Step(delta);  // draws the frame at its render stage
  // The world may quit during its own step; that frame is neither shown nor given sound.
  if (world_.HasQuit()) return false;
  Present();
  // Runs after the step, so plays and stops made in this frame are already in the mix.
  QueueSound();
  // In the background the game goes on, but it need not spin: a minimised window has no
  // vsync to wait for.
  if (minimised_) SDL_Delay(16);
  return true;
}

void SdlWindow::Run() {
  while (Frame()) {
  }
}

void SdlWindow::Present() {
  int textureWidth = 0, textureHeight = 0;
  if (texture_ != nullptr) SDL_QueryTexture(texture_, nullptr, nullptr, &textureWidth, &textureHeight);
  // The texture is kept between frames and made again only when the image size changes, as after a
  // window resize.
  if (texture_ == nullptr || textureWidth != image_.Width() || textureHeight != image_.Height()) {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, image_.Width(), image_.Height());
    if (texture_ == nullptr) {
      Log::Error("window: cannot make the frame's texture: {}", SDL_GetError());
      return;
    }
  }
  SDL_UpdateTexture(texture_, nullptr, image_.Pixels().data(), image_.Width() * 4);
  SDL_RenderClear(renderer_);
  // With no rectangles given, the whole image is stretched over the whole drawable.
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

void SdlWindow::QueueSound() {
  if (audioDevice_ == 0) return;
  AudioSystem& audio = AudioSystem::Of(world_);
  // The queue size is in bytes; dividing by the sample size and the rate gives seconds, which
  // works because there is one channel.
  const double queued = static_cast<double>(SDL_GetQueuedAudioSize(audioDevice_)) / sizeof(float) / ClipSamples::SampleRate;
  // With 0.03 seconds still queued, 0.07 seconds are mixed. A full queue gives zero or less, and
  // nothing is added.
  const int frames = static_cast<int>((kAudioAhead - queued) * ClipSamples::SampleRate);
  if (frames <= 0) return;
  // Starts as silence because Mix adds to the buffer.
  std::vector<float> block(static_cast<std::size_t>(frames), 0.0f);
  audio.Mix(world_, block.data(), frames);
  // Overlapping voices can add up beyond full scale, so the sum is limited here.
  for (float& s : block) s = std::clamp(s, -1.0f, 1.0f);
  SDL_QueueAudio(audioDevice_, block.data(), static_cast<std::uint32_t>(block.size() * sizeof(float)));
}

Image SdlWindow::ReadScreen() const {
  // What a present shows is undefined to read afterwards: the last frame is drawn again into
  // the back buffer and read from there.
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  // Before the first successful Present there is no texture, and the result is an empty image.
  if (texture_ == nullptr || w <= 0 || h <= 0) return {};
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  Image screen(w, h);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, screen.Pixels().data(), w * 4) != 0) {
    Log::Error("window: cannot read the screen back: {}", SDL_GetError());
    return {};
  }
  return screen;
}

// Saves the image last drawn by the world, not the screen. F12 is handled before the step, so it
// saves the previous frame, at the image's own size.
bool SdlWindow::SaveScreenshot(const std::filesystem::path& path) const { return image_.SavePng(path); }

void SdlWindow::Minimise() {
  if (window_ == nullptr) return;
  SDL_MinimizeWindow(window_);
  // The application is in the background from now on, whether or not the window system
  // reports the minimise (some drivers never do); restoring the window brings it back.
  SetBackground(true, focused_);
}

}  // namespace engine

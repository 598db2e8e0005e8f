#pragma once
/// The backend without a display (tests, CI, a machine without a screen): the world steps at
/// its fixed delta, sound is only recorded (AudioSystem), and a picture of the frame is drawn
/// only when asked for, with the built-in font.

#include "engine/render/FrameRenderer.h"
#include "engine/render/Image.h"

#include <filesystem>

namespace engine {

class World;

class HeadlessBackend {
 public:
  /// Renders at `width` × `height` pixels (the world's screen takes that size).
  HeadlessBackend(World& world, int width = 1280, int height = 720);

  /// Runs one frame.
  void Step();
  /// The picture of the world as it is now.
  const Image& Render();
  /// Renders and writes a PNG; false, with a log line, when it cannot be written.
  bool SaveScreenshot(const std::filesystem::path& path);

 private:
  World& world_;
  FrameRenderer renderer_;
  Image image_;
};

}  // namespace engine

#pragma once
/// Draws one frame of a world into a picture of the screen's size: the battlefield through the
/// main camera (or a black screen without one), then the UI's draw list over it. Backends own
/// one each; the window shows the picture, the headless backend saves it as a screenshot.

#include "engine/render/CanvasPass.h"
#include "engine/render/Image.h"
#include "engine/render/ScenePass.h"
#include "engine/render/TextPainter.h"

#include <memory>

namespace engine {

class World;

class FrameRenderer {
 public:
  /// Draws text with the built-in font unless another painter is given.
  explicit FrameRenderer(std::unique_ptr<TextPainter> text = nullptr);

  /// Renders the world's current state into `target`, resized to the screen size of Canvas2D::Of(world).
  void Render(World& world, Image& target);
  const ScenePass& Scene() const { return scene_; }

  /// How many rows of a picture `width` pixels wide are drawn at a time: about kBandBytes.
  static int BandRows(int width);
  static constexpr int kBandBytes = 256 * 1024;

 private:
  ScenePass scene_;
  CanvasPass ui_;
  std::unique_ptr<TextPainter> text_;
};

}  // namespace engine

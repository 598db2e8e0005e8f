#pragma once
/// The size of the screen in pixels: the window's drawable size, or the size the headless
/// backend renders at. Cameras take their aspect from it and the UI root its scale.

namespace engine {

class World;

struct Screen {
  int width = 1280;
  int height = 720;

  /// The screen of `world`; backends set it, and set it again when a window is resized.
  static Screen& Of(World& world);
};

}  // namespace engine

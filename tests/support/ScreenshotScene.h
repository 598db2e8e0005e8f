#pragma once
// The screenshot scene (fixtures/screenshot): a box on the battlefield and, over it, a HUD of
// sprites, a label, a button and a slider, with the places and colours a test can look for in
// the picture.

#include "engine/core/World.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/Image.h"
#include "engine/render/TextMeasurer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace testsupport {

struct ScreenshotScene {
  static constexpr int Width = 320;
  static constexpr int Height = 240;
  static constexpr engine::Color Background{0.1f, 0.1f, 0.3f, 1.0f};
  static constexpr engine::PixelRect Coin{10, 10, 40, 40};
  static constexpr engine::PixelRect Gem{60, 10, 40, 40};
  static constexpr engine::PixelRect Button{200, 10, 100, 40};
  static constexpr engine::PixelRect Label{10, 200, 300, 20};
  static constexpr engine::PixelRect SliderTrack{20, 170, 200, 10};
  static inline const std::string LabelText = "Score 42";

  /// A world whose data folder holds the screenshot scene and its atlas.
  static engine::World::Options Data() {
    engine::World::Options options;
    options.dataFolder = std::filesystem::path(__FILE__).parent_path() / "fixtures" / "screenshot";
    return options;
  }

  /// Loads the scene: the camera, the box and the HUD's widgets, all from data. The widgets
  /// fill the UI draw list when the world steps.
  static void Build(engine::World& world) { ASSERT_TRUE(world.LoadSceneImmediately("Screenshot")); }

  /// The hue that leads a pixel, or '.' for the background and 'w' for white.
  static char Hue(engine::Rgba8 p) {
    const engine::Rgba8 bg = engine::Rgba8::From(Background);
    if (std::abs(p.r - bg.r) + std::abs(p.g - bg.g) + std::abs(p.b - bg.b) < 12) return '.';
    if (p.r > 200 && p.g > 200 && p.b > 200) return 'w';
    if (p.r > 200 && p.g > 150 && p.b < 60) return 'y';  // gold
    if (std::abs(p.r - p.g) < 12 && std::abs(p.g - p.b) < 12) return 'k';  // grey
    if (p.r > p.g + 40 && p.r > p.b + 40) return 'r';
    if (p.g > p.r + 40 && p.g > p.b + 40) return 'g';
    if (p.b > p.r + 40) return 'c';  // cyan-blue
    return '?';
  }

  /// Counts pixels of a hue in a rectangle.
  static int Count(const engine::Image& image, engine::PixelRect rect, char hue) {
    int n = 0;
    for (int y = static_cast<int>(rect.y); y < static_cast<int>(rect.y + rect.height); ++y) {
      for (int x = static_cast<int>(rect.x); x < static_cast<int>(rect.x + rect.width); ++x) n += Hue(image.At(x, y)) == hue;
    }
    return n;
  }

  /// What a player sees, checked on the picture: shapes by colour and place, text by where its
  /// ink lies (never by its glyphs).
  static void Check(const engine::Image& image, engine::World& world) {
    ASSERT_EQ(image.Width(), Width);
    ASSERT_EQ(image.Height(), Height);
    auto at = [&](int x, int y) { return Hue(image.At(x, y)); };
    EXPECT_EQ(at(5, 120), '.') << "background";
    EXPECT_EQ(at(160, 120), 'r') << "the box in the middle of the battlefield";
    EXPECT_EQ(at(100, 120), '.') << "nothing left of the box";
    EXPECT_EQ(at(30, 30), 'y') << "coin";
    EXPECT_EQ(at(12, 12), '.') << "the coin is round";
    EXPECT_EQ(at(64, 30), 'c') << "gem";
    EXPECT_EQ(at(62, 12), '.') << "the gem is a diamond";
    EXPECT_GT(Count(image, {70, 20, 20, 20}, 'k') + Count(image, {70, 20, 20, 20}, 'w'), 10) << "the gem's glyph";
    EXPECT_EQ(at(205, 30), 'k') << "button";
    EXPECT_GT(Count(image, {Button.x + 20, Button.y + 10, 60, 22}, 'w'), 20) << "the button's label";
    EXPECT_EQ(Count(image, {Button.x + 2, Button.y + 2, 15, 36}, 'w'), 0) << "the label is centred";
    EXPECT_EQ(at(40, 175), 'g') << "slider fill";
    EXPECT_EQ(at(200, 175), 'k') << "slider track beyond the value";
    EXPECT_EQ(at(120, 175), 'w') << "slider thumb at the value";

    const float width = engine::TextMeasurerOf(world).LineWidth(LabelText, 16);
    const int labelRight = static_cast<int>(Label.x + width);
    EXPECT_GT(Count(image, {Label.x, Label.y, width, Label.height}, 'w'), 30) << "label ink";
    EXPECT_EQ(Count(image, {static_cast<float>(labelRight + 2), Label.y, 60, Label.height}, 'w'), 0) << "label ink ends where it measures";
  }
};

}  // namespace testsupport

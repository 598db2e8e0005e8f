// The rasteriser's inner loops and how a frame is drawn band by band: the AVX2 and portable
// blending paths mix exactly the pixels the formula gives, and a frame drawn in bands is the
// frame drawn whole.

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/CanvasPass.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/Image.h"
#include "engine/render/Mesh.h"
#include "engine/render/Painter2D.h"
#include "engine/render/PixelBlend.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScenePass.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/TextPainter.h"
#include "engine/render/Textures.h"

#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using engine::Color;
using engine::Image;
using engine::Painter2D;
using engine::PixelRect;
using engine::Rgba8;
namespace pixelblend = engine::pixelblend;

// --- the blending paths -------------------------------------------------------------------------

// The mix written out with a true division: c' = round((c × (255 − a) + colour × a) / 255),
// alpha's colour taken as 255, a = (alpha × k + 127) / 255 for a coverage byte k.
Rgba8 Reference(Rgba8 pixel, Rgba8 color, unsigned coverage = 255) {
  // Full coverage leaves alpha exactly as it was, since (alpha × 255 + 127) / 255 is alpha. Alpha
  // 200 under coverage 128 gives 25727 / 255, so 100.
  const unsigned a = (color.a * coverage + 127u) / 255u;
  // Adding 127 before the division rounds to the nearest value: 200 mixed with 100 at a = 128 is
  // (25400 + 12800 + 127) / 255 = 150. The ends are exact: a = 0 returns c and a = 255 returns the
  // colour.
  const auto mix = [a](unsigned c, unsigned colour) { return static_cast<std::uint8_t>((c * (255u - a) + colour * a + 127u) / 255u); };
  // The pixel's own alpha moves towards 255 instead of towards the colour's alpha, so an opaque
  // pixel stays opaque under any blend.
  return {mix(pixel.r, color.r), mix(pixel.g, color.g), mix(pixel.b, color.b), mix(pixel.a, 255u)};
}

std::vector<Rgba8> RandomPixels(std::size_t count, unsigned seed) {
  // The C++ standard fixes the output of mt19937, so a seed gives the same pixels on each platform
  // and a failing pixel index can be reproduced.
  std::mt19937 random(seed);
  std::vector<Rgba8> pixels(count);
  for (Rgba8& p : pixels) {
    // Values in braces are evaluated left to right, which keeps the order of the channels fixed.
    // The cast keeps the low byte of each draw.
    p = {static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
         static_cast<std::uint8_t>(random())};
  }
  return pixels;
}

std::vector<pixelblend::Path> Paths() {
  // The portable path is tested on every machine. AVX2 joins only where it is available, so a run
  // on a machine without it passes having checked the portable path alone.
  std::vector<pixelblend::Path> paths = {pixelblend::Path::Portable};
  if (pixelblend::Available(pixelblend::Path::Avx2)) paths.push_back(pixelblend::Path::Avx2);
  return paths;
}

const char* NameOf(pixelblend::Path path) { return path == pixelblend::Path::Avx2 ? "AVX2" : "portable"; }

TEST(PixelBlend, EveryChannelValueUnderEveryAlphaMixesAsTheFormulaOnEveryPath) {
  for (const pixelblend::Path path : Paths()) {
    for (const std::uint8_t colour : {0, 1, 127, 128, 200, 254, 255}) {
      // Three different channel values test three colours in one pass: 200 gives 200, 55 and 100.
      // The alpha here is a placeholder that the inner loop overwrites.
      const Rgba8 base{colour, static_cast<std::uint8_t>(255 - colour), static_cast<std::uint8_t>(colour / 2), 0};
      for (unsigned alpha = 0; alpha < 256; ++alpha) {
        Rgba8 color = base;
        color.a = static_cast<std::uint8_t>(alpha);
        // Pixel i has every channel i: all 256 values under this colour and alpha.
        std::vector<Rgba8> pixels(256);
        for (unsigned i = 0; i < 256; ++i) pixels[i] = {std::uint8_t(i), std::uint8_t(i), std::uint8_t(i), std::uint8_t(i)};
        // Span blends in place, so the formula needs a copy of what was there before.
        const std::vector<Rgba8> before = pixels;
        pixelblend::Span(pixels.data(), pixels.size(), color, path);
        for (unsigned i = 0; i < 256; ++i) {
          ASSERT_EQ(pixels[i], Reference(before[i], color)) << NameOf(path) << ": channel " << i << " under alpha " << alpha;
        }
      }
    }
  }
}

// One run or a block of runs. A row count of 1 selects the overload without a stride, a larger one
// the overload that steps from row to row.
struct SpanCase : testsupport::NamedCase {
  std::size_t count;
  std::size_t rows;
  Rgba8 color;
};

class BlendSpanTest : public ::testing::TestWithParam<SpanCase> {};

TEST_P(BlendSpanTest, EveryPathGivesTheFormulasPixelsAndLeavesTheNeighboursAlone) {
  const SpanCase& c = GetParam();
  // Rows of `stride` pixels; each run starts at column 8 and is followed by 8 more.
  const std::size_t stride = c.count + 16;
  // Random neighbours make a stray write visible, which a plain background could hide. Each path
  // starts from this same picture.
  const std::vector<Rgba8> original = RandomPixels(stride * c.rows, 7);
  for (const pixelblend::Path path : Paths()) {
    std::vector<Rgba8> pixels = original;
    if (c.rows == 1) {
      pixelblend::Span(pixels.data() + 8, c.count, c.color, path);
    } else {
      pixelblend::Span(pixels.data() + 8, stride, c.count, c.rows, c.color, path);
    }
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      // The remainder is the column within the row. With a count of 7 the stride is 23 and columns
      // 8 to 14 are inside; with a count of 0 no column is, so nothing may change.
      const bool inside = i % stride >= 8 && i % stride < 8 + c.count;
      ASSERT_EQ(pixels[i], inside ? Reference(original[i], c.color) : original[i]) << NameOf(path) << ": pixel " << i;
    }
  }
}

// An AVX2 register holds eight 4-byte pixels, so the counts sit around multiples of eight: 7 is
// all remainder, 8 has none, 9 leaves one and 23 is two full registers and seven. Alphas 0, 1, 254
// and 255 cover the ends of the blend, where a shortcut or a rounding slip would show.
INSTANTIATE_TEST_SUITE_P(
    Runs, BlendSpanTest,
    ::testing::Values(SpanCase{{"Empty"}, 0, 1, {200, 100, 50, 128}}, SpanCase{{"OnePixel"}, 1, 1, {200, 100, 50, 128}},
                      SpanCase{{"SevenPixelsAllInTheMaskedEnd"}, 7, 1, {10, 250, 90, 77}},
                      SpanCase{{"ExactlyEight"}, 8, 1, {10, 250, 90, 230}}, SpanCase{{"EightAndOne"}, 9, 1, {1, 2, 3, 4}},
                      SpanCase{{"SixteenAndSeven"}, 23, 1, {1, 2, 3, 200}}, SpanCase{{"AListCellWide"}, 110, 1, {48, 64, 80, 230}},
                      SpanCase{{"ABlockOfRows"}, 110, 5, {48, 64, 80, 230}}, SpanCase{{"AnOpaqueBlock"}, 13, 4, {9, 8, 7, 255}},
                      SpanCase{{"OpaqueIsCopied"}, 37, 1, {9, 8, 7, 255}}, SpanCase{{"InvisibleChangesNothing"}, 37, 3, {9, 8, 7, 0}},
                      SpanCase{{"AlmostOpaque"}, 37, 1, {255, 0, 128, 254}}, SpanCase{{"AlmostInvisible"}, 37, 1, {255, 0, 128, 1}}),
    testsupport::CaseName());

// How the coverage bytes are filled: Glyph has only 0 and 255, as a font without smoothing would,
// Partial mixes zeros with arbitrary values, and Empty and Solid are uniform.
enum class Mask { Glyph, Partial, Empty, Solid };

struct CoverageCase : testsupport::NamedCase {
  std::size_t count;
  std::size_t rows;
  std::size_t slack;  // pixels of the picture's row past the run
  Mask mask;
  Rgba8 color;
};

class BlendCoverageTest : public ::testing::TestWithParam<CoverageCase> {};

TEST_P(BlendCoverageTest, EveryPathGivesTheFormulasPixelsAndLeavesTheRestAlone) {
  const CoverageCase& c = GetParam();
  // A picture `stride` pixels wide; the run starts at column 3 of each row and the picture's
  // row ends `slack` pixels after it (the last row ends the memory, for the sanitizer).
  const std::size_t stride = 3 + c.count + c.slack;
  const std::vector<Rgba8> original = RandomPixels(stride * c.rows, 11);
  std::mt19937 random(5);
  // Mask rows are two bytes longer than the run, so this stride differs from both the count and
  // the picture's stride. Mixing them up would read the wrong coverage from the second row on.
  const std::size_t coverageStride = c.count + 2;
  std::vector<std::uint8_t> coverage(coverageStride * c.rows);
  for (std::uint8_t& k : coverage) {
    switch (c.mask) {
      case Mask::Glyph: k = random() % 2 ? 255 : 0; break;
      // About a third of the bytes are forced to 0, so covered and uncovered pixels lie side by
      // side within a group of eight.
      case Mask::Partial: k = random() % 3 == 0 ? 0 : static_cast<std::uint8_t>(random()); break;
      case Mask::Empty: k = 0; break;
      case Mask::Solid: k = 255; break;
    }
  }
  for (const pixelblend::Path path : Paths()) {
    std::vector<Rgba8> pixels = original;
    // The argument after the rows is the number of pixels from the start of the run to the end of
    // the picture's row. With a count of 7 and a slack of 20 the stride is 30 and this is 27. It
    // tells a path how far past the run it still stays within the row.
    pixelblend::Coverage(pixels.data() + 3, stride, coverage.data(), coverageStride, c.count, c.rows, c.count + c.slack, c.color, path);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      const std::size_t row = i / stride, column = i % stride;
      const bool inside = row < c.rows && column >= 3 && column < 3 + c.count;
      // The mask has no lead columns, so 3 is taken off the picture's column. With a count of 7,
      // row 2 and column 5 read coverage byte 2 × 9 + 5 − 3 = 20.
      const Rgba8 expected = inside ? Reference(original[i], c.color, coverage[row * coverageStride + column - 3]) : original[i];
      ASSERT_EQ(pixels[i], expected) << NameOf(path) << ": row " << row << ", column " << column;
    }
  }
}

// The 7-pixel glyph rows come with a slack of 20 and of 0. Without slack, the pixel after the run
// already belongs to the next row, or lies past the memory on the last one, so handling a full
// group of eight there would be wrong.
INSTANTIATE_TEST_SUITE_P(
    Masks, BlendCoverageTest,
    ::testing::Values(CoverageCase{{"GlyphRowsWithRoomToSpare"}, 7, 11, 20, Mask::Glyph, {255, 255, 255, 230}},
                      CoverageCase{{"GlyphRowsAtThePicturesRightEdge"}, 7, 11, 0, Mask::Glyph, {255, 255, 255, 230}},
                      CoverageCase{{"OpaqueGlyphs"}, 13, 5, 1, Mask::Glyph, {20, 30, 40, 255}},
                      CoverageCase{{"SmoothEdgesOfAFont"}, 29, 6, 3, Mask::Partial, {200, 120, 60, 200}},
                      CoverageCase{{"SmoothEdgesAtTheRightEdge"}, 21, 4, 0, Mask::Partial, {200, 120, 60, 255}},
                      CoverageCase{{"NothingCovered"}, 16, 3, 8, Mask::Empty, {200, 120, 60, 255}},
                      CoverageCase{{"AllCovered"}, 16, 3, 8, Mask::Solid, {200, 120, 60, 99}},
                      CoverageCase{{"InvisibleColour"}, 16, 3, 8, Mask::Partial, {200, 120, 60, 0}},
                      CoverageCase{{"OnePixel"}, 1, 1, 0, Mask::Partial, {1, 2, 3, 128}}),
    testsupport::CaseName());

// --- drawing band by band -----------------------------------------------------------------------

struct BandCase : testsupport::NamedCase {
  // Called once for the whole picture and once for each band, so it must draw the same thing each
  // time and set any clip it needs itself.
  std::function<void(Painter2D&)> draw;
};

class BandTest : public ::testing::TestWithParam<BandCase> {};

// Each primitive drawn through bands of a few rows touches only its band's rows, and the
// bands together make the picture drawn whole.
TEST_P(BandTest, DrawsOnlyItsRowsAndTheBandsMakeTheWholePicture) {
  // A random background makes translucent results depend on what lies below, so a row blended
  // twice differs from one blended once.
  const std::vector<Rgba8> background = RandomPixels(40 * 30, 3);
  Image whole(40, 30);
  whole.Pixels() = background;
  Painter2D wholePainter(whole);
  GetParam().draw(wholePainter);

  Image banded(40, 30);
  banded.Pixels() = background;
  Painter2D bandPainter(banded);
  // Bands start at 0, 7, 14, 21 and 28. The last one asks for rows up to 35 in a picture of 30, so
  // the painter has to cut it at the edge.
  for (int first = 0; first < 30; first += 7) {
    // Taken anew for each band, so the rows finished by earlier bands count as already there.
    const Image before = banded;
    // The same painter serves all the bands, so each call must replace the previous rows. If the
    // limits were intersected, nothing would be drawn after the first band.
    bandPainter.SetRows(first, first + 7);
    GetParam().draw(bandPainter);
    for (int y = 0; y < 30; ++y) {
      if (y >= first && y < first + 7) continue;
      for (int x = 0; x < 40; ++x) ASSERT_EQ(banded.At(x, y), before.At(x, y)) << "band at " << first << " drew on row " << y;
    }
  }
  EXPECT_EQ(banded.Pixels(), whole.Pixels());
}

// 9 × 16 coverage bytes without a visible pattern. The cast wraps at 256, so i = 7 gives 259 − 256
// = 3, and because 37 is odd the 144 values are all different.
const std::vector<std::uint8_t> kMask = [] {
  std::vector<std::uint8_t> mask(9 * 16);
  for (std::size_t i = 0; i < mask.size(); ++i) mask[i] = static_cast<std::uint8_t>(i * 37);
  return mask;
}();

// A small source picture whose pixels also vary in alpha. The band test enlarges it to 31 × 23, so
// bands cut through the middle of source pixels.
const Image kPicture = [] {
  Image picture(5, 3);
  picture.Pixels() = RandomPixels(15, 9);
  return picture;
}();

// Fractional edges and partial fills check that positions are worked out from the whole shape and
// not from the band's top. The rectangle from 4.6 to 23.8, for example, crosses the band edges at
// 7, 14 and 21. Clear is included because it too must keep to the rows.
INSTANTIATE_TEST_SUITE_P(
    Primitives, BandTest,
    ::testing::Values(
        BandCase{{"Rect"}, [](Painter2D& p) { p.FillRect({2.3f, 4.6f, 30, 19.2f}, {1, 0.5f, 0, 0.6f}); }},
        BandCase{{"ClippedRect"},
                 [](Painter2D& p) {
                   p.SetClip({5, 6.5f, 20, 11});
                   p.FillRect({0, 0, 40, 30}, {0, 1, 0.5f, 0.8f});
                 }},
        BandCase{{"Circle"}, [](Painter2D& p) { p.FillShape("circle", {3, 2, 33, 25}, {0.2f, 0.4f, 1, 0.7f}); }},
        BandCase{{"RoundedRectFilledFromBelow"},
                 [](Painter2D& p) { p.FillShape("roundedRect", {1, 1, 38, 27}, {1, 1, 1, 0.5f}, engine::SpriteFill::Vertical, 0.6f); }},
        BandCase{{"RadialFill"}, [](Painter2D& p) { p.FillShape("rect", {0, 0, 40, 30}, {1, 0, 1, 0.9f}, engine::SpriteFill::Radial360, 0.7f); }},
        BandCase{{"Polygon"},
                 [](Painter2D& p) {
                   const engine::Vector2 points[] = {{1, 1}, {38, 9}, {20, 29}, {3, 20}};
                   p.FillPolygon(points, {0.5f, 0.5f, 0, 1});
                 }},
        BandCase{{"Mask"}, [](Painter2D& p) { p.FillMask(kMask.data(), 9, 16, 12, 5, {1, 1, 0, 0.9f}); }},
        BandCase{{"Image"}, [](Painter2D& p) { p.DrawImage(kPicture, {4, 3, 31, 23}, {1, 1, 1, 0.8f}); }},
        BandCase{{"Clear"}, [](Painter2D& p) { p.Clear({1, 2, 3, 4}); }}),
    testsupport::CaseName());

TEST(Painter, MeasuresTheRowsOfMasksWithoutDrawing) {
  Image image(40, 30, {1, 2, 3, 255});
  const Image before = image;
  Painter2D painter(image);
  painter.BeginMeasuring();
  painter.FillMask(kMask.data(), 9, 16, 12, 5, {1, 1, 1, 1});
  painter.FillMask(kMask.data(), 9, 16, 30, 20, {1, 1, 1, 1});  // rows 20..29 lie inside
  // The result runs from the first row to one past the last. The masks span rows 5 to 20 and 20 to
  // 35; their union is cut at the picture's height, which gives 5 and 30.
  EXPECT_EQ(painter.EndMeasuring(), (std::pair{5, 30}));
  EXPECT_EQ(image.Pixels(), before.Pixels());

  painter.BeginMeasuring();
  const auto none = painter.EndMeasuring();
  // Only the equality of the two ends is checked, so callers should test for that and not for
  // particular values.
  EXPECT_EQ(none.first, none.second) << "nothing drawn, no rows";
  painter.BeginMeasuring();
  painter.FillRect({0, 10, 5, 1}, {1, 1, 1, 1});  // anything but a mask counts as every row
  // The rectangle covers row 10 alone, yet the answer is the whole height. A range that is too
  // large costs time, while one that is too small would lose pixels.
  EXPECT_EQ(painter.EndMeasuring(), (std::pair{0, 30}));
  EXPECT_EQ(image.Pixels(), before.Pixels());

  // Shows that EndMeasuring puts the painter back into drawing mode.
  painter.FillMask(kMask.data(), 9, 16, 12, 5, {1, 1, 1, 1});  // drawing again afterwards
  EXPECT_NE(image.Pixels(), before.Pixels());
}

struct InkCase : testsupport::NamedCase {
  const char* text;
  int fontSize;
  float top;
};

class InkRowsTest : public ::testing::TestWithParam<InkCase> {};

TEST_P(InkRowsTest, HoldEveryRowTheBuiltinFontInks) {
  const InkCase& c = GetParam();
  engine::DrawCommand2D command;
  command.kind = engine::DrawCommand2D::Kind::Text;
  command.text = c.text;
  command.fontSize = c.fontSize;
  command.rect = {2, c.top, 300, 10};
  engine::BuiltinTextPainter text;
  const auto rows = text.InkRows(command);
  // The built-in painter must know its rows. The result is optional because a text painter may be
  // unable to tell.
  ASSERT_TRUE(rows.has_value());
  Image image(320, 400, {0, 0, 0, 255});
  Painter2D painter(image);
  text.DrawText(painter, command);
  int inked = 0;
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      // Opaque black is the background, so any other value counts as ink.
      if (image.At(x, y) == Rgba8{0, 0, 0, 255}) continue;
      ++inked;
      EXPECT_GE(y, rows->first);
      EXPECT_LT(y, rows->second);
      // One inked pixel settles the row, so inked counts rows and a failure is reported once per
      // row.
      break;
    }
  }
  // Without this, a text that drew nothing would pass the row checks unseen.
  EXPECT_GT(inked, 0);
}

// The tops 20.5 and 20.4999 lie on either side of the point where rounding moves to another row,
// so the measured rows and the drawn ones must round alike. The text that starts at −30 has lines
// above the picture.
INSTANTIATE_TEST_SUITE_P(
    Texts, InkRowsTest,
    ::testing::Values(InkCase{{"OneLine"}, "Archery Range", 11, 20}, InkCase{{"BetweenRows"}, "gjpqy", 10, 20.5f},
                      InkCase{{"JustBelowAHalf"}, "Hg", 13, 20.4999f}, InkCase{{"ThreeLines"}, "A\nB\ngq", 16, 3},
                      InkCase{{"LargeFont"}, "Wy", 90, 100.25f}, InkCase{{"StartsAboveThePicture"}, "a\nb\nc\nd", 20, -30},
                      InkCase{{"ManyLines"}, "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n18\n19\n20\n21\n22\n23\n24\n25", 9, 0.7f}),
    testsupport::CaseName());

// A painter that cannot tell where its ink goes: its text is drawn into every band.
class UnboundedTextPainter final : public engine::TextPainter {
 public:
  // Forwards to the built-in painter but leaves InkRows alone, so the pixels are the same and only
  // the knowledge of the rows is missing. That is why one reference picture serves both kinds of
  // painter.
  void DrawText(Painter2D& painter, const engine::DrawCommand2D& command) override { builtin_.DrawText(painter, command); }

 private:
  engine::BuiltinTextPainter builtin_;
};

/// A battlefield and a crowded, seeded draw list of every kind of command, crossing bands.
void BuildBusyFrame(engine::World& world, int width, int height) {
  engine::Canvas2D& canvas = engine::Canvas2D::Of(world);
  canvas.SetSize(width, height);
  engine::SpriteAtlases::Of(world).Add(*engine::SpriteAtlases::Parse(R"({"sprites": {
      "Cell": {"shape": "roundedRect", "color": "#304050"}, "Badge": {"shape": "circle", "color": "#40a040", "glyph": "4"},
      "Gem": {"shape": "diamond", "color": "#4080c0"}, "Arrow": {"shape": "triangle", "color": "#c04040"}}})",
                                                                      "Menu", "test"));
  engine::Textures::Of(world).Add("Photo", kPicture);
  // The frame test dereferences Camera::Main, so the world needs this camera.
  world.CreateObject("Camera")->AddComponent<engine::Camera>();
  for (int i = 0; i < 5; ++i) {
    engine::SceneObject* block = world.CreateObject("Block");
    // Five blocks at x = −3, −1.5, 0, 1.5 and 3, side by side in front of the camera.
    block->GetTransform().SetPosition({static_cast<float>(i - 2) * 1.5f, -0.5f, 6.0f});
    block->AddComponent<engine::MeshRenderer>()->SetMesh(engine::Mesh::Find("box"));
  }
  // The distributions may give different numbers in different standard libraries. This does no
  // harm, because both pictures are drawn from the same world.
  std::mt19937 random(2024);
  // Positions start up to 40 pixels before the picture and end up to 10 past it, so many commands
  // are cut by an edge.
  std::uniform_real_distribution<float> x(-40, static_cast<float>(width) + 10), y(-40, static_cast<float>(height) + 10), size(1, 120),
      unit(0, 1);
  const char* sprites[] = {"Cell", "Badge", "Gem", "Arrow"};
  for (int i = 0; i < 400; ++i) {
    engine::DrawCommand2D c;
    c.rect = {x(random), y(random), size(random), size(random)};
    // Every fourth command is opaque. These are the plain rectangles, since the switch below uses
    // the same remainder; the other kinds get a random alpha.
    c.color = {unit(random), unit(random), unit(random), i % 4 == 0 ? 1.0f : unit(random)};
    // 3 and 4 share no factor, so the clip falls on each of the four kinds in turn over 12
    // commands.
    if (i % 3 == 0) {
      c.clipped = true;
      c.clip = {x(random), y(random), size(random) * 2, size(random) * 2};
    }
    switch (i % 4) {
      case 0: c.kind = engine::DrawCommand2D::Kind::Rect; break;
      case 1:
        c.kind = engine::DrawCommand2D::Kind::Sprite;
        c.atlas = "Menu";
        c.sprite = sprites[random() % 4];
        c.fill = static_cast<engine::SpriteFill>(random() % 4);
        c.fillAmount = unit(random);
        break;
      case 2:
        c.kind = engine::DrawCommand2D::Kind::Texture;
        c.texture = "Photo";
        break;
      case 3:
        c.kind = engine::DrawCommand2D::Kind::Text;
        // Text has i % 4 == 3, so i % 8 is 3 or 7 and half of the texts have three lines, which
        // makes them more likely to cross a band.
        c.text = i % 8 == 3 ? "Level " + std::to_string(i) + "\nsecond line\nthird" : "Archery Range " + std::to_string(i);
        c.fontSize = 6 + static_cast<int>(random() % 40);
        c.alignment = static_cast<engine::TextAlignment>(random() % 3);
        break;
    }
    canvas.Add(c);
  }
}

struct FrameCase : testsupport::NamedCase {
  int width;
  int height;
  bool painterKnowsItsRows;
};

class BandedFrameTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(BandedFrameTest, IsTheFrameDrawnWhole) {
  const FrameCase& c = GetParam();
  // With a single band the comparison would prove nothing about bands. The band height depends on
  // the width alone, so each case needs enough height for its width.
  ASSERT_LT(engine::FrameRenderer::BandRows(c.width), c.height) << "the frame should need several bands";
  engine::World world{{}};
  engine::WorldScope scope(world);
  BuildBusyFrame(world, c.width, c.height);

  std::unique_ptr<engine::TextPainter> painter;
  // Otherwise the pointer stays null and the renderer falls back on its own painter, whose text
  // must match the built-in one used below.
  if (!c.painterKnowsItsRows) painter = std::make_unique<UnboundedTextPainter>();
  engine::FrameRenderer renderer(std::move(painter));
  Image banded;
  renderer.Render(world, banded);

  // The reference: the same passes in the same order, the scene first and the canvas over it, on a
  // painter with no row limit.
  Image whole(c.width, c.height);
  Painter2D wholePainter(whole);
  engine::ScenePass scene;
  scene.Render(world, *engine::Camera::Main(world), wholePainter);
  engine::BuiltinTextPainter text;
  engine::CanvasPass ui;
  ui.Draw(engine::Canvas2D::Of(world), wholePainter, engine::SpriteAtlases::Of(world), engine::Textures::Of(world), text);

  // The banded picture started empty, so Render must have sized it from the canvas. Checking this
  // first keeps the pixel loop inside the picture.
  ASSERT_EQ(banded.Width(), c.width);
  ASSERT_EQ(banded.Height(), c.height);
  // Makes sure that the blocks were really drawn, so the scene takes part in the comparison.
  EXPECT_GT(renderer.Scene().PolygonsDrawn(), 0);
  int differing = 0;
  for (int y = 0; y < c.height; ++y) {
    // Each comparison adds 0 or 1. Counting gives one failure with a total instead of up to 921600
    // messages for the 1280 × 720 frame.
    for (int x = 0; x < c.width; ++x) differing += banded.At(x, y) != whole.At(x, y);
  }
  EXPECT_EQ(differing, 0);
}

// The cases vary the width, which sets the band height, and heights that leave a short last band.
// The final case repeats one size with a painter that does not know its rows, so its text goes
// through every band.
INSTANTIATE_TEST_SUITE_P(
    Frames, BandedFrameTest,
    ::testing::Values(FrameCase{{"TheBenchmarksScreen"}, 1280, 720, true}, FrameCase{{"ALastBandOfAFewRows"}, 640, 431, true},
                      FrameCase{{"AWidePictureOfThinBands"}, 9000, 97, true}, FrameCase{{"TextThatMayGoAnywhere"}, 640, 431, false}),
    testsupport::CaseName());

}  // namespace

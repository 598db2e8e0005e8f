// The software rasteriser: shapes, fills, clipping and blending, the built-in font, PNG files
// and sprite atlases from data.

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/CanvasPass.h"
#include "engine/render/Image.h"
#include "engine/render/Painter2D.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/TextMeasurer.h"
#include "engine/render/TextPainter.h"
#include "engine/render/Textures.h"

#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using engine::Color;
using engine::Image;
using engine::Painter2D;
using engine::PixelRect;
using engine::Rgba8;
using engine::SpriteFill;

constexpr Rgba8 kBlack{0, 0, 0, 255};
constexpr Rgba8 kRed{255, 0, 0, 255};

// Works only on pictures that start out as kBlack, and paint of that same colour does not count.
bool Painted(const Image& image, int x, int y) { return image.At(x, y) != kBlack; }

// --- shapes -----------------------------------------------------------------------------------

struct ShapeCase : testsupport::NamedCase {
  const char* shape;
  SpriteFill fill;
  // The filled share from 0 to 1; cases without a fill pass 1.
  float amount;
  std::vector<std::pair<int, int>> painted;    // points inside the 100 × 100 shape at (0, 0)
  std::vector<std::pair<int, int>> unpainted;
};

class ShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeTest, CoversWhatTheShapeCovers) {
  const ShapeCase& c = GetParam();
  Image image(100, 100, kBlack);
  Painter2D painter(image);
  // The shape fills the picture exactly, so the listed points are pixel positions in both. The
  // colour is opaque, so a covered pixel must be exactly kRed, with no blend left at the listed
  // points.
  painter.FillShape(c.shape, {0, 0, 100, 100}, Color::Red(), c.fill, c.amount);
  for (auto [x, y] : c.painted) EXPECT_EQ(image.At(x, y), kRed) << "at " << x << "," << y;
  for (auto [x, y] : c.unpainted) EXPECT_EQ(image.At(x, y), kBlack) << "at " << x << "," << y;
}

// Points next to a fill's edge pin its direction and rounding. Half of 100 columns covers 0 to 49,
// because pixel 49 has its centre at 49.5 and pixel 50 at 50.5; a quarter from the bottom covers
// rows 75 to 99. The radial fill starts at the top and turns clockwise, so three quarters leave
// the upper left free. A NaN amount draws nothing, as 0 does, and an unknown shape name falls back
// to a rectangle.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeTest,
    ::testing::Values(
        ShapeCase{"RectFillsToItsCorners", "rect", SpriteFill::None, 1, {{0, 0}, {99, 99}, {50, 50}}, {}},
        ShapeCase{"UnknownShapeIsARect", "hexagon", SpriteFill::None, 1, {{0, 0}, {99, 0}}, {}},
        ShapeCase{"CircleLeavesCorners", "circle", SpriteFill::None, 1, {{50, 50}, {50, 2}, {2, 50}}, {{1, 1}, {98, 98}}},
        ShapeCase{"RoundedRectRoundsCorners", "roundedRect", SpriteFill::None, 1, {{50, 0}, {0, 50}, {10, 10}}, {{0, 0}, {99, 99}}},
        ShapeCase{"TrianglePointsUp", "triangle", SpriteFill::None, 1, {{50, 5}, {2, 98}, {97, 98}}, {{5, 5}, {95, 5}}},
        ShapeCase{"DiamondTouchesEdgeMiddles", "diamond", SpriteFill::None, 1, {{50, 1}, {1, 50}, {50, 50}}, {{5, 5}, {95, 95}}},
        ShapeCase{"HorizontalFillFromTheLeft", "rect", SpriteFill::Horizontal, 0.5f, {{0, 50}, {49, 50}}, {{50, 50}, {99, 50}}},
        ShapeCase{"VerticalFillFromTheBottom", "rect", SpriteFill::Vertical, 0.25f, {{50, 99}, {50, 75}}, {{50, 74}, {50, 0}}},
        ShapeCase{"RadialQuarterIsTheUpperRight", "rect", SpriteFill::Radial360, 0.25f, {{75, 25}, {55, 5}}, {{25, 25}, {75, 75}, {25, 75}}},
        ShapeCase{"RadialThreeQuartersLeavesTheUpperLeft", "circle", SpriteFill::Radial360, 0.75f, {{75, 25}, {75, 75}, {25, 75}}, {{25, 25}}},
        ShapeCase{"EmptyFillDrawsNothing", "rect", SpriteFill::Horizontal, 0.0f, {}, {{0, 0}, {50, 50}}},
        ShapeCase{"NaNFillDrawsNothing", "rect", SpriteFill::Radial360, NAN, {}, {{75, 25}}}),
    testsupport::CaseName());

TEST(Painter, ClipsToTheClipAndThePicture) {
  Image image(20, 20, kBlack);
  Painter2D painter(image);
  // Position and size, so columns and rows 5 to 9 are open; the checks test pixels on both sides
  // of that limit.
  painter.SetClip({5, 5, 5, 5});
  painter.FillRect({-100, -100, 1000, 1000}, Color::Red());
  EXPECT_EQ(image.At(5, 5), kRed);
  EXPECT_EQ(image.At(9, 9), kRed);
  EXPECT_EQ(image.At(4, 5), kBlack);
  EXPECT_EQ(image.At(10, 9), kBlack);
  // Needed before the polygon: with the old clip still set, pixel (19, 0) would stay black.
  painter.ResetClip();
  painter.FillPolygon(std::vector<engine::Vector2>{{-50, -50}, {70, -50}, {70, 70}}, Color::Red());  // off the picture: no crash
  // The triangle covers the points where x is at least y, which includes this corner although all
  // three vertices lie outside the picture.
  EXPECT_EQ(image.At(19, 0), kRed);
}

TEST(Painter, BlendsByAlphaAndSamplesPixelCentres) {
  Image image(4, 1, {0, 0, 255, 255});
  Painter2D painter(image);
  painter.FillRect({0, 0, 1, 1}, {1, 0, 0, 0.5f});
  // An alpha of 0.5 becomes the byte 128, so red is 255 × 128 / 255 = 128 and blue keeps 255 × 127
  // / 255 = 127.
  EXPECT_EQ(image.At(0, 0), (Rgba8{128, 0, 127, 255}));
  // A rectangle from 1.6 to 2.4 covers no pixel centre; one from 1.4 to 2.4 covers pixel 1 only.
  painter.FillRect({1.6f, 0, 0.8f, 1}, Color::Red());
  // The centres of pixels 1 and 2 are at 1.5 and 2.5, and the span between 1.6 and 2.4 misses
  // both.
  EXPECT_EQ(image.At(1, 0), (Rgba8{0, 0, 255, 255}));
  EXPECT_EQ(image.At(2, 0), (Rgba8{0, 0, 255, 255}));
  painter.FillRect({1.4f, 0, 1.0f, 1}, Color::Red());
  EXPECT_EQ(image.At(1, 0), kRed);
  EXPECT_EQ(image.At(2, 0), (Rgba8{0, 0, 255, 255}));
}

// --- text ---------------------------------------------------------------------------------------

struct InkBox {
  // The start values are inside out, so the first inked pixel replaces all four through min and
  // max. Right and bottom are the last inked pixels themselves, not one past them.
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  // Holds because x is never negative, so right stays at −1 only when no pixel was found.
  bool Empty() const { return right < 0; }
};

InkBox Ink(const Image& image) {
  InkBox box;
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      if (!Painted(image, x, y)) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

engine::DrawCommand2D TextCommand(std::string text, PixelRect rect, engine::TextAlignment alignment = engine::TextAlignment::Left) {
  engine::DrawCommand2D c;
  c.kind = engine::DrawCommand2D::Kind::Text;
  c.text = std::move(text);
  c.rect = rect;
  // The tests below depend on this size: it is repeated in their LineWidth calls and in their
  // expected rows.
  c.fontSize = 20;
  c.alignment = alignment;
  return c;
}

TEST(BuiltinFont, InkStaysInsideTheMeasuredAdvance) {
  const engine::FixedAdvanceTextMeasurer measure;
  struct Case {
    const char* text;
    engine::TextAlignment alignment;
  };
  // The accented text has 9 characters in 11 bytes, so measuring or drawing by bytes would put it
  // in the wrong place.
  for (const Case& c : {Case{"Hello", engine::TextAlignment::Left}, Case{"Perché sì", engine::TextAlignment::Center},
                        Case{"#42", engine::TextAlignment::Right}}) {
    Image image(300, 60, kBlack);
    Painter2D painter(image);
    engine::BuiltinTextPainter text;
    text.DrawText(painter, TextCommand(c.text, {10, 10, 280, 40}, c.alignment));
    const float width = measure.LineWidth(c.text, 20);
    // Works out the line's start from the measured width: at 10 for left, centred in the 280
    // pixels for centre, and ending at 290 for right. Painter and measurer are separate classes,
    // and this test ties them together.
    const float left = c.alignment == engine::TextAlignment::Left ? 10.0f
                       : c.alignment == engine::TextAlignment::Center ? 10.0f + (280.0f - width) / 2
                                                                      : 290.0f - width;
    const InkBox ink = Ink(image);
    ASSERT_FALSE(ink.Empty()) << c.text;
    // One pixel of slack on each side allows for rounding the fractional start to whole pixels.
    EXPECT_GE(ink.left, static_cast<int>(left) - 1) << c.text;
    EXPECT_LE(ink.right, static_cast<int>(left + width) + 1) << c.text;
    EXPECT_GE(ink.top, 10) << c.text;
    EXPECT_LT(ink.bottom, 10 + 20) << c.text;
  }
}

TEST(BuiltinFont, LineFeedsStartLinesOneLineHeightApart) {
  Image image(100, 100, kBlack);
  Painter2D painter(image);
  engine::BuiltinTextPainter text;
  text.DrawText(painter, TextCommand("I\nI", {0, 0, 100, 100}));
  // Rows 2..8 of a 10-block cell are ink: the first I spans y 4..17, the second 25 pixels lower.
  EXPECT_TRUE(Painted(image, 5, 5));
  EXPECT_TRUE(Painted(image, 5, 30));
  EXPECT_FALSE(Painted(image, 5, 20));
  EXPECT_FALSE(Painted(image, 5, 2));
}

TEST(BuiltinFont, BrokenUtf8IsDrawnAsBoxesWithoutReadingPastTheText) {
  // The text ends inside a three-byte sequence: E2 announces two more bytes and only 82 follows.
  // Each of the two leftover bytes becomes one replacement character, while C3 A8 before them is a
  // complete è.
  const std::vector<char32_t> decoded = engine::DecodeUtf8(std::string("a\xC3\xA8\xE2\x82", 5));
  EXPECT_EQ(decoded, (std::vector<char32_t>{U'a', U'è', 0xFFFD, 0xFFFD}));
}

// --- PNG ----------------------------------------------------------------------------------------

// Reads back a PNG of stored deflate blocks, as Image writes them.
Image ReadStoredPng(const std::vector<std::uint8_t>& png) {
  // PNG stores its numbers with the high byte first.
  auto be = [&](std::size_t at) { return (png[at] << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3]; };
  // The width follows the 8-byte signature and the first chunk's length and type, 4 bytes each.
  const int width = be(16), height = be(20);
  std::vector<std::uint8_t> zlib;
  for (std::size_t at = 8; at + 8 <= png.size();) {
    const std::size_t length = static_cast<std::size_t>(be(at));
    if (std::string(png.begin() + static_cast<long>(at) + 4, png.begin() + static_cast<long>(at) + 8) == "IDAT") {
      // The compressed stream may be split over several IDAT chunks, so their data is joined
      // before it is read.
      zlib.insert(zlib.end(), png.begin() + static_cast<long>(at) + 8, png.begin() + static_cast<long>(at + 8 + length));
    }
    // Besides its data a chunk has 4 bytes each for length, type and checksum.
    at += length + 12;
  }
  std::vector<std::uint8_t> raw;
  // Skips the 2-byte zlib header and stops before the 4-byte checksum at the end.
  for (std::size_t at = 2; at < zlib.size() - 4;) {
    // A stored block opens with a flag byte, its length with the low byte first, and the
    // complement of that length. These are the 5 bytes skipped before the data.
    const std::size_t size = zlib[at + 1] | (zlib[at + 2] << 8);
    raw.insert(raw.end(), zlib.begin() + static_cast<long>(at) + 5, zlib.begin() + static_cast<long>(at + 5 + size));
    at += 5 + size;
  }
  Image image(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Each row starts with a filter byte, so it takes width × 4 + 1 bytes. At a width of 300
      // that is 1201, and pixel (299, 249) starts at 249 × 1201 + 1 + 1196 = 300246. The bytes are
      // taken as they are, which is right only for rows without a filter.
      const std::uint8_t* p = &raw[static_cast<std::size_t>(y) * (static_cast<std::size_t>(width) * 4 + 1) + 1 + static_cast<std::size_t>(x) * 4];
      image.Set(x, y, {p[0], p[1], p[2], p[3]});
    }
  }
  return image;
}

TEST(Png, HoldsThePixelsWithValidChunkChecksums) {
  Image image(300, 250, {10, 20, 30, 255});  // more than one stored block of 65535 bytes
  // Marks the last pixel, and the next line the first, so swapped axes or a lost last block would
  // show. The alpha of 4 checks that transparency is stored as well.
  image.Set(299, 249, {1, 2, 3, 4});
  image.Set(0, 0, kRed);
  const std::vector<std::uint8_t> png = image.EncodePng();
  // Byte 0 of the signature is not a letter, so the comparison starts at 1.
  ASSERT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
  // CRC of IHDR (type and data), as every PNG reader checks it.
  std::uint32_t crc = 0xFFFFFFFFu;
  // Covers bytes 12 to 28, the 4 of the type and the 13 of the data. The length before them is not
  // part of the checksum, which itself follows at 29.
  for (std::size_t i = 12; i < 12 + 4 + 13; ++i) {
    crc ^= png[i];
    for (int k = 0; k < 8; ++k) crc = (crc & 1u) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
  }
  crc ^= 0xFFFFFFFFu;
  EXPECT_EQ(crc, static_cast<std::uint32_t>((png[29] << 24) | (png[30] << 16) | (png[31] << 8) | png[32]));
  const Image back = ReadStoredPng(png);
  EXPECT_EQ(back.Width(), 300);
  EXPECT_EQ(back.Pixels(), image.Pixels());
}

TEST(Png, AnUnwritablePathIsAFailureWithALogLine) {
  engine::LogCapture log;
  Image image(2, 2);
  EXPECT_FALSE(image.SavePng("/proc/velmorra-cannot-write/shot.png"));
  EXPECT_TRUE(log.Contains("cannot write"));
  // A picture without pixels is refused even where the folder can be written.
  EXPECT_FALSE(Image().SavePng(std::filesystem::temp_directory_path() / "empty.png"));
}

// --- atlases ------------------------------------------------------------------------------------

TEST(SpriteAtlases, AreReadFromTheDataFolderOnFirstUse) {
  engine::World::Options options;
  // Built from the source file's own path, so the test finds its fixtures from any working
  // directory as long as the source tree is still where it was compiled.
  options.dataFolder = std::filesystem::path(__FILE__).parent_path() / "fixtures" / "render";
  engine::World world(std::move(options));
  const engine::SpriteInfo* coin = engine::SpriteAtlases::Of(world).FindSprite("Test", "Coin");
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->shape, "circle");
  EXPECT_EQ(coin->width, 32);
  EXPECT_EQ(coin->glyph, "G");
  EXPECT_EQ(coin->color, *Color::FromHex("#ffd700"));
  // An unknown sprite in an atlas that did load gives null.
  EXPECT_EQ(engine::SpriteAtlases::Of(world).FindSprite("Test", "Nothing"), nullptr);
}

struct BrokenAtlas : testsupport::NamedCase {
  const char* text;
  // Only a part of the expected log line, so the text around it may change.
  const char* message;
};

class BrokenAtlasTest : public ::testing::TestWithParam<BrokenAtlas> {};

TEST_P(BrokenAtlasTest, IsLeftOutWithAMessageNamingFileSpriteAndField) {
  engine::LogCapture log;
  // The last argument is the name that messages give as the source; the atlas is read from the
  // text passed in, not from that path.
  EXPECT_FALSE(engine::SpriteAtlases::Parse(GetParam().text, "HUD", "atlases/HUD.json").has_value());
  EXPECT_TRUE(log.Contains(GetParam().message)) << log.Text();
}

// One bad field is enough to reject the whole atlas. An unknown key counts as an error too, so a
// misspelt field such as 'colour' is reported instead of being ignored.
INSTANTIATE_TEST_SUITE_P(
    Atlases, BrokenAtlasTest,
    ::testing::Values(
        BrokenAtlas{"NotJson", "{", "atlases/HUD.json: not readable JSON"},
        BrokenAtlas{"NoSprites", R"({"sprite": {}})", "atlases/HUD.json: expected {\"sprites\""},
        BrokenAtlas{"UnknownShape", R"({"sprites": {"Gold": {"shape": "star"}}})", "sprite 'Gold': field 'shape': expected one of"},
        BrokenAtlas{"BadColour", R"({"sprites": {"Gold": {"color": "gold"}}})", "sprite 'Gold': field 'color': expected a colour"},
        BrokenAtlas{"NegativeWidth", R"({"sprites": {"Gold": {"width": -3}}})", "sprite 'Gold': field 'width': expected a whole number"},
        BrokenAtlas{"FractionalHeight", R"({"sprites": {"Gold": {"height": 2.5}}})", "field 'height': expected a whole number"},
        BrokenAtlas{"UnknownField", R"({"sprites": {"Gold": {"colour": "#fff"}}})", "sprite 'Gold': field 'colour': unknown field"}),
    testsupport::CaseName());

// --- the UI pass ----------------------------------------------------------------------------------

TEST(CanvasPass, DrawsSpritesTintedWithTheirGlyphsAndSkipsUnknownOnesWithOneLogLine) {
  engine::SpriteAtlases atlases;
  atlases.Add(*engine::SpriteAtlases::Parse(R"({"sprites": {"Coin": {"shape": "rect", "color": "#000080", "glyph": "I"}}})", "HUD", "x"));
  engine::Canvas2D canvas;
  engine::DrawCommand2D coin;
  coin.kind = engine::DrawCommand2D::Kind::Sprite;
  coin.atlas = "HUD";
  coin.sprite = "Coin";
  coin.rect = {0, 0, 50, 50};
  // White leaves the sprite's own colour unchanged, so the body must come out as #000080, which is
  // (0, 0, 128).
  coin.color = {1, 1, 1, 1};
  canvas.Add(coin);
  coin.sprite = "Missing";
  canvas.Add(coin);
  canvas.Add(coin);

  engine::LogCapture log;
  Image image(50, 50, kBlack);
  Painter2D painter(image);
  engine::Textures textures;
  engine::BuiltinTextPainter text;
  engine::CanvasPass pass;
  pass.Draw(canvas, painter, atlases, textures, text);
  // Drawing again with the same pass checks that the missing sprite is not reported anew each
  // frame.
  pass.Draw(canvas, painter, atlases, textures, text);
  EXPECT_EQ(image.At(2, 2), (Rgba8{0, 0, 128, 255}));
  // The white glyph "I" on the dark shape: font size 30 (0.6 of the side), its stem in the
  // middle column of an 18-pixel advance centred on the sprite.
  EXPECT_EQ(image.At(23, 25), (Rgba8{255, 255, 255, 255}));
  // The glyph's advance spans columns 16 to 34, so column 18 is inside it but left of the stem and
  // must show the sprite's colour.
  EXPECT_EQ(image.At(18, 25), (Rgba8{0, 0, 128, 255}));
  // Two commands drawn in two passes make four failed lookups, but only one line.
  EXPECT_EQ(log.Count("sprite 'Missing' of atlas 'HUD' is not known"), 1);
}

}  // namespace

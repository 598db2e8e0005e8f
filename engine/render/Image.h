#pragma once
/// A picture in memory: 8-bit RGBA pixels, row by row from the top-left corner. The renderers
/// draw into one; screenshots are written from one as PNG files.

#include "engine/math/Color.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

/// One pixel, 8 bits per channel, not premultiplied.
struct Rgba8 {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 255;

  /// The colour rounded to 8 bits per channel (clamped to [0, 1]; NaN reads as 0).
  static Rgba8 From(Color color);
  friend bool operator==(Rgba8, Rgba8) = default;
};

class Image {
 public:
  Image() = default;
  /// A picture of that size filled with `fill`; negative sizes give an empty picture.
  Image(int width, int height, Rgba8 fill = {0, 0, 0, 255});

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return pixels_.empty(); }

  /// The pixel at (x, y); (x, y) must lie inside.
  Rgba8 At(int x, int y) const { return pixels_[Index(x, y)]; }
  void Set(int x, int y, Rgba8 pixel) { pixels_[Index(x, y)] = pixel; }
  /// Mixes `color` over the pixel at (x, y) by `coverage` × the colour's alpha.
  void Blend(int x, int y, Color color, float coverage = 1.0f);
  /// Mixes a colour of 8-bit channels (alpha 0..255) over a run of `count` pixels of one row.
  void BlendSpan(int x, int y, int count, Rgba8 color);
  /// Sets every pixel.
  void Fill(Rgba8 pixel);
  /// Sets the pixels [first, last) of the rows read one after another.
  void FillPixels(std::size_t first, std::size_t last, Rgba8 pixel);
  /// Changes the size; the content is undefined afterwards (callers clear it).
  void Resize(int width, int height);

  /// Rows of pixels, top row first, four bytes (R, G, B, A) per pixel.
  const std::vector<Rgba8>& Pixels() const { return pixels_; }
  std::vector<Rgba8>& Pixels() { return pixels_; }

  /// The picture as a PNG file (RGBA, 8 bits per channel, stored without compression).
  std::vector<std::uint8_t> EncodePng() const;
  /// Writes the picture as a PNG file; false, with a log line, when it cannot be written.
  bool SavePng(const std::filesystem::path& path) const;

 private:
  std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x); }

  int width_ = 0;
  int height_ = 0;
  std::vector<Rgba8> pixels_;
};

}  // namespace engine

#pragma once
/// The inner loops of the software rasteriser: a colour mixed over a run of pixels of one row,
/// evenly or by a coverage byte per pixel. There are two ways to run them, which give the
/// same pixels: portable C++ that any compiler turns into vector code of the build's target,
/// and hand-written AVX2 code picked at run time where the processor has it.
///
/// Every pixel is mixed the same way: for each colour channel
///   c' = (c × (255 − a) + colour × a) / 255, rounded to nearest,
/// and for the alpha channel the colour's value is taken as 255. A coverage byte k scales
/// the colour's alpha first: a = (alpha × k + 127) / 255, rounded down; k = 0 leaves the
/// pixel as it is.

#include "engine/render/Image.h"

#include <cstddef>
#include <cstdint>

namespace engine::pixelblend {

enum class Path {
  /// Plain C++ loops (the reference, and what every processor runs without AVX2).
  Portable,
  /// 256-bit AVX2 code (x86-64 processors that have it).
  Avx2,
};

/// Whether this processor can run `path`.
bool Available(Path path);
/// The fastest path this processor has; chosen once.
inline Path Best() {
  static const Path best = Available(Path::Avx2) ? Path::Avx2 : Path::Portable;
  return best;
}

/// Mixes `color` over `rows` runs of `count` pixels, `stride` pixels apart (a rectangle). Here
/// and below, the portable path runs where `path` is not available.
void Span(Rgba8* pixels, std::size_t stride, std::size_t count, std::size_t rows, Rgba8 color, Path path);
inline void Span(Rgba8* pixels, std::size_t stride, std::size_t count, std::size_t rows, Rgba8 color) {
  Span(pixels, stride, count, rows, color, Best());
}
/// One run of `count` pixels.
inline void Span(Rgba8* pixels, std::size_t count, Rgba8 color, Path path) { Span(pixels, count, count, 1, color, path); }
inline void Span(Rgba8* pixels, std::size_t count, Rgba8 color) { Span(pixels, count, count, 1, color, Best()); }

/// Mixes `color` over `rows` rows of `count` pixels, `stride` pixels apart, by a mask of as
/// many rows of coverage bytes, `coverageStride` apart: each pixel by its byte (0 nothing,
/// 255 the colour). `room` (at least `count`) is how many pixels of each row from `pixels` on
/// belong to the picture: the AVX2 path may read and write back, unchanged, those past
/// `count`, which saves masked loads and stores on short runs such as glyph rows.
void Coverage(Rgba8* pixels, std::size_t stride, const std::uint8_t* coverage, std::size_t coverageStride, std::size_t count,
              std::size_t rows, std::size_t room, Rgba8 color, Path path);
inline void Coverage(Rgba8* pixels, std::size_t stride, const std::uint8_t* coverage, std::size_t coverageStride, std::size_t count,
                     std::size_t rows, std::size_t room, Rgba8 color) {
  Coverage(pixels, stride, coverage, coverageStride, count, rows, room, color, Best());
}

}  // namespace engine::pixelblend

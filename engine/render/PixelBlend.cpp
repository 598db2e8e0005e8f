#include "engine/render/PixelBlend.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#define ENGINE_BLEND_AVX2 1
#include <immintrin.h>
#endif

namespace engine::pixelblend {

namespace {

// --- portable --------------------------------------------------------------------------------
// (v + (v >> 8)) >> 8 divides v − 128 by 255 rounded to nearest for every v of 16 bits, and
// c × (255 − a) + colour × a + 128 never needs more than 16: the loops over plain bytes let
// the compiler work on many channels at once.

void SpanPortable(Rgba8* pixels, std::size_t count, Rgba8 color) {
  if (color.a == 0 || count == 0) return;
  if (color.a == 255) {
    std::fill_n(pixels, count, color);
    return;
  }
  const unsigned a = color.a, keep = 255u - a;
  const std::uint16_t add[4] = {static_cast<std::uint16_t>(color.r * a + 128u), static_cast<std::uint16_t>(color.g * a + 128u),
                                static_cast<std::uint16_t>(color.b * a + 128u), static_cast<std::uint16_t>(255u * a + 128u)};
  auto* bytes = reinterpret_cast<std::uint8_t*>(pixels);
  const std::size_t channels = count * 4;
  for (std::size_t i = 0; i < channels; i += 4) {
    for (std::size_t c = 0; c < 4; ++c) {
      const std::uint16_t v = static_cast<std::uint16_t>(bytes[i + c] * keep + add[c]);
      bytes[i + c] = static_cast<std::uint8_t>((v + (v >> 8)) >> 8);
    }
  }
}

void CoveragePortable(Rgba8* pixels, const std::uint8_t* coverage, std::size_t count, Rgba8 color) {
  if (color.a == 0) return;
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned k = coverage[i];
    if (k == 0) continue;
    const unsigned a = (color.a * k + 127u) / 255u;
    if (a == 0) continue;
    const unsigned keep = 255u - a;
    Rgba8& p = pixels[i];
    const auto mix = [&](std::uint8_t c, unsigned colour) {
      const unsigned v = c * keep + colour * a + 128u;
      return static_cast<std::uint8_t>((v + (v >> 8)) >> 8);
    };
    p = {mix(p.r, color.r), mix(p.g, color.g), mix(p.b, color.b), mix(p.a, 255u)};
  }
}

void SpanRowsPortable(Rgba8* pixels, std::size_t stride, std::size_t count, std::size_t rows, Rgba8 color) {
  for (std::size_t r = 0; r < rows; ++r) SpanPortable(pixels + r * stride, count, color);
}

void CoverageRowsPortable(Rgba8* pixels, std::size_t stride, const std::uint8_t* coverage, std::size_t coverageStride,
                          std::size_t count, std::size_t rows, Rgba8 color) {
  for (std::size_t r = 0; r < rows; ++r) CoveragePortable(pixels + r * stride, coverage + r * coverageStride, count, color);
}

// --- AVX2 ------------------------------------------------------------------------------------
// Eight pixels at a time: their 32 bytes widened to two registers of sixteen 16-bit channels,
// mixed by the same formula (a multiply-high by 257 is the same as (v + (v >> 8)) >> 8), and
// packed back. Runs shorter than eight pixels, and the end of a run, load and store through a
// lane mask, so no byte outside the run is read or written.

#if ENGINE_BLEND_AVX2

#define ENGINE_AVX2 __attribute__((target("avx2")))

// The mask of the first `n` (0..8) of eight 32-bit lanes.
ENGINE_AVX2 inline __m256i FirstLanes(std::size_t n) {
  return _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(n)), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// Four 16-bit values repeated over a register: one value per channel of each pixel.
ENGINE_AVX2 inline __m256i Repeat4(unsigned r, unsigned g, unsigned b, unsigned a) {
  return _mm256_set1_epi64x(static_cast<long long>(static_cast<std::uint64_t>(r) | static_cast<std::uint64_t>(g) << 16 |
                                                   static_cast<std::uint64_t>(b) << 32 | static_cast<std::uint64_t>(a) << 48));
}

// Eight pixels mixed with a keep factor and an addend per 16-bit channel. `lo` channels are
// those of pixels 0, 1, 4, 5 and `hi` those of 2, 3, 6, 7 (how unpacking splits a register).
ENGINE_AVX2 inline __m256i Mix8(__m256i d, __m256i keepLo, __m256i addLo, __m256i keepHi, __m256i addHi) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i k257 = _mm256_set1_epi16(257);
  __m256i lo = _mm256_unpacklo_epi8(d, zero);
  __m256i hi = _mm256_unpackhi_epi8(d, zero);
  lo = _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(lo, keepLo), addLo), k257);
  hi = _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(hi, keepHi), addHi), k257);
  return _mm256_packus_epi16(lo, hi);
}

ENGINE_AVX2 void SpanAvx2(Rgba8* pixels, std::size_t stride, std::size_t count, std::size_t rows, Rgba8 color) {
  if (color.a == 0 || count == 0) return;
  const __m256i tail = FirstLanes(count % 8);
  if (color.a == 255) {
    std::uint32_t word;
    static_assert(sizeof(word) == sizeof(Rgba8));
    __builtin_memcpy(&word, &color, sizeof(word));
    const __m256i fill = _mm256_set1_epi32(static_cast<int>(word));
    for (std::size_t r = 0; r < rows; ++r) {
      int* at = reinterpret_cast<int*>(pixels + r * stride);
      std::size_t i = 0;
      for (; i + 8 <= count; i += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(at + i), fill);
      if (i < count) _mm256_maskstore_epi32(at + i, tail, fill);
    }
    return;
  }
  const unsigned a = color.a;
  const __m256i keep = _mm256_set1_epi16(static_cast<short>(255 - a));
  const __m256i add = Repeat4(color.r * a + 128, color.g * a + 128, color.b * a + 128, 255 * a + 128);
  for (std::size_t r = 0; r < rows; ++r) {
    int* at = reinterpret_cast<int*>(pixels + r * stride);
    std::size_t i = 0;
    // Sixteen pixels a turn, two independent halves, then eight, then the masked end.
    for (; i + 16 <= count; i += 16) {
      auto* p = reinterpret_cast<__m256i*>(at + i);
      const __m256i first = _mm256_loadu_si256(p), second = _mm256_loadu_si256(p + 1);
      _mm256_storeu_si256(p, Mix8(first, keep, add, keep, add));
      _mm256_storeu_si256(p + 1, Mix8(second, keep, add, keep, add));
    }
    if (i + 8 <= count) {
      auto* p = reinterpret_cast<__m256i*>(at + i);
      _mm256_storeu_si256(p, Mix8(_mm256_loadu_si256(p), keep, add, keep, add));
      i += 8;
    }
    if (i < count) _mm256_maskstore_epi32(at + i, tail, Mix8(_mm256_maskload_epi32(at + i, tail), keep, add, keep, add));
  }
}

// Up to eight coverage bytes in one register, read in pieces at the end of a run (a byte-wise
// copy into memory and one wide read back would stall the load).
inline std::uint64_t CoverageBytes(const std::uint8_t* from, std::size_t n) {
  std::uint64_t bytes = 0;
  if (n == 8) {
    __builtin_memcpy(&bytes, from, 8);
    return bytes;
  }
  unsigned shift = 0;
  if (n & 4) {
    std::uint32_t four;
    __builtin_memcpy(&four, from, 4);
    bytes = four, from += 4, shift = 32;
  }
  if (n & 2) {
    std::uint16_t two;
    __builtin_memcpy(&two, from, 2);
    bytes |= static_cast<std::uint64_t>(two) << shift, from += 2, shift += 16;
  }
  if (n & 1) bytes |= static_cast<std::uint64_t>(*from) << shift;
  return bytes;
}

// What mixing one colour by coverage needs, worked out once per call.
struct CoverageMix {
  // Coverage 255 everywhere it is not 0 (the built-in font): the colour's own mix.
  __m256i keep, add;
  // Any other coverage: each pixel's own alpha.
  __m256i alpha, colour, c127, c128, c255, c8081, spreadLo, spreadHi;
};

ENGINE_AVX2 inline CoverageMix CoverageMixOf(Rgba8 color) {
  const unsigned a = color.a;
  CoverageMix m;
  m.keep = _mm256_set1_epi16(static_cast<short>(255 - a));
  m.add = Repeat4(color.r * a + 128, color.g * a + 128, color.b * a + 128, 255 * a + 128);
  m.alpha = _mm256_set1_epi32(color.a);
  m.colour = Repeat4(color.r, color.g, color.b, 255);
  m.c127 = _mm256_set1_epi32(127);
  m.c128 = _mm256_set1_epi16(128);
  m.c255 = _mm256_set1_epi16(255);
  m.c8081 = _mm256_set1_epi32(0x8081);
  // Each pixel's 32-bit alpha spread over its four 16-bit channels: pixels 0, 1 of each
  // 128-bit half for the `lo` channels, pixels 2, 3 for the `hi` ones.
  m.spreadLo = _mm256_setr_epi8(0, -1, 0, -1, 0, -1, 0, -1, 4, -1, 4, -1, 4, -1, 4, -1,  //
                                0, -1, 0, -1, 0, -1, 0, -1, 4, -1, 4, -1, 4, -1, 4, -1);
  m.spreadHi = _mm256_setr_epi8(8, -1, 8, -1, 8, -1, 8, -1, 12, -1, 12, -1, 12, -1, 12, -1,  //
                                8, -1, 8, -1, 8, -1, 8, -1, 12, -1, 12, -1, 12, -1, 12, -1);
  return m;
}

// Eight pixels mixed by eight coverage bytes (`bytes`, not all zero).
ENGINE_AVX2 inline __m256i MixCoverage8(__m256i d, std::uint64_t bytes, const CoverageMix& m) {
  const __m128i k8 = _mm_cvtsi64_si128(static_cast<long long>(bytes));
  const __m128i none = _mm_cmpeq_epi8(k8, _mm_setzero_si128()), full = _mm_cmpeq_epi8(k8, _mm_set1_epi8(-1));
  if (_mm_movemask_epi8(_mm_or_si128(none, full)) == 0xFFFF) {
    // 0 or 255 only: 255 sign-extends to a lane of ones.
    return _mm256_blendv_epi8(d, Mix8(d, m.keep, m.add, m.keep, m.add), _mm256_cvtepi8_epi32(k8));
  }
  // a = (alpha × k + 127) / 255, the division as a multiply by 0x8081 and a shift by 23 (exact
  // for every 16-bit numerator).
  const __m256i k = _mm256_cvtepu8_epi32(k8);
  const __m256i numerator = _mm256_add_epi32(_mm256_mullo_epi32(k, m.alpha), m.c127);
  const __m256i pixelAlpha = _mm256_srli_epi32(_mm256_mullo_epi32(numerator, m.c8081), 23);
  const __m256i aLo = _mm256_shuffle_epi8(pixelAlpha, m.spreadLo), aHi = _mm256_shuffle_epi8(pixelAlpha, m.spreadHi);
  const __m256i keepLo = _mm256_sub_epi16(m.c255, aLo), keepHi = _mm256_sub_epi16(m.c255, aHi);
  const __m256i addLo = _mm256_add_epi16(_mm256_mullo_epi16(aLo, m.colour), m.c128);
  const __m256i addHi = _mm256_add_epi16(_mm256_mullo_epi16(aHi, m.colour), m.c128);
  return Mix8(d, keepLo, addLo, keepHi, addHi);
}

ENGINE_AVX2 void CoverageAvx2(Rgba8* pixels, std::size_t stride, const std::uint8_t* coverage, std::size_t coverageStride,
                                std::size_t count, std::size_t rows, std::size_t room, Rgba8 color) {
  if (color.a == 0 || count == 0) return;
  const CoverageMix m = CoverageMixOf(color);
  if (count <= 8) {
    // One register a row (glyphs): the same loads and stores for every row.
    const bool whole = room >= 8;
    const __m256i lanes = whole ? _mm256_set1_epi32(-1) : FirstLanes(count);
    for (std::size_t r = 0; r < rows; ++r) {
      const std::uint64_t bytes = CoverageBytes(coverage + r * coverageStride, count);
      if (bytes == 0) continue;
      int* at = reinterpret_cast<int*>(pixels + r * stride);
      if (whole) {
        auto* p = reinterpret_cast<__m256i*>(at);
        _mm256_storeu_si256(p, MixCoverage8(_mm256_loadu_si256(p), bytes, m));
      } else {
        _mm256_maskstore_epi32(at, lanes, MixCoverage8(_mm256_maskload_epi32(at, lanes), bytes, m));
      }
    }
    return;
  }
  for (std::size_t r = 0; r < rows; ++r) {
    int* at = reinterpret_cast<int*>(pixels + r * stride);
    const std::uint8_t* row = coverage + r * coverageStride;
    for (std::size_t i = 0; i < count; i += 8) {
      const std::size_t n = std::min<std::size_t>(count - i, 8);
      const std::uint64_t bytes = CoverageBytes(row + i, n);
      if (bytes == 0) continue;
      if (i + 8 <= room) {
        auto* p = reinterpret_cast<__m256i*>(at + i);
        _mm256_storeu_si256(p, MixCoverage8(_mm256_loadu_si256(p), bytes, m));
      } else {
        const __m256i lanes = FirstLanes(n);
        _mm256_maskstore_epi32(at + i, lanes, MixCoverage8(_mm256_maskload_epi32(at + i, lanes), bytes, m));
      }
    }
  }
}

#undef ENGINE_AVX2

#endif  // ENGINE_BLEND_AVX2

}  // namespace

bool Available(Path path) {
  switch (path) {
    case Path::Portable: return true;
    case Path::Avx2:
#if ENGINE_BLEND_AVX2
      __builtin_cpu_init();
      return __builtin_cpu_supports("avx2");
#else
      return false;
#endif
  }
  return false;
}

void Span(Rgba8* pixels, std::size_t stride, std::size_t count, std::size_t rows, Rgba8 color, Path path) {
#if ENGINE_BLEND_AVX2
  if (path == Path::Avx2 && Best() == Path::Avx2) return SpanAvx2(pixels, stride, count, rows, color);
#endif
  (void)path;
  SpanRowsPortable(pixels, stride, count, rows, color);
}

void Coverage(Rgba8* pixels, std::size_t stride, const std::uint8_t* coverage, std::size_t coverageStride, std::size_t count,
              std::size_t rows, std::size_t room, Rgba8 color, Path path) {
#if ENGINE_BLEND_AVX2
  if (path == Path::Avx2 && Best() == Path::Avx2) {
    return CoverageAvx2(pixels, stride, coverage, coverageStride, count, rows, std::max(room, count), color);
  }
#endif
  (void)room;
  CoverageRowsPortable(pixels, stride, coverage, coverageStride, count, rows, color);
}

}  // namespace engine::pixelblend

/*
 * Holds pixels as one contiguous row-major array, mixes colours into it and serialises it as PNG.
 * Float colours become bytes through one rounding step, and the blending itself is left to
 * pixelblend, so drawing here amounts to finding an index and passing on a run. Encoding builds
 * the whole file in memory from chunks, and saving writes that buffer in one go. Drawing calls do
 * not check coordinates against the size, so callers must clip first.
 */
#include "engine/render/Image.h"

#include "engine/core/Log.h"
#include "engine/render/PixelBlend.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>

namespace engine {

namespace {

// Rounds half up: 0.5 scales to 127.5, truncates to 127, and the leftover 0.5 lifts it to 128. The
// early returns keep the cast within 0..255.
std::uint8_t Channel(float value) {
  if (!(value > 0.0f)) return 0;  // also NaN
  if (value >= 1.0f) return 255;
  // std::lround without the library call: the fraction of a positive float is exact.
  const float scaled = value * 255.0f;
  int whole = static_cast<int>(scaled);
  if (scaled - static_cast<float>(whole) >= 0.5f) ++whole;
  return static_cast<std::uint8_t>(whole);
}

// --- PNG ------------------------------------------------------------------------------------
// A PNG whose image data is a zlib stream of stored (uncompressed) deflate blocks: larger
// files, but no compression library and nothing to get wrong.

const std::array<std::uint32_t, 256>& CrcTable() {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

// Works on the raw register: it starts from all ones and leaves the final inversion to the caller,
// as PutChunk does.
std::uint32_t Crc(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0xFFFFFFFFu) {
  const auto& table = CrcTable();
  for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
  return crc;
}

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The length counts the data alone, while the checksum covers the four type letters as well, hence
// the remembered offset typeAt. `type` must point at four or more characters.
void PutChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
  PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const std::uint32_t crc = Crc(out.data() + typeAt, 4 + data.size()) ^ 0xFFFFFFFFu;
  PutBigEndian(out, crc);
}

}  // namespace

Rgba8 Rgba8::From(Color color) { return {Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a)}; }

Image::Image(int width, int height, Rgba8 fill) {
  Resize(width, height);
  Fill(fill);
}

// One zero or negative side empties the picture in both directions, so Width() and Height() are
// either both positive or both 0.
void Image::Resize(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  if (width_ == 0 || height_ == 0) width_ = height_ = 0;
  pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
}

void Image::Fill(Rgba8 pixel) { FillPixels(0, pixels_.size(), pixel); }

void Image::FillPixels(std::size_t first, std::size_t last, Rgba8 pixel) {
  // As 32-bit words, which the compiler stores many at a time (it does not for the struct).
  last = std::min(last, pixels_.size());
  // This also covers an empty picture, where `last` has just been cut to 0.
  if (first >= last) return;
  typedef std::uint32_t __attribute__((may_alias)) Word;  // stores into the pixels' bytes
  Word word;
  static_assert(sizeof(word) == sizeof(Rgba8));
  std::memcpy(&word, &pixel, sizeof(word));
  auto* words = reinterpret_cast<Word*>(pixels_.data());
  std::fill(words + first, words + last, word);
}

// The colour is rounded to bytes before coverage is applied. Alpha 0.5 becomes 128, and coverage
// 0.5 then gives 128 / 255 × 0.5, which is stored as 64.
void Image::Blend(int x, int y, Color color, float coverage) {
  Rgba8 c = Rgba8::From(color);
  const float alpha = std::clamp(coverage, 0.0f, 1.0f) * (c.a / 255.0f);
  c.a = Channel(alpha);
  BlendSpan(x, y, 1, c);
}

// The run must lie within row y: the pixels are contiguous, so a longer one would continue into
// the next row.
void Image::BlendSpan(int x, int y, int count, Rgba8 color) {
  if (count <= 0) return;
  pixelblend::Span(pixels_.data() + Index(x, y), static_cast<std::size_t>(count), color);
}

std::vector<std::uint8_t> Image::EncodePng() const {
  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  PutBigEndian(header, static_cast<std::uint32_t>(width_));
  PutBigEndian(header, static_cast<std::uint32_t>(height_));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter method, no interlace
  PutChunk(out, "IHDR", header);

  // Each row: filter byte 0, then the pixels.
  std::vector<std::uint8_t> raw;
  const std::size_t rowBytes = static_cast<std::size_t>(width_) * 4;
  raw.reserve((rowBytes + 1) * static_cast<std::size_t>(height_));
  for (int y = 0; y < height_; ++y) {
    raw.push_back(0);
    const auto* row = reinterpret_cast<const std::uint8_t*>(pixels_.data() + Index(0, y));
    raw.insert(raw.end(), row, row + rowBytes);
  }
  // The two zlib header bytes, read as one big-endian number, must be a multiple of 31: 0x7801 is
  // 30721 = 31 × 991.
  std::vector<std::uint8_t> zlib = {0x78, 0x01};
  std::size_t at = 0;
  // A stored block's length has 16 bits, so the rows are cut into pieces of at most 65535 bytes:
  // 70000 bytes give blocks of 65535 and 4465. Testing at the end still writes one final block
  // when there are no rows, since a deflate stream needs one.
  do {
    const std::size_t size = std::min<std::size_t>(raw.size() - at, 65535);
    const bool last = at + size == raw.size();
    zlib.push_back(last ? 1 : 0);
    // The length and then its complement, both low byte first, unlike the big-endian numbers of
    // the PNG around them.
    zlib.push_back(static_cast<std::uint8_t>(size & 0xFFu));
    zlib.push_back(static_cast<std::uint8_t>(size >> 8));
    zlib.push_back(static_cast<std::uint8_t>(~size & 0xFFu));
    zlib.push_back(static_cast<std::uint8_t>((~size >> 8) & 0xFFu));
    zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(at), raw.begin() + static_cast<std::ptrdiff_t>(at + size));
    at += size;
  } while (at < raw.size());
  // Both sums stay below 65521 and so fit the 16 bits each gets in the trailer.
  std::uint32_t a = 1, b = 0;  // Adler-32 of the raw rows
  for (std::uint8_t byte : raw) {
    a = (a + byte) % 65521u;
    b = (b + a) % 65521u;
  }
  PutBigEndian(zlib, (b << 16) | a);
  PutChunk(out, "IDAT", zlib);
  PutChunk(out, "IEND", {});
  return out;
}

bool Image::SavePng(const std::filesystem::path& path) const {
  if (Empty()) {
    Log::Error("screenshot: nothing to write to {}: the picture is empty", path.string());
    return false;
  }
  // A failure to create the directory is not reported here; it shows up when the file cannot be
  // opened.
  std::error_code error;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const std::vector<std::uint8_t> png = EncodePng();
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // Closing flushes the buffered bytes, so the one check below catches a failed open, write or
  // flush. A failure can leave a partial file behind.
  out.close();
  if (!out) {
    Log::Error("screenshot: cannot write {}", path.string());
    return false;
  }
  return true;
}

}  // namespace engine

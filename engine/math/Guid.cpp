/*
 * Builds random GUID texts from four 32-bit draws and checks the form of given ones, both sides
 * keeping to lower-case digits and the same hyphen places.
 */
#include "engine/math/Guid.h"

#include <array>
#include <cstdint>

#include "engine/math/Random.h"

namespace engine {
namespace {
constexpr size_t kGuidLength = 36;

constexpr bool IsHyphenPosition(size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }
}  // namespace

std::string NewGuidText(Random& random) {
  std::array<uint8_t, 16> bytes{};
  for (size_t word = 0; word < 4; ++word) {
    const uint32_t bits = random.NextUInt();
    // Shifts take the lowest byte first, so the text does not depend on the machine's byte order.
    for (size_t i = 0; i < 4; ++i) bytes[word * 4 + i] = static_cast<uint8_t>(bits >> (8 * i));
  }
  bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0f) | 0x40);  // version 4: random
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3f) | 0x80);  // the standard variant

  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(kGuidLength);
  for (size_t i = 0; i < bytes.size(); ++i) {
    // These indices count bytes, not characters: 4 bytes make 8 digits, so the hyphens land at
    // text positions 8, 13, 18 and 23, as IsHyphenPosition expects.
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0x0f];
  }
  return text;
}

bool IsGuidText(std::string_view text) {
  if (text.size() != kGuidLength) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool ok = IsHyphenPosition(i) ? c == '-' : ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
    if (!ok) return false;
  }
  return true;
}

}  // namespace engine

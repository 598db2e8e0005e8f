#pragma once
/// UTF-8 decoding for the JSON printer and the record hash, which both work on the UTF-16
/// code units of a text while the game holds its texts as UTF-8.

#include <cstddef>
#include <string_view>

namespace velmorra::utf8 {

/// What a byte sequence that is not well-formed UTF-8 decodes to.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

/// Decodes the code point that starts at `position` and advances past it. A byte that does
/// not start a well-formed sequence (overlong forms and encoded surrogates included) decodes
/// to kReplacementCharacter, advances by one byte and sets `invalid`.
/// Precondition: position < text.size().
inline char32_t Decode(std::string_view text, std::size_t& position, bool& invalid) {
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  const unsigned char lead = byte(position);
  if (lead < 0x80) {
    ++position;
    return lead;
  }
  int length = 0;
  char32_t codePoint = 0;
  // The range the second byte must fall in rules out overlong forms, surrogates and
  // values past U+10FFFF in one test.
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  }
  bool wellFormed = length > 0 && position + length <= text.size();
  for (int i = 1; wellFormed && i < length; ++i) {
    const unsigned char next = byte(position + i);
    const bool inRange = i == 1 ? (next >= low && next <= high) : (next >= 0x80 && next <= 0xBF);
    wellFormed = inRange;
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  if (!wellFormed) {
    ++position;
    invalid = true;
    return kReplacementCharacter;
  }
  position += length;
  return codePoint;
}

/// Calls `unit(char16_t)` for every UTF-16 code unit of the UTF-8 text, in order (two
/// surrogates for a code point outside the basic plane). Returns false when some bytes were
/// not well-formed UTF-8 (each such byte gave one U+FFFD).
template <typename UnitFunction>
bool ForEachUtf16Unit(std::string_view text, UnitFunction&& unit) {
  bool invalid = false;
  std::size_t position = 0;
  while (position < text.size()) {
    const char32_t codePoint = Decode(text, position, invalid);
    if (codePoint >= 0x10000) {
      const char32_t offset = codePoint - 0x10000;
      unit(static_cast<char16_t>(0xD800 + (offset >> 10)));
      unit(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
    } else {
      unit(static_cast<char16_t>(codePoint));
    }
  }
  return !invalid;
}

}  // namespace velmorra::utf8

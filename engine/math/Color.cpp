/*
 * Blends colours and converts them to and from hex text, where two digits carry one channel as a
 * byte from 0 to 255.
 */
#include "engine/math/Color.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {
namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int ToByte(float channel) {
  // Clamp01 lets NaN through and lround has no defined result for it, so it is caught first.
  if (std::isnan(channel)) return 0;
  return static_cast<int>(std::lround(Mathf::Clamp01(channel) * 255.0f));
}
}  // namespace

Color Color::Lerp(Color a, Color b, float t) {
  return {Mathf::Lerp(a.r, b.r, t), Mathf::Lerp(a.g, b.g, t), Mathf::Lerp(a.b, b.b, t), Mathf::Lerp(a.a, b.a, t)};
}

std::optional<Color> Color::FromHex(std::string_view text) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
  float channels[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  // Seven characters give i = 0 to 2 and leave alpha at its preset 1; nine also fill channels[3].
  for (size_t i = 0; 1 + 2 * i < text.size(); ++i) {
    const int high = HexDigit(text[1 + 2 * i]);
    const int low = HexDigit(text[2 + 2 * i]);
    if (high < 0 || low < 0) return std::nullopt;
    // "80" gives 8 * 16 + 0 = 128, stored as 128 / 255, about 0.502.
    channels[i] = static_cast<float>(high * 16 + low) / 255.0f;
  }
  return Color{channels[0], channels[1], channels[2], channels[3]};
}

std::string Color::ToHex() const {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text = "#";
  for (float channel : {r, g, b, a}) {
    const int byte = ToByte(channel);
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0xf];
  }
  return text;
}

}  // namespace engine

#pragma once
/// Colours as four floats in [0, 1], with the hex text form used in data files.

#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// A linear RGBA colour. Brace-initialising three channels gives an opaque colour.
struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;

  /// (1, 1, 1, 1).
  static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
  /// (0, 0, 0, 1).
  static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
  /// (0, 0, 0, 0): fully transparent.
  static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
  /// (1, 0, 0, 1).
  static constexpr Color Red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
  /// (0, 1, 0, 1).
  static constexpr Color Green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
  /// (0, 0, 1, 1).
  static constexpr Color Blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
  /// (1, 1, 0, 1).
  static constexpr Color Yellow() { return {1.0f, 1.0f, 0.0f, 1.0f}; }
  /// (0.5, 0.5, 0.5, 1).
  static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }

  /// Channel-wise blend from a (t = 0) to b (t = 1); t is clamped to [0, 1].
  static Color Lerp(Color a, Color b, float t);

  /// Parses "#rrggbb" (opaque) or "#rrggbbaa", hex digits in either case; nothing otherwise.
  static std::optional<Color> FromHex(std::string_view text);
  /// "#rrggbbaa" in lower case, each channel clamped to [0, 1] and rounded to 8 bits
  /// (NaN reads as 0), so FromHex(ToHex(c)) is c to within 1/510 per channel.
  std::string ToHex() const;

  /// Exact channel-wise comparison.
  friend constexpr bool operator==(Color, Color) = default;
};

}  // namespace engine

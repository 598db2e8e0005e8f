#pragma once
/// Clean-up of player display names: the game service puts typographic double quotes around
/// aliases, which the game does not show.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmorra::StringExtensions {

/// U+201C, the left double quotation mark, in UTF-8.
inline constexpr std::string_view LeftQuote = "\xE2\x80\x9C";
/// U+201D, the right double quotation mark, in UTF-8.
inline constexpr std::string_view RightQuote = "\xE2\x80\x9D";

/// The alias without the quotes the game service adds: when the first left quote is the
/// second character, the first three characters go (at most the whole text); then, when the
/// first right quote is the last character of a text longer than two characters, the last
/// two go. Nothing for an empty alias. Characters are Unicode code points of the UTF-8 text;
/// a byte that is not valid UTF-8 counts as one character, so any input is safe.
std::optional<std::string> RemoveQuotes(std::string_view alias);

/// The characters of a UTF-8 text, each as the bytes that encode it: one code point per
/// entry, or a single byte where the text is not valid UTF-8.
std::vector<std::string_view> SplitCharacters(std::string_view text);

}  // namespace velmorra::StringExtensions

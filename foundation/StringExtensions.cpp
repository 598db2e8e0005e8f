/*
 * Strips quotes from an alias by splitting it into characters, trimming the list at its front and
 * then its back, and joining what remains.
 */
#include "foundation/StringExtensions.h"

#include "foundation/Utf8.h"

#include <algorithm>
#include <cstddef>

namespace velmorra::StringExtensions {

namespace {

std::ptrdiff_t IndexOf(const std::vector<std::string_view>& characters, std::string_view wanted) {
  auto it = std::find(characters.begin(), characters.end(), wanted);
  return it == characters.end() ? -1 : it - characters.begin();
}

}  // namespace

// The entries are views into the given text, so its buffer must outlive them. The loop has no step
// of its own and relies on Decode to move the position forward.
std::vector<std::string_view> SplitCharacters(std::string_view text) {
  std::vector<std::string_view> characters;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = at;
    bool invalid = false;
    utf8::Decode(text, at, invalid);
    characters.push_back(text.substr(start, at - start));
  }
  return characters;
}

std::optional<std::string> RemoveQuotes(std::string_view alias) {
  if (alias.empty()) return std::nullopt;
  std::vector<std::string_view> characters = SplitCharacters(alias);
  if (IndexOf(characters, LeftQuote) == 1) {
    // A two-character alias has fewer than three characters to drop.
    characters.erase(characters.begin(), characters.begin() + std::min<std::ptrdiff_t>(3, std::ssize(characters)));
  }
  // Searched after the front is cut, so position and size refer to the shortened list: x“yAnnaz”
  // first becomes Annaz”, where the quote is at 5 of 6, and then Anna.
  const std::ptrdiff_t right = IndexOf(characters, RightQuote);
  if (right >= 0 && right == std::ssize(characters) - 1 && characters.size() > 2) {
    characters.resize(characters.size() - 2);
  }
  std::string result;
  for (std::string_view c : characters) result += c;
  return result;
}

}  // namespace velmorra::StringExtensions

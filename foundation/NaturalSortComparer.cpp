#include "foundation/NaturalSortComparer.h"

#include <charconv>
#include <cstdint>
#include <optional>

namespace velmorra {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

int Sign(int value) { return (value > 0) - (value < 0); }

// Digit runs only: a sign or anything else makes a part text.
std::optional<std::int32_t> ParseInt32(std::string_view text) {
  if (text.empty()) return std::nullopt;
  for (char c : text) {
    if (!IsDigit(c)) return std::nullopt;
  }
  std::int32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

NaturalSortComparer::NaturalSortComparer(bool inAscendingOrder) : isAscending_(inAscendingOrder) {}

int NaturalSortComparer::Compare(std::string_view x, std::string_view y) {
  if (x == y) return 0;
  // References into an unordered_map survive later insertions, so both can be held at once.
  const std::vector<std::string>& xParts = PartsOf(x);
  const std::vector<std::string>& yParts = PartsOf(y);

  int result = 0;
  bool decided = false;
  const std::size_t common = std::min(xParts.size(), yParts.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (xParts[i] != yParts[i]) {
      // The first differing part decides, even when it compares equal ("07" and "7").
      result = CompareParts(xParts[i], yParts[i]);
      decided = true;
      break;
    }
  }
  if (!decided) {
    // The name with more parts sorts first: "Block1" before "Block".
    if (xParts.size() < yParts.size()) {
      result = 1;
    } else if (xParts.size() > yParts.size()) {
      result = -1;
    }
  }
  return isAscending_ ? result : -result;
}

void NaturalSortComparer::Dispose() {
  table_.clear();
  table_.rehash(0);
}

const std::vector<std::string>& NaturalSortComparer::PartsOf(std::string_view name) {
  std::string key(name);
  auto it = table_.find(key);
  if (it == table_.end()) it = table_.emplace(std::move(key), SplitIntoParts(name)).first;
  return it->second;
}

std::vector<std::string> NaturalSortComparer::SplitIntoParts(std::string_view name) {
  std::vector<std::string> parts(1);
  bool inDigits = false;
  for (char c : name) {
    if (c == ' ') continue;
    const bool digit = IsDigit(c);
    if (digit != inDigits) {
      parts.emplace_back();
      inDigits = digit;
    }
    parts.back().push_back(c);
  }
  if (inDigits) parts.emplace_back();
  return parts;
}

int NaturalSortComparer::CompareParts(std::string_view a, std::string_view b) {
  const auto left = ParseInt32(a);
  const auto right = ParseInt32(b);
  if (left && right) return (*left > *right) - (*left < *right);
  return CompareText(a, b);
}

int NaturalSortComparer::CompareText(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const auto left = static_cast<unsigned char>(FoldCase(a[i]));
    const auto right = static_cast<unsigned char>(FoldCase(b[i]));
    if (left != right) return Sign(static_cast<int>(left) - static_cast<int>(right));
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  // Equal but for case: lower case first, at the first letter where the case differs.
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return (a[i] >= 'a' && a[i] <= 'z') ? -1 : 1;
  }
  return 0;
}

}  // namespace velmorra

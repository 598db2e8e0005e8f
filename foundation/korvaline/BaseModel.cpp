/*
 * Holds the parts of table loading that do not depend on the model type: reading number cells and
 * splitting text into lines and cells. Number parsers report failure as -1 instead of throwing, so
 * a bad cell does not stop a load. The splitters return views into the caller's text, which must
 * outlive them.
 */
#include "foundation/korvaline/BaseModel.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace Korvaline::Utilities::Collections {

namespace {

// The white space that number parsing allows around a number.
bool IsNumberSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view TrimNumberSpace(std::string_view text) {
  while (!text.empty() && IsNumberSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsNumberSpace(text.back())) text.remove_suffix(1);
  return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int ParseIntCell(std::string_view text) {
  text = TrimNumberSpace(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // A lone sign ends here. The result -1 is also what the valid text "-1" gives, so callers cannot
  // tell the two apart.
  if (text.empty()) return -1;
  for (char c : text) {
    // Checked before parsing because a second sign, as in "+-5", would otherwise be accepted once
    // the first is removed.
    if (!IsDigit(c)) return -1;
  }
  // Parsed with its sign so that the smallest int fits.
  std::string digits = negative ? "-" : "";
  digits += text;
  int value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return -1;
  return value;
}

float ParseFloatCell(std::string_view text, const NumberFormat& format) {
  text = TrimNumberSpace(text);
  // `std::from_chars` does not accept a leading plus sign.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  // Only the format's separator marks the fraction; with any other format a "." is not a
  // decimal point, and no digit grouping is read.
  std::string number;
  number.reserve(text.size());
  bool sawDigit = false;
  for (char c : text) {
    if (c == format.decimalSeparator) {
      number.push_back('.');
    } else if (c == '.') {
      return -1;
    } else if (IsDigit(c) || c == '-' || c == '+' || c == 'e' || c == 'E') {
      sawDigit = sawDigit || IsDigit(c);
      number.push_back(c);
    } else {
      return -1;
    }
  }
  if (!sawDigit) return -1;
  float value = 0.0f;
  auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::general);
  // The end check rejects text that is only partly a number: "1.2.3" stops at the second point and
  // gives -1. A value too large for a float, such as "1e99", fails through `error`.
  if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value)) return -1;
  return value;
}

namespace detail {

std::vector<std::string_view> TableLines(std::string_view text) {
  std::vector<std::string_view> lines;
  // Trimming also removes the carriage return of CRLF line ends. Empty lines are kept, so an index
  // still matches the line's place in the text.
  for (std::string_view line : SplitAt(text, '\n')) {
    while (!line.empty() && IsNumberSpace(line.front())) line.remove_prefix(1);
    while (!line.empty() && IsNumberSpace(line.back())) line.remove_suffix(1);
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string_view> SplitAt(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  // The rest after the last separator is a part even when empty: "a;;b;" gives "a", "", "b" and
  // "".
  parts.push_back(text.substr(start));
  return parts;
}

std::string BlanksToUnderscores(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c == ' ') c = '_';
  }
  return result;
}

}  // namespace detail

}  // namespace Korvaline::Utilities::Collections

#pragma once
// The call log of order tests: entries separated by single spaces, compared with an
// expected text.

#include <string>
#include <utility>

namespace testsupport {

struct CallLog {
  std::string text;
  void Add(const std::string& entry) {
    if (!text.empty()) text += ' ';
    text += entry;
  }
  /// The entries so far; the log starts empty again.
  std::string Take() { return std::exchange(text, {}); }
};

}  // namespace testsupport

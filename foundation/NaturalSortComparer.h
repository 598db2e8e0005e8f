#pragma once
/// The natural order of object names: runs of digits compare as numbers, so "Slot 2" sorts
/// before "Slot 10". Spaces are ignored.
///
/// This is not a strict weak ordering ("a07b" and "a7c" compare equal, "Block1" sorts before
/// "Block"): sort with StableInsertionSort, never std::sort.
///
/// Text parts are compared alphabetically, independent of any locale: first ignoring case
/// (ASCII letters), then, between texts that differ only in case, lower case before upper
/// case at the first differing letter. Bytes outside ASCII compare by value.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velmorra {

/// A string comparer in natural order, caching each compared string's parts.
class NaturalSortComparer {
 public:
  /// A comparer in ascending (true) or descending (false) order.
  explicit NaturalSortComparer(bool inAscendingOrder = true);

  /// -1 when x sorts first, +1 when y sorts first, 0 when neither does.
  int Compare(std::string_view x, std::string_view y);
  /// True when x sorts strictly before y (the form StableInsertionSort takes).
  bool operator()(std::string_view x, std::string_view y) { return Compare(x, y) < 0; }

  /// Drops the cache; the comparer is not used afterwards.
  void Dispose();

  /// The parts of a name: spaces removed, then split at each run of digits 0-9. Text and
  /// digit parts alternate; the first and last parts are text and may be empty
  /// ("Floor 10" → "Floor", "10", "").
  static std::vector<std::string> SplitIntoParts(std::string_view name);
  /// Compares two parts: as 32-bit integers when both parse as such, else alphabetically.
  static int CompareParts(std::string_view a, std::string_view b);
  /// The locale-independent alphabetical comparison of text parts (see above).
  static int CompareText(std::string_view a, std::string_view b);

 private:
  const std::vector<std::string>& PartsOf(std::string_view name);

  bool isAscending_;
  std::unordered_map<std::string, std::vector<std::string>> table_;
};

}  // namespace velmorra

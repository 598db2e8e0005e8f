#pragma once
/// A stable insertion sort for comparators that are not strict weak orderings (a layout's
/// custom order of children, comparisons that answer "equal" for unrelated items), which
/// std::sort may not be given.

#include <iterator>
#include <ranges>
#include <utility>

namespace engine {

/// Sorts `range` so that `before(a, b)` elements come first; elements for which neither goes
/// before the other keep their relative order. Each element moves left only past neighbours
/// it goes before, so the result is well defined for any comparator.
template <std::ranges::random_access_range Range, typename Before>
void StableInsertionSort(Range&& range, Before before) {
  auto first = std::ranges::begin(range);
  auto last = std::ranges::end(range);
  if (first == last) return;
  for (auto current = std::next(first); current != last; ++current) {
    auto moving = std::move(*current);
    auto hole = current;
    while (hole != first && before(moving, *std::prev(hole))) {
      *hole = std::move(*std::prev(hole));
      --hole;
    }
    *hole = std::move(moving);
  }
}

}  // namespace engine

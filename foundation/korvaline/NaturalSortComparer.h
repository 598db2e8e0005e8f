#pragma once
/// The library's natural-order comparer of texts.

#include "foundation/NaturalSortComparer.h"

namespace Korvaline::Utilities {

/// The game's natural-order string comparer in every respect (splitting, part comparison,
/// caching, ordering of names with different numbers of parts, Dispose). `T` is carried
/// for the library's signature only; no operation uses it. The library uses it over text.
template <typename T>
class NaturalSortComparer : public velmorra::NaturalSortComparer {
 public:
  using velmorra::NaturalSortComparer::NaturalSortComparer;
};

}  // namespace Korvaline::Utilities

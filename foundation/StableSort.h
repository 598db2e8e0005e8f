#pragma once
/// The stable insertion sort for the game's comparators that are not strict weak orderings
/// (natural name order, floor comparisons), which std::sort may not be given: the engine's.

#include "engine/core/StableSort.h"

namespace velmorra {

using engine::StableInsertionSort;

}  // namespace velmorra

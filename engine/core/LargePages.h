#pragma once
/// The process's heap on large pages, where the system offers them.
///
/// A battle of a thousand units reads, every frame, objects spread over tens of megabytes of
/// heap. With 4 KB pages most of those reads first miss the processor's address-translation
/// cache, which covers only a few megabytes; with 2 MB pages it covers the whole battle. On
/// Linux with transparent huge pages in "madvise" mode (the usual default) a program has to
/// ask for them: `UseLargePagesForHeap` does, once, for the heap the C allocator grows by
/// moving the program break, and pads that growth to whole large pages; each frame the world
/// calls `KeepHeapOnLargePages`, which asks again for what the heap grew by since (a pointer
/// comparison when it did not grow). Elsewhere, and when the system says no, both do nothing:
/// large pages change how fast memory is read, never what a program does.
///
/// The game's launcher and the benchmarks ask for it at start; the tests do not.

#include <cstddef>
#include <cstdint>

namespace engine {

/// Asks for large pages for the heap from now on; true when the system took the request.
/// Calling it again does nothing more.
bool UseLargePagesForHeap();

/// After `UseLargePagesForHeap`: asks for large pages for what the heap grew by since the last
/// call. Does nothing (and costs a comparison) when the heap did not grow or was never asked.
void KeepHeapOnLargePages();

/// The whole pages of `pageSize` (a power of two) inside [begin, end): begin rounded up and
/// end rounded down to a multiple of it; empty when none fits.
struct PageRange {
  std::uintptr_t begin = 0;
  std::uintptr_t end = 0;
  bool Empty() const { return begin >= end; }
};
PageRange WholePagesWithin(std::uintptr_t begin, std::uintptr_t end, std::size_t pageSize);

}  // namespace engine

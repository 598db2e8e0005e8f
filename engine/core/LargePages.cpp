#include "engine/core/LargePages.h"

#include <cstdlib>
#include <fstream>
#include <string>

// Under AddressSanitizer the heap is the sanitizer's own, which the C allocator's settings
// do not reach.
#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_SANITIZED_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_SANITIZED_HEAP 1
#endif
#endif

#if defined(__linux__) && defined(__GLIBC__) && !defined(ENGINE_SANITIZED_HEAP)
#define ENGINE_LARGE_PAGES 1
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace engine {

PageRange WholePagesWithin(std::uintptr_t begin, std::uintptr_t end, std::size_t pageSize) {
  const std::uintptr_t mask = static_cast<std::uintptr_t>(pageSize) - 1;
  PageRange range;
  if (pageSize == 0 || (pageSize & mask) != 0 || begin > UINTPTR_MAX - mask) return range;
  range.begin = (begin + mask) & ~mask;
  range.end = end & ~mask;
  if (range.end < range.begin) range.end = range.begin;
  return range;
}

#if defined(ENGINE_LARGE_PAGES)

namespace {

// How far the heap has been asked for: its end at the last request, or 0 before any.
std::uintptr_t askedUpTo = 0;

// The system's answer to "are transparent huge pages offered at all": its setting names the
// chosen mode in brackets ("always [madvise] never").
bool SystemOffersLargePages() {
  std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string modes;
  if (!std::getline(setting, modes)) return false;
  return modes.find("[never]") == std::string::npos;
}

std::uintptr_t HeapEnd() { return reinterpret_cast<std::uintptr_t>(sbrk(0)); }

void AskFor(std::uintptr_t begin, std::uintptr_t end) {
  const PageRange range = WholePagesWithin(begin, end, static_cast<std::size_t>(sysconf(_SC_PAGESIZE)));
  if (range.Empty()) return;
  // A part that is not mapped (the heap shrank meanwhile) is skipped by the system.
  madvise(reinterpret_cast<void*>(range.begin), range.end - range.begin, MADV_HUGEPAGE);
}

}  // namespace

bool UseLargePagesForHeap() {
  if (askedUpTo != 0) return true;
  if (!SystemOffersLargePages()) return false;
  // The heap grows, and gives memory back, in steps of many large pages, so that what it grows
  // by can be backed by whole ones and a free at its top does not split them. Blocks up to the
  // step come from the heap too (and so from large pages).
  constexpr std::size_t kGrowthStep = std::size_t{32} << 20;
  mallopt(M_TOP_PAD, static_cast<int>(kGrowthStep));
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kGrowthStep));
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kGrowthStep));
  // Grow the heap now, before anything is written there: a page is backed by a large one only
  // when it is first written after the request. What the heap held before (the start-up's few
  // megabytes) stays as it was.
  askedUpTo = HeapEnd();
  if (void* reserve = std::malloc(kGrowthStep / 2)) std::free(reserve);
  KeepHeapOnLargePages();
  return true;
}

void KeepHeapOnLargePages() {
  if (askedUpTo == 0) return;
  const std::uintptr_t end = HeapEnd();
  if (end <= askedUpTo) return;
  AskFor(askedUpTo, end);
  askedUpTo = end;
}

#else

bool UseLargePagesForHeap() { return false; }
void KeepHeapOnLargePages() {}

#endif

}  // namespace engine

// The heap on large pages: which whole pages a range holds, and that asking (again and
// again) leaves the process's memory working as before.

#include "engine/core/LargePages.h"
#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr std::uintptr_t kPage = 4096;

struct RangeCase : testsupport::NamedCase {
  std::uintptr_t begin;
  std::uintptr_t end;
  std::size_t pageSize;
  std::uintptr_t wantBegin;
  std::uintptr_t wantEnd;
};

class WholePagesTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(WholePagesTest, RoundsInward) {
  const RangeCase& c = GetParam();
  const engine::PageRange range = engine::WholePagesWithin(c.begin, c.end, c.pageSize);
  if (c.wantBegin == c.wantEnd) {
    EXPECT_TRUE(range.Empty());
    return;
  }
  EXPECT_FALSE(range.Empty());
  EXPECT_EQ(range.begin, c.wantBegin);
  EXPECT_EQ(range.end, c.wantEnd);
}

INSTANTIATE_TEST_SUITE_P(
    LargePages, WholePagesTest,
    ::testing::Values(RangeCase{{"AlreadyWhole"}, 2 * kPage, 5 * kPage, kPage, 2 * kPage, 5 * kPage},
                      RangeCase{{"BothEndsInsidePages"}, 2 * kPage + 1, 5 * kPage + 7, kPage, 3 * kPage, 5 * kPage},
                      RangeCase{{"WithinOnePage"}, 2 * kPage + 1, 3 * kPage - 1, kPage, 0, 0},
                      RangeCase{{"EndBeforeBegin"}, 5 * kPage, 2 * kPage, kPage, 0, 0},
                      RangeCase{{"LargePageSize"}, 0x1234567, 0x9876543, 0x200000, 0x1400000, 0x9800000},
                      RangeCase{{"PageSizeNotAPowerOfTwo"}, 0, 10 * kPage, 3000, 0, 0},
                      RangeCase{{"PageSizeZero"}, 0, 10 * kPage, 0, 0, 0},
                      RangeCase{{"BeginAtTheTopOfMemory"}, UINTPTR_MAX - 10, UINTPTR_MAX, kPage, 0, 0}),
    testsupport::CaseName());

TEST(LargePages, AskingAgainAndAgainKeepsTheHeapWorking) {
  const bool first = engine::UseLargePagesForHeap();
  EXPECT_EQ(engine::UseLargePagesForHeap(), first);  // the same answer; nothing asked twice
  // Grow the heap well past one step, writing every block, asking as a frame would.
  std::vector<std::unique_ptr<char[]>> blocks;
  for (int i = 0; i < 96; ++i) {
    blocks.emplace_back(new char[1 << 20]);
    std::memset(blocks.back().get(), i, 1 << 20);
    engine::KeepHeapOnLargePages();
  }
  for (int i = 0; i < 96; ++i) {
    EXPECT_EQ(blocks[i][0], static_cast<char>(i));
    EXPECT_EQ(blocks[i][(1 << 20) - 1], static_cast<char>(i));
  }
  blocks.clear();
  engine::KeepHeapOnLargePages();
}

}  // namespace

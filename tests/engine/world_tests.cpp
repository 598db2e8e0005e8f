// The world as a whole: two worlds side by side.

#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Runs two worlds with equal seeds in one test: their random sequences match, while objects, typed
// state and the current world stay apart.
engine::World::Options Seeded(std::uint64_t seed) {
  engine::World::Options options;
  options.seed = seed;
  return options;
}

TEST(Worlds, TwoWorldsRunSideBySide) {
  engine::World first(Seeded(7));
  engine::World second(Seeded(7));
  {
    // Makes the first world current until the block closes; after that Current() is null again.
    engine::WorldScope scope(first);
    first.CreateObject("Only In First");
    EXPECT_EQ(engine::World::Current(), &first);
  }
  EXPECT_EQ(second.FindActiveObject("Only In First"), nullptr);
  EXPECT_NE(first.FindActiveObject("Only In First"), nullptr);
  EXPECT_EQ(first.GetRandom().NextUInt(), second.GetRandom().NextUInt());
  // State is created per world, so the second still reads a zero int.
  first.State<int>() = 3;
  EXPECT_EQ(second.State<int>(), 0);
  EXPECT_EQ(engine::World::Current(), nullptr);
}

}  // namespace

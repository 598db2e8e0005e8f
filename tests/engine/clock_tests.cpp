// The clock: fixed and real deltas, scaled and real time, the time scale.

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

engine::World::Options FramesOf(float seconds) {
  engine::World::Options options;
  options.fixedDelta = seconds;
  return options;
}

// The delta given in the options, the one the world should end up using, and whether the
// replacement is logged.
struct FixedDeltaCase : testsupport::NamedCase {
  float given;
  float used;
  bool warned;
};

class FixedDeltaTest : public ::testing::TestWithParam<FixedDeltaCase> {};

TEST_P(FixedDeltaTest, IsAPositiveNumber) {
  const FixedDeltaCase& c = GetParam();
  // Must exist before the world, whose constructor checks the delta and logs the warning.
  engine::LogCapture capture;
  engine::World world(FramesOf(c.given));
  EXPECT_FLOAT_EQ(world.FixedDelta(), c.used);
  EXPECT_EQ(capture.Contains("is not a positive number"), c.warned);
  // Step without an argument advances by the fixed delta, so this shows that the replacement value
  // also drives the frames.
  world.Step();
  EXPECT_FLOAT_EQ(world.Time().unscaledDeltaTime, c.used);
}

// NaN and infinity have their own cases because a simple test for "zero or less" catches neither:
// NaN compares false, and infinity is positive.
INSTANTIATE_TEST_SUITE_P(
    Clock, FixedDeltaTest,
    ::testing::Values(FixedDeltaCase{{"AQuarterSecond"}, 0.25f, 0.25f, false},
                      FixedDeltaCase{{"Zero"}, 0.0f, 1.0f / 60.0f, true},
                      FixedDeltaCase{{"Negative"}, -0.5f, 1.0f / 60.0f, true},
                      FixedDeltaCase{{"NotANumber"}, std::numeric_limits<float>::quiet_NaN(), 1.0f / 60.0f, true},
                      FixedDeltaCase{{"Infinite"}, std::numeric_limits<float>::infinity(), 1.0f / 60.0f, true}),
    testsupport::CaseName());

TEST(Clock, FramesAdvanceScaledAndRealTime) {
  engine::World world(FramesOf(0.1f));
  EXPECT_EQ(world.Time().frameCount, 0u);
  world.Step();
  // The argument replaces the fixed delta for this frame only: 0.1 + 0.5 gives 0.6, and the next
  // plain Step uses 0.1 again.
  world.Step(0.5f);  // a window passes the real time of its frame
  EXPECT_EQ(world.Time().frameCount, 2u);
  EXPECT_FLOAT_EQ(world.Time().deltaTime, 0.5f);
  EXPECT_NEAR(world.Time().time, 0.6, 1e-6);

  world.SetTimeScale(0.5f);
  // Real time grows by 0.1 to 0.7, scaled time by 0.1 * 0.5 = 0.05 to 0.65.
  world.Step();
  EXPECT_FLOAT_EQ(world.Time().deltaTime, 0.05f);
  EXPECT_FLOAT_EQ(world.Time().unscaledDeltaTime, 0.1f);
  EXPECT_NEAR(world.Time().time, 0.65, 1e-6);
  EXPECT_NEAR(world.Time().unscaledTime, 0.7, 1e-6);

  // A scale of 0 stops scaled time; real time goes on.
  world.SetTimeScale(0.0f);
  world.Step();
  EXPECT_FLOAT_EQ(world.Time().deltaTime, 0.0f);
  EXPECT_NEAR(world.Time().time, 0.65, 1e-6);
  EXPECT_NEAR(world.Time().unscaledTime, 0.8, 1e-6);
}

TEST(Clock, BadDeltasAndScalesAreRefused) {
  engine::World world(FramesOf(0.1f));
  for (float delta : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    world.Step(delta);
    EXPECT_FLOAT_EQ(world.Time().unscaledDeltaTime, 0.1f) << delta;  // the fixed delta instead
  }
  engine::LogCapture capture;
  // A scale other than the usual 1 shows that a refused value keeps the previous scale and does
  // not reset it.
  world.SetTimeScale(2.0f);
  for (float scale : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    world.SetTimeScale(scale);
    EXPECT_FLOAT_EQ(world.Time().timeScale, 2.0f) << scale;
  }
  // One message for each refused scale, and none for the valid 2.0.
  EXPECT_EQ(capture.Count("time scale"), 3);
}

}  // namespace

// Routines (the RoutineRunner): running to the first wait, waits, stopping.

#include "tests/engine/TimingTest.h"

#include <gtest/gtest.h>

using enginetest::CallLog;
using enginetest::Recorder;
using enginetest::TimingTest;

namespace {

engine::Routine Counter(CallLog& log, int& steps) {
  log.Add("begin");
  ++steps;
  co_await engine::NextFrame();
  log.Add("frame");
  ++steps;
  co_await engine::WaitSeconds(0.2);
  log.Add("seconds");
  ++steps;
}

TEST_F(TimingTest, RoutinesRunToTheirFirstWaitThenAcrossFrames) {
  Recorder* r = Make("R");
  int steps = 0;
  r->StartRoutine("count", Counter(log, steps));
  EXPECT_EQ(log.Take(), "begin");
  EXPECT_EQ(Frame(), "frame");   // t=0.1, wait armed at 0.1 for 0.2 → due 0.3
  EXPECT_EQ(Frame(), "");        // t=0.2
  EXPECT_EQ(Frame(), "seconds"); // t=0.3
  EXPECT_EQ(steps, 3);
}

TEST_F(TimingTest, RoutinesStopByNameOnDeactivationAndOnDestroy) {
  int steps = 0;
  Recorder* named = Make("Named");
  named->StartRoutine("count", Counter(log, steps));
  named->StopRoutine("count");
  Frame();
  EXPECT_EQ(steps, 1);

  Recorder* hidden = Make("Hidden");
  hidden->StartRoutine("count", Counter(log, steps));
  hidden->GetSceneObject().SetActive(false);
  hidden->GetSceneObject().SetActive(true);
  Frame();
  EXPECT_EQ(steps, 2);

  Recorder* doomed = Make("Doomed");
  doomed->StartRoutine(Counter(log, steps));
  world.Destroy(doomed);
  Frame();  // destroyed at the end of frame 3, after its routine resumed once
  Frame();
  Frame();
  EXPECT_EQ(steps, 4);
}

engine::Routine Waiter(CallLog& log, const bool& flag) {
  co_await engine::WaitUntil([&flag] { return flag; });
  log.Add("flag");
  co_await engine::WaitRealSeconds(0.15);
  log.Add("real");
}

TEST_F(TimingTest, WaitUntilAndRealSeconds) {
  Recorder* r = Make("R");
  bool flag = false;
  r->StartRoutine(Waiter(log, flag));
  EXPECT_EQ(Frame(), "");
  flag = true;
  EXPECT_EQ(Frame(), "flag");
  world.SetTimeScale(0.0001f);  // real time ignores the pause scale
  EXPECT_EQ(Frame(), "");
  EXPECT_EQ(Frame(), "real");
}

engine::Routine Poller(CallLog& log, Recorder& owner, int& polls) {
  // The condition stops its own routine on its second poll, then still reads its captures.
  co_await engine::WaitUntil([&owner, &polls] {
    if (++polls == 2) owner.StopRoutine("poll");
    return polls > 5;
  });
  log.Add("never");
}

TEST_F(TimingTest, AWaitConditionMayStopItsOwnRoutine) {
  Recorder* r = Make("R");
  int polls = 0;
  r->StartRoutine("poll", Poller(log, *r, polls));
  EXPECT_EQ(Frame(), "");
  EXPECT_EQ(Frame(), "");
  EXPECT_EQ(Frame(), "");
  EXPECT_EQ(polls, 2);
  EXPECT_FALSE(r->IsInvoking());
}

}  // namespace

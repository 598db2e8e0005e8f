// Delayed calls, routines and messages.

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "tests/engine/TestComponents.h"

#include <gtest/gtest.h>

using enginetest::CallLog;
using enginetest::Recorder;

namespace {

// Steps a world in fixed frames of 0.1 s and checks what recorders and coroutines write into one
// shared CallLog. A test arms a delayed call, starts a routine or sends a message, then compares
// the text that Frame() or log.Take() returns; taking it empties the log for the next check. The
// coroutines hold references to the log and to counters or flags of the test, so these must
// outlive every frame that can resume them.
engine::World::Options TenthOfASecond() {
  engine::World::Options options;
  options.fixedDelta = 0.1f;
  return options;
}

struct TimingTest : ::testing::Test {
  CallLog log;  // outlives the world, whose teardown still logs
  // 0.1 s frames keep the arithmetic readable.
  engine::World world{TenthOfASecond()};
  // Declared after the world it refers to, so it is destroyed first.
  engine::WorldScope scope{world};

  // The world owns the recorder, so the pointer is good only until its object is destroyed. The
  // log is attached after AddComponent returns; whatever runs inside that call happens before the
  // recorder has it.
  Recorder* Make(const std::string& name) {
    auto* r = world.CreateObject(name)->AddComponent<Recorder>();
    r->log = &log;
    return r;
  }
  // Steps one frame and returns what the recorders did apart from updates and starts.
  std::string Frame() {
    world.Step();
    std::string all = log.Take(), kept;
    std::size_t start = 0;
    // Entries are separated by single spaces: "R.Start R.Update R.Ping" comes out as "R.Ping". An
    // entry that itself holds a space would be split and its pieces judged separately.
    while (start < all.size()) {
      std::size_t end = all.find(' ', start);
      std::string entry = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (entry.find(".Update") == std::string::npos && entry.find(".Start") == std::string::npos) {
        kept += (kept.empty() ? "" : " ") + entry;
      }
      // The last entry has no space after it. Without this exit, npos + 1 would wrap to 0 and the
      // loop would start again from the beginning.
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return kept;
  }
};

TEST_F(TimingTest, DelayedCallsNeverFireInTheArmingFrame) {
  Recorder* r = Make("R");
  r->Invoke("Ping", 0);
  EXPECT_TRUE(r->IsInvoking("Ping"));
  EXPECT_EQ(Frame(), "R.Ping");  // armed before frame 1: fires in frame 1
  r->onUpdate = [](Recorder& self) {
    self.onUpdate = nullptr;
    self.Invoke("Ping", 0);
  };
  EXPECT_EQ(Frame(), "");  // armed during frame 2's update
  EXPECT_EQ(Frame(), "R.Ping");
}

TEST_F(TimingTest, SameFrameCallsRunByDueTimeThenArmingOrder) {
  Recorder* a = Make("A");
  Recorder* b = Make("B");
  a->Invoke("Pong", 0.08f);
  b->Invoke("Ping", 0.05f);
  a->Invoke("Ping", 0.05f);  // same due time as B's, armed after it
  EXPECT_EQ(Frame(), "B.Ping A.Ping A.Pong");
}

TEST_F(TimingTest, SeveralPendingCallsOfOneNameEachFire) {
  Recorder* r = Make("R");
  r->Invoke("Ping", 0.05f);
  r->Invoke("Ping", 0.05f);
  // Due at 0.25, between the ends of frames 2 and 3, so it stays pending while its two namesakes
  // fire in frame 1.
  r->Invoke("Ping", 0.25f);
  EXPECT_EQ(Frame(), "R.Ping R.Ping");
  EXPECT_TRUE(r->IsInvoking("Ping"));
  EXPECT_EQ(Frame(), "");
  EXPECT_EQ(Frame(), "R.Ping");
  EXPECT_FALSE(r->IsInvoking());
}

TEST_F(TimingTest, CancelByNameOrAll) {
  Recorder* r = Make("R");
  r->Invoke("Ping", 0.05f);
  r->Invoke("Pong", 0.05f);
  r->CancelInvoke("Ping");
  EXPECT_FALSE(r->IsInvoking("Ping"));
  EXPECT_TRUE(r->IsInvoking("Pong"));
  EXPECT_TRUE(r->IsInvoking());
  EXPECT_EQ(Frame(), "R.Pong");
  r->Invoke("Ping", 0.05f);
  r->Invoke("Pong", 0.05f);
  r->CancelInvoke();
  EXPECT_FALSE(r->IsInvoking());
  EXPECT_EQ(Frame(), "");
}

TEST_F(TimingTest, ACallCancelledByAnEarlierCallOfTheSameFrameDoesNotRun) {
  Recorder* a = Make("A");
  Recorder* b = Make("B");
  a->Invoke("Ping", 0.05f);
  b->Invoke("Ping", 0.05f);
  a->onPing = [b](Recorder&) { b->CancelInvoke("Ping"); };
  EXPECT_EQ(Frame(), "A.Ping");
}

TEST_F(TimingTest, CallsSurviveDeactivationAndDieWithTheComponent) {
  Recorder* r = Make("R");
  r->Invoke("Ping", 0.05f);
  // The disable hook runs at once, before the step, so it comes first in the log; the pending call
  // still fires on the inactive object.
  r->GetSceneObject().SetActive(false);
  EXPECT_EQ(Frame(), "R.Disable R.Ping");

  Recorder* doomed = Make("Doomed");
  doomed->Invoke("Ping", 0.15f);
  world.Destroy(&doomed->GetSceneObject());
  EXPECT_EQ(Frame(), "Doomed.Disable Doomed.Destroy");
  EXPECT_EQ(Frame(), "");
  EXPECT_EQ(Frame(), "");
}

TEST_F(TimingTest, DelayedCallsCountScaledTime) {
  Recorder* r = Make("R");
  world.SetTimeScale(0.5f);
  r->Invoke("Ping", 0.1f);  // needs two frames of 0.05 scaled seconds
  EXPECT_EQ(Frame(), "");
  EXPECT_EQ(Frame(), "R.Ping");
}

TEST_F(TimingTest, UnknownMethodsAreReportedNotScheduled) {
  Recorder* r = Make("R");
  engine::LogCapture capture;
  r->Invoke("NoSuchMethod", 0);
  EXPECT_FALSE(r->IsInvoking());
  EXPECT_TRUE(capture.Contains("NoSuchMethod"));
}

// Each stage adds to steps, so a test can tell how far the routine got before it was stopped: 1
// after the start, 2 after the next frame, 3 after the wait.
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
  // Switching off ends the routine and switching on does not revive it: steps goes from 1 to 2 by
  // the start alone.
  hidden->GetSceneObject().SetActive(false);
  hidden->GetSceneObject().SetActive(true);
  Frame();
  EXPECT_EQ(steps, 2);

  Recorder* doomed = Make("Doomed");
  // Starting makes steps 3 and resuming in frame 3 makes it 4. The 0.2 s wait would end at 0.5, in
  // the last of the frames below, so a surviving routine would give 5.
  doomed->StartRoutine(Counter(log, steps));
  world.Destroy(doomed);
  Frame();  // destroyed at the end of frame 3, after its routine resumed once
  Frame();
  Frame();
  EXPECT_EQ(steps, 4);
}

engine::Routine Waiter(CallLog& log, const bool& flag) {
  // The condition reads the caller's variable at each poll, so setting it between frames is enough
  // to release the routine.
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
  // At this scale a frame adds only 0.00001 s of game time, yet the 0.15 s wait ends on the second
  // frame, after 0.2 real seconds.
  world.SetTimeScale(0.0001f);  // real time ignores the pause scale
  EXPECT_EQ(Frame(), "");
  EXPECT_EQ(Frame(), "real");
}

engine::Routine Poller(CallLog& log, Recorder& owner, int& polls) {
  // The condition stops its own routine on its second poll, then still reads its captures.
  co_await engine::WaitUntil([&owner, &polls] {
    if (++polls == 2) owner.StopRoutine("poll");
    // Stays false for as long as the routine lives, since it is stopped at the second poll; the
    // log line below is therefore out of reach.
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

TEST_F(TimingTest, MessagesReachEveryComponentThatHasTheMethod) {
  engine::SceneObject* object = world.CreateObject("Target");
  auto* first = object->AddComponent<Recorder>();
  object->AddComponent<enginetest::Plain>();
  auto* second = object->AddComponent<Recorder>();
  first->log = second->log = &log;
  first->label = "first";
  second->label = "second";
  // The result counts receivers, not components: Plain sits between the two recorders and is
  // passed over. Delivery follows the order in which they were added.
  EXPECT_EQ(object->SendMessage("Ping"), 2);
  EXPECT_EQ(log.Take(), "first.Ping second.Ping");
  EXPECT_EQ(object->SendMessage("Say", std::string("hi")), 2);
  EXPECT_EQ(log.Take(), "first.Say(hi) second.Say(hi)");
  EXPECT_EQ(object->SendMessage("Nobody"), 0);  // no receiver is fine
  engine::LogCapture capture;
  object->SendMessage("Say", 42);  // wrong argument type: reported, not delivered
  EXPECT_EQ(log.Take(), "");
  EXPECT_TRUE(capture.Contains("Say"));
}

}  // namespace

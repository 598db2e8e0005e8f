// Delayed calls (the Scheduler): arming, due order, cancelling, liveness.

#include "engine/core/Log.h"
#include "tests/engine/TimingTest.h"

#include <gtest/gtest.h>

using enginetest::CallLog;
using enginetest::Recorder;
using enginetest::TimingTest;

namespace {

// Arms calls on recorders with Invoke, then compares the text from Frame() with the whole sequence
// of hooks expected in that one step. The delays are chosen against a step of 0.1 s: 0.05 falls
// due in the first frame, 0.15 in the second, 0.25 in the third. Each Frame() moves the clock on,
// so adding or removing one shifts all later expectations in that test.
TEST_F(TimingTest, DelayedCallsNeverFireInTheArmingFrame) {
  Recorder* r = Make("R");
  r->Invoke("Ping", 0);
  EXPECT_TRUE(r->IsInvoking("Ping"));
  EXPECT_EQ(Frame(), "R.Ping");  // armed before frame 1: fires in frame 1
  // The hook clears itself before arming, so one call is pending after frame 2; left in place, it
  // would arm another in each update.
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
  // The call due last is armed first, so running in arming order alone would put A.Pong at the
  // front.
  a->Invoke("Pong", 0.08f);
  b->Invoke("Ping", 0.05f);
  a->Invoke("Ping", 0.05f);  // same due time as B's, armed after it
  EXPECT_EQ(Frame(), "B.Ping A.Ping A.Pong");
}

TEST_F(TimingTest, SeveralPendingCallsOfOneNameEachFire) {
  Recorder* r = Make("R");
  r->Invoke("Ping", 0.05f);
  r->Invoke("Ping", 0.05f);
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
  // Both calls are already due when A's runs, so B's must be looked up again just before its turn,
  // not taken from a fixed batch.
  a->onPing = [b](Recorder&) { b->CancelInvoke("Ping"); };
  EXPECT_EQ(Frame(), "A.Ping");
}

TEST_F(TimingTest, CallsSurviveDeactivationAndDieWithTheComponent) {
  Recorder* r = Make("R");
  r->Invoke("Ping", 0.05f);
  r->GetSceneObject().SetActive(false);
  EXPECT_EQ(Frame(), "R.Disable R.Ping");

  Recorder* doomed = Make("Doomed");
  // Armed at 0.1, so due at 0.25: the frame that destroys the object ends at 0.2, and the one
  // after it would have run the call.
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


TEST_F(TimingTest, ACallArmedWhileCallsRunWaitsForTheNextFrame) {
  Recorder* r = Make("R");
  // Without the wait for the next frame, a zero delay that re-arms itself would keep one frame
  // running forever.
  r->onPing = [](Recorder& self) { self.Invoke("Ping", 0); };
  r->Invoke("Ping", 0);
  r->Invoke("Pong", 0);  // armed before the re-armed Ping, so it still runs in this frame
  EXPECT_EQ(Frame(), "R.Ping R.Pong");
  EXPECT_EQ(Frame(), "R.Ping");
  r->onPing = nullptr;
  EXPECT_EQ(Frame(), "R.Ping");
  EXPECT_EQ(Frame(), "");
}

TEST_F(TimingTest, PendingCallsBelongToTheirComponentOnly) {
  Recorder* first = Make("First");
  Recorder* second = Make("Second");
  first->Invoke("Ping", 0.25f);
  second->Invoke("Pong", 0.25f);
  EXPECT_TRUE(first->IsInvoking("Ping"));
  EXPECT_FALSE(first->IsInvoking("Pong"));
  EXPECT_FALSE(second->IsInvoking("Ping"));
  first->CancelInvoke();
  EXPECT_TRUE(second->IsInvoking("Pong"));

  // A component made after another was freed (perhaps in its memory) inherits none of its calls.
  world.Destroy(&second->GetSceneObject());
  EXPECT_EQ(Frame(), "Second.Disable Second.Destroy");
  Recorder* successor = Make("Successor");
  EXPECT_FALSE(successor->IsInvoking());
  // These frames reach 0.4, past the 0.25 of both old calls, so a leftover of either would show
  // here.
  EXPECT_EQ(Frame(), "");
  EXPECT_EQ(Frame(), "");
  EXPECT_EQ(Frame(), "");
  EXPECT_FALSE(first->IsInvoking());
}

}  // namespace

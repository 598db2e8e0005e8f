// Tweens: timing on real time while the game is slowed down, directions, reset, the end and
// its notices, styles and the four kinds.

#include "engine/core/Reflection.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenColor.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/TweenScale.h"
#include "tests/engine/ui/UITestWorld.h"
#include "tests/support/CallLog.h"

#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

using testsupport::CallLog;
using uitest::UITestWorld;

namespace uitest {

// Drives tweens by stepping a UITestWorld frame by frame, or by sampling them directly, and checks
// the property they write, whether they still play and which notices they give. TweenListener is a
// component whose methods tweens call by name; it writes to the CallLog that TweenWorld shares
// between it and the tests' own callbacks, so one string shows the order of calls. Its log pointer
// must be set before a tween bound to it ends. Play calls and resets put the tween in place at
// once, while progress and the end come with the steps.
class TweenListener : public engine::Component {
 public:
  // The tween tests bind these methods by string, so the names given here must match the ones put
  // into OnFinished().
  static void Reflect(engine::TypeBuilder<TweenListener>& type) {
    type.Base<engine::Component>().Method("Done", &TweenListener::Done).Method("DoneOnce", &TweenListener::DoneOnce);
  }
  // Not owned. The methods use it without a null test.
  CallLog* log = nullptr;
  void Done() { log->Add("Done"); }
  void DoneOnce() { log->Add("DoneOnce"); }
};

// Constructed during static initialization, so the type is registered before the tests run.
static engine::Registration<TweenListener> tweenListenerRegistration("TweenListener");

}  // namespace uitest

namespace {

// --- timing under a time scale of 0.0001 (a tutorial step) ---------------------------------------

struct TimingCase : testsupport::NamedCase {
  // True counts the tween's time in real seconds, false in seconds scaled by the world's time
  // scale.
  bool ignoreTimeScale;
  float duration;
  // Seconds before the value starts to move, counted on the same clock as the duration.
  float delay;
  int frames;  // of 1/60 s of real time
  float expectedAlpha;
  bool finished;
};


class TweenTimingTest : public ::testing::TestWithParam<TimingCase> {};

TEST_P(TweenTimingTest, TweensRunOnRealTimeWhileTheGameCrawls) {
  const TimingCase& c = GetParam();
  UITestWorld ui;
  ui.world.SetTimeScale(0.0001f);
  auto* sprite = ui.Add<engine::Sprite>("Window");
  auto* fade = sprite->GetSceneObject().AddComponent<engine::TweenAlpha>();
  fade->SetRange(0.0f, 1.0f);
  fade->SetDuration(c.duration);
  fade->SetDelay(c.delay);
  fade->SetIgnoreTimeScale(c.ignoreTimeScale);
  int ended = 0;
  // Counts the ends instead of setting a flag, so a tween that went on notifying in the frames
  // after its end would fail.
  fade->Finished.Add([&ended](engine::Tween&) { ++ended; });
  // Comes after the settings, since it writes the start value of the range straight away.
  fade->PlayForward();
  EXPECT_FLOAT_EQ(sprite->Alpha(), 0.0f);  // played: at its start at once, before the first draw
  for (int i = 0; i < c.frames; ++i) ui.world.Step();
  // The tolerance absorbs the rounding of many added 1/60 s steps.
  EXPECT_NEAR(sprite->Alpha(), c.expectedAlpha, 1e-4f);
  EXPECT_EQ(ended, c.finished ? 1 : 0);
  EXPECT_EQ(fade->IsPlaying(), !c.finished);
}

// With a delay of 0.5 s, 45 frames are 0.75 s and leave 0.25 s of the one-second fade. A 1 s delay
// and a 0.25 s fade need 75 frames, so 80 are enough. On game time 60 frames add up to 1 s ×
// 0.0001 and move the alpha by just 0.0001.
INSTANTIATE_TEST_SUITE_P(Cases, TweenTimingTest,
                         ::testing::Values(TimingCase{"RealTimeByDefault", true, 1.0f, 0.0f, 30, 0.5f, false},
                                           TimingCase{"AfterItsDelay", true, 1.0f, 0.5f, 45, 0.25f, false},
                                           TimingCase{"EndsOnItsLastValue", true, 0.5f, 0.0f, 60, 1.0f, true},
                                           TimingCase{"ADelayIsRealTimeToo", true, 0.25f, 1.0f, 80, 1.0f, true},
                                           TimingCase{"OnGameTimeItBarelyMoves", false, 1.0f, 0.0f, 60, 0.0001f, false},
                                           TimingCase{"NoDurationJumpsToTheEnd", true, 0.0f, 0.0f, 1, 1.0f, true}),
                         testsupport::CaseName());

// --- directions, reset and the end ------------------------------------------------------------------

struct TweenWorld : UITestWorld {
  CallLog log;
  engine::Sprite* sprite = nullptr;
  engine::TweenAlpha* fade = nullptr;
  uitest::TweenListener* listener = nullptr;

  TweenWorld() {
    sprite = Add<engine::Sprite>("Toast");
    fade = sprite->GetSceneObject().AddComponent<engine::TweenAlpha>();
    // Starts at 0.2 and not at 0, so the start of the range can be told from a fully transparent
    // sprite.
    fade->SetRange(0.2f, 1.0f);
    fade->SetDuration(0.1f);  // six frames
    // Sits on an object of its own: a bound method may belong to another object than the tween's.
    listener = Object("Owner")->AddComponent<uitest::TweenListener>();
    listener->log = &log;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step();
  }
};

TEST(Tweens, TheEndCallsTheBoundMethodsThenTheListenersAndOneShotsOnce) {
  TweenWorld ui;
  // The method is found by its reflected name.
  ui.fade->OnFinished().push_back({ui.listener, "Done"});
  // The final true makes this entry a one-shot, dropped after its first call; the listener further
  // down does the same through its second argument.
  ui.fade->OnFinished().push_back({ui.listener, "DoneOnce", nullptr, true});
  ui.fade->Finished.Add([&](engine::Tween&) { ui.log.Add("Listener"); });
  ui.fade->Finished.Add([&](engine::Tween&) { ui.log.Add("ListenerOnce"); }, true);

  ui.fade->PlayForward();
  ui.Frames(5);
  EXPECT_EQ(ui.log.Take(), "");
  // Seven frames in all, one more than the duration needs, so rounding can't leave the tween just
  // short of its end.
  ui.Frames(2);
  // Bound methods come first, then the listeners, each group in the order it was added.
  EXPECT_EQ(ui.log.Take(), "Done DoneOnce Listener ListenerOnce");
  EXPECT_FLOAT_EQ(ui.sprite->Alpha(), 1.0f);

  // Backward from the end, to the start value.
  ui.fade->PlayReverse();
  // Half the duration back from 1.0: 1.0 - 0.5 × 0.8 = 0.6.
  ui.Frames(3);
  EXPECT_NEAR(ui.sprite->Alpha(), 0.6f, 1e-5f);
  ui.Frames(4);
  // The two one-shots are gone after the first end; the others are called again.
  EXPECT_EQ(ui.log.Take(), "Done Listener");
  EXPECT_FLOAT_EQ(ui.sprite->Alpha(), 0.2f);

  // Playing again where it already stands ends again.
  ui.fade->PlayReverse();
  // The tween already stands at its start value, yet playing it backward still counts as a run:
  // the next frame ends it and gives notice.
  ui.Frames(1);
  EXPECT_EQ(ui.log.Take(), "Done Listener");

  // With the notices cleared, the end is quiet.
  ui.fade->ClearFinished();
  // Plays to the end again to show that both the bound methods and the listeners were cleared.
  ui.fade->PlayForward();
  ui.Frames(8);
  EXPECT_EQ(ui.log.Take(), "");
}

TEST(Tweens, ResetGoesBackToTheStartOfTheDirectionWithoutStopping) {
  TweenWorld ui;
  ui.fade->PlayForward();
  ui.Frames(3);
  // The alpha is checked without a step in between, so the reset itself has to write the start
  // value.
  ui.fade->ResetToBeginning();
  EXPECT_FLOAT_EQ(ui.sprite->Alpha(), 0.2f);
  EXPECT_TRUE(ui.fade->IsPlaying());
  ui.Frames(3);
  // Three of six frames since the reset. Had the earlier three still counted, the factor would be
  // 1.
  EXPECT_NEAR(ui.fade->Factor(), 0.5f, 1e-5f);
  // Backward, the start of the direction is the end value.
  ui.fade->PlayReverse();
  ui.fade->ResetToBeginning();
  EXPECT_FLOAT_EQ(ui.sprite->Alpha(), 1.0f);
  // The pattern screens use: play forward, reset, play backward: it ends at once at the start.
  ui.fade->PlayForward();
  // Puts the factor at 0, which is where backward play ends, so the next frame finishes the tween.
  ui.fade->ResetToBeginning();
  ui.fade->PlayReverse();
  ui.Frames(1);
  EXPECT_FLOAT_EQ(ui.sprite->Alpha(), 0.2f);
  EXPECT_FALSE(ui.fade->IsPlaying());
}

TEST(Tweens, LoopsStartOverAndPingPongsTurnRound) {
  TweenWorld ui;
  ui.fade->SetRange(0.0f, 1.0f);
  ui.fade->SetDuration(0.5f);
  ui.fade->SetStyle(engine::Tween::Style::Loop);
  ui.fade->PlayForward();
  // 45 of 30 frames per run: one full pass and half of the next.
  ui.Frames(45);  // 1.5 durations
  EXPECT_NEAR(ui.sprite->Alpha(), 0.5f, 1e-4f);
  EXPECT_TRUE(ui.fade->IsPlaying());

  ui.fade->SetStyle(engine::Tween::Style::PingPong);
  // Moves the tween back to 0 while it keeps playing, so the frames below count from there.
  ui.fade->Sample(0.0f);
  // Thirty frames up to 1 and fifteen back down to 0.5, now running backward; the next fifteen
  // reach 0.
  ui.Frames(45);
  EXPECT_NEAR(ui.sprite->Alpha(), 0.5f, 1e-4f);
  EXPECT_FALSE(ui.fade->PlaysForward());
  ui.Frames(15);
  EXPECT_NEAR(ui.sprite->Alpha(), 0.0f, 1e-4f);
}

TEST(Tweens, EachKindChangesItsPropertyEased) {
  UITestWorld ui;
  auto* sprite = ui.Add<engine::Sprite>("Button");
  engine::SceneObject& o = sprite->GetSceneObject();
  auto* move = o.AddComponent<engine::TweenPosition>();
  move->SetRange({0, 0, 0}, {100, -40, 0});
  auto* grow = o.AddComponent<engine::TweenScale>();
  grow->SetRange({1, 1, 1}, {1.2f, 1.2f, 1});
  grow->SetEase(engine::Ease::EaseIn);
  auto* tint = o.AddComponent<engine::TweenColor>();
  tint->SetRange(engine::Color::Black(), engine::Color::White());
  // Sampling writes the values directly, without playing the tweens or stepping the world. The
  // list's type is spelled out because the pointers have three different types.
  for (engine::Tween* t : std::initializer_list<engine::Tween*>{move, grow, tint}) t->Sample(0.5f);
  EXPECT_EQ(o.GetTransform().LocalPosition(), (engine::Vector3{50, -20, 0}));
  // Ease-in turns 0.5 into 0.25: 1 + 0.2 × 0.25 = 1.05.
  EXPECT_NEAR(o.GetTransform().LocalScale().x, 1.05f, 1e-5f);  // eased in: a quarter of the way
  EXPECT_EQ(sprite->GetColor(), engine::Color::Gray());
  // An alpha tween on a panel's object without a widget fades the panel.
  engine::SceneObject* screen = ui.Object("Screen");
  auto* panel = screen->AddComponent<engine::Panel>();
  auto* fade = screen->AddComponent<engine::TweenAlpha>();
  fade->SetRange(1.0f, 0.0f);
  // Sampling at 1 gives the second value of the range, here 0.
  fade->Sample(1.0f);
  EXPECT_EQ(panel->Alpha(), 0.0f);
}

}  // namespace

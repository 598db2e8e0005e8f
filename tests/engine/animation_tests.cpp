// Animators: clips started by triggers, timed events delivered as messages, loops, speed.

#include "engine/core/Log.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/render/Animator.h"

#include "tests/support/CallLog.h"

#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace animationtest {

/// Writes every animation event it receives, with the frame it arrived in.
class EventListener : public engine::Component {
 public:
  static void Reflect(engine::TypeBuilder<EventListener>& type) { type.Method("AnimationEventRaised", &EventListener::AnimationEventRaised); }
  // Logs before running the callback, so the event is on record even when the callback deactivates
  // the figure. An entry reads "Step@1": the event's name and the frame count.
  void AnimationEventRaised(const std::string& name) {
    if (log) log->Add(name + "@" + std::to_string(GetWorld().Time().frameCount));
    if (onEvent) onEvent(name);
  }
  testsupport::CallLog* log = nullptr;
  std::function<void(const std::string&)> onEvent;
};

static engine::Registration<EventListener> listenerRegistration("AnimationTestListener");

}  // namespace animationtest

namespace {

using animationtest::EventListener;

// Binary-exact frames: 1/8 s.
engine::World::Options EighthSecondFrames() {
  engine::World::Options options;
  // Two frames add up to exactly 0.25 s and four to exactly 0.5 s, so an event at the end of a
  // clip falls in a known frame with no rounding to allow for.
  options.fixedDelta = 0.125f;
  return options;
}

// Fills a component from JSON through its type information, one field at a time. A failed
// assertion leaves only this function; the calling test goes on.
void Configure(engine::Component& component, const char* json) {
  engine::LoadContext context("test");
  const nlohmann::json fields = nlohmann::json::parse(json);
  for (const auto& [name, value] : fields.items()) {
    const auto* field = component.GetTypeInfo().FindField(name);
    ASSERT_NE(field, nullptr) << name;
    field->read(component, value, context);
  }
  // The message is built only when the assertion fails, so front() is not called on an empty list.
  ASSERT_FALSE(context.HasErrors()) << context.Errors().front();
  // Comes after the loop so that the hook sees all the fields together, whatever order the JSON
  // gives them in.
  component.GetTypeInfo().RunAfterRestore(component);
}

// In frames of 1/8 s, Idle lasts two frames, Attack four and Death two. The expected logs below
// follow from these lengths.
const char* const kFigure = R"({
  "defaultClip": "Idle",
  "clips": [
    {"name": "Idle", "duration": 0.25, "loop": true,
     "events": [{"time": 0, "name": "Step"}, {"time": 0.125, "name": "Half"}]},
    {"name": "Attack", "trigger": "Attack", "duration": 0.5,
     "events": [{"time": 0, "name": "Begin"}, {"time": 0.25, "name": "Hit"}, {"time": 0.5, "name": "End"}]},
    {"name": "Death", "trigger": "Death", "duration": 0.25, "events": [{"time": 0.25, "name": "Dead"}]}
  ]})";

struct AnimatorTest : ::testing::Test {
  // Declared before the world and so destroyed after it, which keeps the listener's pointer valid
  // during teardown.
  testsupport::CallLog log;
  engine::World world{EighthSecondFrames()};
  engine::WorldScope scope{world};
  engine::Animator* animator = nullptr;
  EventListener* listener = nullptr;

  AnimatorTest() {
    engine::SceneObject* figure = world.CreateObject("Figure");
    // The figure stays inactive until the clips are read and the listener has its log, so the
    // first activation finds everything in place.
    figure->SetActive(false);
    animator = figure->AddComponent<engine::Animator>();
    Configure(*animator, kFigure);
    listener = figure->AddComponent<EventListener>();
    listener->log = &log;
    figure->SetActive(true);
  }

  std::string Run(int frames) {
    for (int i = 0; i < frames; ++i) world.Step();
    return log.Take();
  }
};

TEST_F(AnimatorTest, LoopsTheDefaultClipRaisingItsEventsEveryRound) {
  // Frame 1 covers 0 to 0.125 s and raises both events. Frame 2 reaches 0.25 s, where the loop
  // begins again with Step; Half follows in frame 3 and the next round in frame 4.
  EXPECT_EQ(Run(4), "Step@1 Half@1 Step@2 Half@3 Step@4");
  EXPECT_EQ(animator->CurrentClip()->name, "Idle");
}

TEST_F(AnimatorTest, ATriggerPlaysItsClipOnceThenTheDefaultClipReturns) {
  Run(1);
  animator->SetTrigger("Attack");
  // Attack begins in frame 2, reaches 0.25 s in frame 3 and 0.5 s in frame 5. The default clip
  // returns within that same frame, hence Step@5 right after End.
  EXPECT_EQ(Run(4), "Begin@2 Hit@3 End@5 Step@5");
  EXPECT_EQ(animator->CurrentClip()->name, "Idle");
  EXPECT_FALSE(animator->IsTriggerSet("Attack"));
}

TEST_F(AnimatorTest, ATriggerSetDuringUpdateStartsItsClipInTheSameFrame) {
  // The animator steps after the game's updates (execution order 1000).
  listener->onEvent = [this](const std::string& name) {
    if (name == "Half") animator->SetTrigger("Death");
  };
  // Death has no event at its start, so frame 2 logs nothing, not even Idle's next Step. Dead
  // comes at 0.25 s, in frame 3, together with the return of Idle.
  EXPECT_EQ(Run(3), "Step@1 Half@1 Dead@3 Step@3");
}

TEST_F(AnimatorTest, AResetTriggerIsNeverUsedAndAnUnknownOneIsLoggedOnce) {
  engine::LogCapture capture;
  Run(1);
  animator->SetTrigger("Attack");
  animator->ResetTrigger("Attack");
  animator->SetTrigger("Dance");
  animator->SetTrigger("Dance");
  // Idle simply goes on; had the reset trigger been used, Begin@2 would stand here.
  EXPECT_EQ(Run(1), "Step@2");
  EXPECT_EQ(capture.Count("no clip for the trigger 'Dance'"), 1);
}

TEST_F(AnimatorTest, SpeedScalesThePaceAndZeroHoldsTheClip) {
  animator->SetSpeed(2.0f);
  Run(1);
  animator->SetTrigger("Attack");
  // At double speed a frame covers 0.25 s, so Begin and Hit share frame 2 and End falls in frame
  // 3.
  EXPECT_EQ(Run(2), "Begin@2 Hit@2 End@3 Step@3");
  animator->SetSpeed(0.0f);
  EXPECT_EQ(Run(3), "");
}

TEST_F(AnimatorTest, RefusesAnInfiniteNaNOrNegativeSpeed) {
  engine::LogCapture capture;
  animator->SetSpeed(1.5f);
  for (float bad : {INFINITY, -INFINITY, NAN, -0.5f}) animator->SetSpeed(bad);
  // A refused value leaves the last accepted speed in force, and each of the four refusals logs
  // its own line.
  EXPECT_EQ(animator->Speed(), 1.5f);
  EXPECT_EQ(capture.Count("refused the speed"), 4);
}

TEST_F(AnimatorTest, EveryComponentWithTheMethodHearsTheEventAndAReceiverCanStopTheRest) {
  auto* second = animator->GetSceneObject().AddComponent<EventListener>();
  testsupport::CallLog secondLog;
  second->log = &secondLog;
  EXPECT_EQ(Run(1), "Step@1 Half@1");
  EXPECT_EQ(secondLog.Take(), "Step@1 Half@1");
  // Deactivating the figure on "Step" stops the clip before "Half".
  listener->onEvent = [this](const std::string& name) {
    if (name == "Step") animator->GetSceneObject().SetActive(false);
  };
  EXPECT_EQ(Run(1), "Step@2");
}

TEST_F(AnimatorTest, ActivationStartsAgainFromTheDefaultClip) {
  Run(1);
  animator->SetTrigger("Attack");
  Run(2);
  animator->GetSceneObject().SetActive(false);
  animator->GetSceneObject().SetActive(true);
  // Frames 2 and 3 had brought Attack to 0.25 s. After the switch off and on, frame 4 logs what
  // frame 1 did; Attack carried on would be at 0.375 s and raise nothing.
  EXPECT_EQ(Run(1), "Step@4 Half@4");
}

struct TableCase : testsupport::NamedCase {
  const char* json;
  const char* message;
};

class AnimatorTableTest : public ::testing::TestWithParam<TableCase> {};

TEST_P(AnimatorTableTest, IsMendedWithALogLine) {
  engine::World world{{}};
  engine::WorldScope scope{world};
  engine::SceneObject* figure = world.CreateObject("Figure");
  figure->SetActive(false);
  auto* animator = figure->AddComponent<engine::Animator>();
  engine::LogCapture capture;
  Configure(*animator, GetParam().json);
  // Checked before the figure is activated, so the faulty table has to be reported while it is
  // being read, not when it is first played.
  EXPECT_TRUE(capture.Contains(GetParam().message)) << capture.Text();
  figure->SetActive(true);
  for (int i = 0; i < 3; ++i) world.Step();  // and plays without trouble
}

INSTANTIATE_TEST_SUITE_P(
    Tables, AnimatorTableTest,
    ::testing::Values(
        TableCase{"NegativeDuration", R"({"clips": [{"name": "A", "duration": -1}]})", "clip 'A' has a duration of -1; using 0"},
        TableCase{"LoopWithoutDuration", R"({"clips": [{"name": "A", "duration": 0, "loop": true}]})", "cannot loop without a duration"},
        TableCase{"EventAfterTheEnd", R"({"clips": [{"name": "A", "duration": 1, "events": [{"time": 2, "name": "E"}]}]})",
                  "event 'E' of clip 'A' at 2 s lies outside the clip; raised at 1 s"},
        TableCase{"UnknownDefaultClip", R"({"defaultClip": "B", "clips": [{"name": "A"}]})", "there is no default clip 'B'"},
        TableCase{"NegativeSpeed", R"({"speed": -2, "clips": [{"name": "A"}]})", "speed -2 is not a number of at least 0"}),
    testsupport::CaseName());

}  // namespace

// Scripted input: each kind of step, fed through the router frame by frame.

#include "engine/input/ScriptedInput.h"
#include "tests/engine/input/NoticeRecorder.h"
#include "tests/engine/ui/UITestWorld.h"

#include <gtest/gtest.h>

using inputtest::NoticeRecorder;
using testsupport::CallLog;
using uitest::UITestWorld;

namespace inputtest {

/// A battlefield with one object seen at a fixed screen point.
class OneObjectField final : public engine::BattlefieldPicker {
 public:
  engine::SceneObject* object = nullptr;
  engine::Vector2 point{700, 500};
  engine::SceneObject* ObjectAt(engine::Vector2 p) const override {
    // A point less than 20 pixels away counts as a hit; exactly 20 is a miss. A hit still gives
    // null while object is unset.
    return engine::Vector2::Distance(p, point) < 20.0f ? object : nullptr;
  }
  std::optional<engine::Vector2> ScreenPointOf(const engine::SceneObject& o) const override {
    return &o == object ? std::optional<engine::Vector2>(point) : std::nullopt;
  }
};

class PauseLog : public engine::Component {
 public:
  static void Reflect(engine::TypeBuilder<PauseLog>& type) { type.Base<engine::Component>(); }
  CallLog* log = nullptr;

 protected:
  void OnApplicationPause(bool paused) override {
    // The frame number goes into the log so that a test can check when a pause came and not only
    // that it came, as in "Paused@37".
    log->Add(std::string(paused ? "Paused@" : "Resumed@") + std::to_string(GetWorld().Time().frameCount));
  }
};

static engine::Registration<PauseLog> pauseLogRegistration("PauseLog");

}  // namespace inputtest

namespace {

struct ScriptWorld : UITestWorld {
  CallLog log;
  inputtest::OneObjectField field;
  NoticeRecorder* tower = nullptr;

  ScriptWorld() {
    tower = world.CreateObject("Battlefield")->AddComponent<NoticeRecorder>();
    tower->log = &log;
    field.object = &tower->GetSceneObject();
    Input().SetBattlefieldPicker(&field);
  }
  // The member field is destroyed before the base class, so the router must let go of it here.
  ~ScriptWorld() { Input().SetBattlefieldPicker(nullptr); }

  NoticeRecorder* Recorded(const std::string& name, engine::Vector2 at) {
    auto* r = Touchable(name, nullptr, at)->GetSceneObject().AddComponent<NoticeRecorder>();
    r->log = &log;
    return r;
  }
};

TEST(ScriptedInput, TapsReachWidgetsAndBattlefieldObjectsByPath) {
  ScriptWorld ui;
  ui.Recorded("Button", {-100, 0});
  engine::ScriptedInput input(ui.world);
  // Steps are only queued here; Run feeds them. Button is reached as a widget by its path,
  // Battlefield through the picker's screen point. The second tap takes both focus and hover away
  // from Button.
  input.TapObject("UI Root/Button").TapObject("Battlefield");
  EXPECT_FALSE(input.Done());
  ASSERT_TRUE(input.Run());
  EXPECT_TRUE(input.Errors().empty());
  EXPECT_EQ(ui.log.Take(),
            "Button.Focus(true) Button.Press(true) Button.Press(false) Button.Click Button.Hover(true) Button.Focus(false) "
            "Battlefield.Focus(true) Battlefield.Press(true) Battlefield.Press(false) Battlefield.Click Button.Hover(false)");
  // Four frames: down and up for each tap.
  EXPECT_EQ(ui.world.Time().frameCount, 4u);
}

TEST(ScriptedInput, PressWidgetWantsAWidget) {
  ScriptWorld ui;
  engine::ScriptedInput input(ui.world);
  input.PressWidget("Battlefield");
  // Battlefield can be tapped through the picker, but PressWidget refuses it. Run still returns
  // true: the failed step is recorded in Errors and the script reaches its end.
  ASSERT_TRUE(input.Run());
  ASSERT_EQ(input.Errors().size(), 1u);
  EXPECT_EQ(input.Errors()[0], "'Battlefield' is not on the screen as a widget with a collider");
  EXPECT_EQ(ui.log.Take(), "");
}

TEST(ScriptedInput, ADragMovesInEvenStepsFromOneObjectToAnother) {
  ScriptWorld ui;
  ui.Recorded("From", {-200, 0});
  ui.Recorded("To", {200, 0});
  engine::ScriptedInput input(ui.world);
  // From -200 to 200 in 4 steps makes 400 / 4 = 100 per drag notice. One frame for the press, four
  // for the moves and one for the release give the six frames checked below.
  input.Drag("UI Root/From", "UI Root/To", 4);
  ASSERT_TRUE(input.Run());
  EXPECT_EQ(ui.log.Take(),
            "From.Focus(true) From.Press(true) From.DragStart From.Drag(100,0) From.Drag(100,0) From.Drag(100,0) "
            "From.Drag(100,0) From.DragEnd From.Press(false) To.Hover(true)");
  EXPECT_EQ(ui.world.Time().frameCount, 6u);
}

TEST(ScriptedInput, TypingTheBackKeyWaitsAndPauses) {
  ScriptWorld ui;
  auto* game = ui.world.CreateObject("Game")->AddComponent<inputtest::PauseLog>();
  game->log = &ui.log;
  ui.Recorded("Chat", {0, 0});
  // At this scale half a second of game time would take 5000 real seconds, so a wait counted in
  // scaled time would run past the 100 frames allowed below.
  ui.world.SetTimeScale(0.0001f);  // waits are in real time
  engine::ScriptedInput input(ui.world);
  input.PressWidget("UI Root/Chat").Type("hi").Back().Wait(0.5f).PauseApplication().ResumeApplication();
  std::vector<std::uint64_t> backFrames;
  // The bound turns a script that does not finish into a failed check instead of an endless loop.
  // Back is held for two frames but has to be collected in just one, frame 4.
  for (int i = 0; i < 100 && !input.Done(); ++i) {
    ui.world.Step();
    if (ui.Input().BackWentDown()) backFrames.push_back(ui.world.Time().frameCount);
  }
  ASSERT_TRUE(input.Done());
  EXPECT_EQ(backFrames, (std::vector<std::uint64_t>{4}));
  // Press 1-2, type 3, back 4-5, wait from 6 until 0.5 s have passed (frame 36), pause 37.
  EXPECT_EQ(ui.log.Take(),
            "Chat.Focus(true) Chat.Press(true) Chat.Press(false) Chat.Click Chat.Hover(true) Chat.Text(hi) Chat.Key(0) "
            "Paused@37 Resumed@38");
}

TEST(ScriptedInput, TheScriptStopsFeedingWhenItIsGone) {
  ScriptWorld ui;
  ui.Recorded("Button", {0, 0});
  {
    engine::ScriptedInput input(ui.world);
    input.TapObject("UI Root/Button");
    ui.world.Step();  // pressed
  }
  // The script was destroyed between press and release, so this frame is fed nothing: no
  // Press(false) is heard and the touch stays open.
  ui.world.Step();
  EXPECT_EQ(ui.log.Take(), "Button.Focus(true) Button.Press(true)");
  ASSERT_NE(ui.Input().CurrentTouch(), nullptr);
}

}  // namespace

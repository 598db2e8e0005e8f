// The input router: clicks and the drag threshold, the order of notices, modal windows and
// blockers before the battlefield, drag redirection, the wheel, hover, focus and keys, and
// the application-paused notice.

#include "engine/input/BattlefieldPicker.h"
#include "engine/core/FieldCodecs.h"
#include "engine/input/InputRouter.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Sprite.h"
#include "tests/engine/input/NoticeRecorder.h"
#include "tests/engine/ui/UITestWorld.h"

#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <map>

using inputtest::NoticeRecorder;
using inputtest::PressRecorder;
using testsupport::CallLog;
using uitest::UITestWorld;

namespace inputtest {

/// The battlefield of these tests: named objects standing at screen rectangles.
class StandInField final : public engine::BattlefieldPicker {
 public:
  struct Spot {
    engine::SceneObject* object;
    engine::PixelRect rect;
  };
  // The first matching rectangle wins, so overlapping spots have to be listed front to back. The
  // objects are borrowed from the world and compared by address.
  std::vector<Spot> spots;

  engine::SceneObject* ObjectAt(engine::Vector2 p) const override {
    for (const Spot& s : spots) {
      if (s.rect.Contains(p.x, p.y)) return s.object;
    }
    return nullptr;
  }
  // Answers with the centre of the object's rectangle: {0, 0, 800, 600} gives (400, 300). An
  // object without a spot gives no point.
  std::optional<engine::Vector2> ScreenPointOf(const engine::SceneObject& object) const override {
    for (const Spot& s : spots) {
      if (s.object == &object) return engine::Vector2{s.rect.x + s.rect.width / 2, s.rect.y + s.rect.height / 2};
    }
    return std::nullopt;
  }
};

/// Records the application-paused notice.
class PauseRecorder : public engine::Component {
 public:
  // No method is reflected here, because the pause arrives through the virtual override below and
  // not as a named notice.
  static void Reflect(engine::TypeBuilder<PauseRecorder>& type) { type.Base<engine::Component>(); }
  // Has to be set before the world delivers a pause, since the handler uses it without a null
  // check, unlike the recorders in NoticeRecorder.h.
  CallLog* log = nullptr;

 protected:
  void OnApplicationPause(bool paused) override { log->Add(paused ? "Paused" : "Resumed"); }
};

static engine::Registration<PauseRecorder> pauseRecorderRegistration("PauseRecorder");

}  // namespace inputtest

namespace {

using inputtest::PauseRecorder;
using inputtest::StandInField;

// A UI world whose widgets and battlefield write to one shared log, so a test can compare the
// order of notices across objects as a single string. Tests queue pointer events, run Step, then
// Take the log, which also empties it.
struct RouterWorld : UITestWorld {
  CallLog log;
  StandInField field;

  RouterWorld() { Input().SetBattlefieldPicker(&field); }
  // The router holds a plain pointer to field, and field is destroyed before the base class that
  // supplies the router, so the pointer is taken back first.
  ~RouterWorld() { Input().SetBattlefieldPicker(nullptr); }

  /// A touchable widget that records its notices.
  NoticeRecorder* Recorded(const std::string& name, engine::SceneObject* parent, engine::Vector2 at, int width = 100,
                           int height = 100) {
    auto* r = Touchable(name, parent, at, width, height)->GetSceneObject().AddComponent<NoticeRecorder>();
    r->log = &log;
    return r;
  }
  /// A battlefield object covering the whole screen behind the UI.
  NoticeRecorder* Field() {
    auto* r = world.CreateObject("Field")->AddComponent<NoticeRecorder>();
    r->log = &log;
    // Screen pixels, not root points: the rectangle spans the whole 800 by 600 screen, so a touch
    // that the UI leaves alone lands on this object.
    field.spots.push_back({&r->GetSceneObject(), {0, 0, 800, 600}});
    return r;
  }
};

// --- clicks and drags ------------------------------------------------------------------------------

struct GestureCase : testsupport::NamedCase {
  std::vector<engine::Vector2> moves;  // root points after the press at (0, 0)
  engine::Vector2 release;
  const char* log;
};


class GestureTest : public ::testing::TestWithParam<GestureCase> {};

// Queues the whole gesture and handles it in a single Step, so the log shows the order within one
// frame. A spans x from -50 to 50 and B from 50 to 150, since widgets are centred on their
// position.
TEST_P(GestureTest, APressBecomesAClickOrADrag) {
  const GestureCase& c = GetParam();
  RouterWorld ui;
  ui.Recorded("A", nullptr, {0, 0}, 100, 100);
  ui.Recorded("B", nullptr, {100, 0}, 100, 100);
  ui.Input().PointerDown(UITestWorld::Screen(0, 0));
  for (engine::Vector2 m : c.moves) ui.Input().PointerMove(UITestWorld::Screen(m.x, m.y));
  ui.Input().PointerUp(UITestWorld::Screen(c.release.x, c.release.y));
  ui.world.Step();
  EXPECT_EQ(ui.log.Take(), c.log);
}

// Drag deltas are measured from the last pointer position, not from the press. In the run to B the
// move to 8 stays under the threshold and is not reported; the release at 52 then starts the drag
// with 52 - 8 = 44. Where the release itself crosses the threshold, start, drag and end all come
// from it, before Press(false), and no click follows. Hover comes last and names the widget under
// the final point.
INSTANTIATE_TEST_SUITE_P(
    Cases, GestureTest,
    ::testing::Values(
        GestureCase{"StillIsAClick", {}, {0, 0}, "A.Focus(true) A.Press(true) A.Press(false) A.Click"},
        GestureCase{"WithinTheThresholdIsAClick", {{6, 6}}, {6, 6},
                    "A.Focus(true) A.Press(true) A.Press(false) A.Click A.Hover(true)"},
        GestureCase{"BeyondTheThresholdIsADrag", {{30, 0}, {30, 20}}, {30, 20},
                    "A.Focus(true) A.Press(true) A.DragStart A.Drag(30,0) A.Drag(0,20) A.DragEnd A.Press(false) A.Hover(true)"},
        GestureCase{"ADragStartingAtTheReleaseIsNoClick", {}, {40, 0},
                    "A.Focus(true) A.Press(true) A.DragStart A.Drag(40,0) A.DragEnd A.Press(false) A.Hover(true)"},
        GestureCase{"ARunToAnotherWidgetIsADragOfThePressedOne", {{8, 0}}, {52, 0},
                    "A.Focus(true) A.Press(true) A.DragStart A.Drag(44,0) A.DragEnd A.Press(false) B.Hover(true)"}),
    testsupport::CaseName());

TEST(Gestures, AReleaseOffThePressedWidgetWithoutADragIsNoClick) {
  RouterWorld ui;
  // Raised well above the 10 units travelled between 45 and 55, so that no drag starts and the
  // missing click can only come from the release landing on B instead of A.
  ui.Input().SetDragThreshold(100);
  ui.Recorded("A", nullptr, {0, 0}, 100, 100);
  ui.Recorded("B", nullptr, {100, 0}, 100, 100);
  ui.Input().PointerDown(UITestWorld::Screen(45, 0));
  ui.Input().PointerUp(UITestWorld::Screen(55, 0));
  ui.world.Step();
  // The pointer now rests over B.
  EXPECT_EQ(ui.log.Take(), "A.Focus(true) A.Press(true) A.Press(false) B.Hover(true)");
}

// --- modal windows and blockers --------------------------------------------------------------------

struct LayerCase : testsupport::NamedCase {
  bool window;   // a window panel (depth 10) with an "Ok" button at (100, 0)
  bool modal;    // the window is modal
  bool blocker;  // a full-screen blocker collider (panel depth 5)
  engine::Vector2 press;
  const char* receiver;  // who hears the press ("" for nobody)
};


class LayerTest : public ::testing::TestWithParam<LayerCase> {};

// Each case stacks its layers over the battlefield and presses one point. Press and release share
// that point with no move between them, so a receiver hears the full click sequence and no drag or
// hover.
TEST_P(LayerTest, TheTopmostColliderTakesTheTouchAndModalWindowsTakeEveryTouch) {
  const LayerCase& c = GetParam();
  RouterWorld ui;
  ui.Field();
  ui.Recorded("Back", nullptr, {-100, 0}, 100, 100);  // under the window, in the root's layer
  if (c.blocker) {
    engine::SceneObject* layer = ui.Object("Blocker Layer");
    // Depth 5 lies between the root's layer, which holds Back, and the window's depth 10. The
    // blocker therefore wins over Back and the battlefield but loses to the Ok button.
    layer->AddComponent<engine::Panel>()->SetDepth(5);
    ui.Recorded("Blocker", layer, {0, 0}, 800, 600);
  }
  if (c.window) {
    engine::SceneObject* window = ui.Object("Window");
    auto* panel = window->AddComponent<engine::Panel>();
    panel->SetDepth(10);
    panel->SetModal(c.modal);
    // The frame is 200 wide around (100, 0), while Ok covers only x from 75 to 125. A press at
    // (150, 50) is thus on the frame but beside the button, and passes on to the battlefield.
    ui.Add<engine::Sprite>("Frame", window, {100, 0}, 200, 200);  // drawn, but takes no touch
    ui.Recorded("Ok", window, {100, 0}, 50, 50);
  }
  ui.Input().PointerDown(UITestWorld::Screen(c.press.x, c.press.y));
  ui.Input().PointerUp(UITestWorld::Screen(c.press.x, c.press.y));
  ui.world.Step();
  // For "Ok" this builds "Ok.Focus(true) Ok.Press(true) Ok.Press(false) Ok.Click". A case without
  // a receiver expects an empty log, which also shows that neither Back nor Field heard the press.
  const std::string expected =
      std::string(c.receiver).empty()
          ? ""
          : std::string(c.receiver) + ".Focus(true) " + c.receiver + ".Press(true) " + c.receiver + ".Press(false) " + c.receiver +
                ".Click";
  EXPECT_EQ(ui.log.Take(), expected);
}

// Read the cases in contrast: (-100, 0) reaches Back beside a plain window but nobody beside a
// modal one, and (200, 200) reaches Field with no window open but nobody under a modal one. A
// modal window thus swallows touches outside its own widgets, while its button still works.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayerTest,
    ::testing::Values(LayerCase{"AWidgetBeforeTheBattlefield", false, false, false, {-100, 0}, "Back"},
                      LayerCase{"NoWidgetThenTheBattlefield", false, false, false, {200, 200}, "Field"},
                      LayerCase{"AWindowsButton", true, false, false, {100, 0}, "Ok"},
                      LayerCase{"BesideAWindowWhatLiesBeneath", true, false, false, {-100, 0}, "Back"},
                      LayerCase{"ThroughAWindowsFrameTheBattlefield", true, false, false, {150, 50}, "Field"},
                      LayerCase{"AModalWindowsButton", true, true, false, {100, 0}, "Ok"},
                      LayerCase{"AModalWindowCoversWidgetsBeneath", true, true, false, {-100, 0}, ""},
                      LayerCase{"AModalWindowCoversTheBattlefield", true, true, false, {200, 200}, ""},
                      LayerCase{"ABlockerTakesTheTouch", false, false, true, {-100, 0}, "Blocker"},
                      LayerCase{"ABlockerCoversTheBattlefield", false, false, true, {200, 200}, "Blocker"},
                      LayerCase{"AWindowAboveTheBlocker", true, false, true, {100, 0}, "Ok"}),
    testsupport::CaseName());

TEST(Layers, AClosedModalWindowBlocksNothing) {
  RouterWorld ui;
  ui.Field();
  engine::SceneObject* window = ui.Object("Window");
  window->AddComponent<engine::Panel>()->SetModal(true);
  window->SetActive(false);
  // ObjectAt is asked without a Step in between, so hit testing has to follow the active flag at
  // once. The window holds no widgets: being modal and active is enough to turn the answer from
  // Field to null.
  EXPECT_EQ(ui.Input().ObjectAt(UITestWorld::Screen(0, 0))->Name(), "Field");
  window->SetActive(true);
  EXPECT_EQ(ui.Input().ObjectAt(UITestWorld::Screen(0, 0)), nullptr);
}

// --- drag and drop ---------------------------------------------------------------------------------

struct DragCase : testsupport::NamedCase {
  // Redirect and ClearOnFirstDrag both hand the drag to the clone; the latter also drops it from
  // within the clone's first drag notice. Bubble leaves out the clone and tests the climb to an
  // ancestor.
  enum class Setup { Plain, Redirect, ClearOnFirstDrag, Bubble } setup;
  const char* log;
};


class DragTest : public ::testing::TestWithParam<DragCase> {};

TEST_P(DragTest, TheDraggedObjectHearsTheDrag) {
  const DragCase& c = GetParam();
  RouterWorld ui;
  engine::SceneObject* list = ui.Object("List");
  NoticeRecorder* clone = nullptr;
  if (c.setup == DragCase::Setup::Bubble) {
    // The item hears presses only; its list takes the drag.
    ui.Touchable("Item", list, {0, 0})->GetSceneObject().AddComponent<PressRecorder>()->log = &ui.log;
    // List is made without Touchable, so it can hear the drag only by way of Item, whose recorder
    // reflects no drag handlers.
    list->AddComponent<NoticeRecorder>()->log = &ui.log;
  } else {
    NoticeRecorder* item = ui.Recorded("Item", list, {0, 0});
    clone = ui.world.CreateObject("Clone")->AddComponent<NoticeRecorder>();
    clone->log = &ui.log;
    if (c.setup != DragCase::Setup::Plain) {
      // The swap happens inside the start notice, so Item hears DragStart while the first
      // Drag(20,0) already goes to Clone.
      item->onDragStart = [&ui, clone](NoticeRecorder&) { ui.Input().SetDraggedObject(&clone->GetSceneObject()); };
    }
    if (c.setup == DragCase::Setup::ClearOnFirstDrag) {
      // After this no object is dragged: the second move and the release give neither Drag nor
      // DragEnd. The pressed object is tracked apart from the dragged one, so Item still hears
      // Press(false).
      clone->onDrag = [&ui](NoticeRecorder&) { ui.Input().SetDraggedObject(nullptr); };
    }
  }
  ui.Input().PointerDown(UITestWorld::Screen(0, 0));
  ui.Input().PointerMove(UITestWorld::Screen(20, 0));
  ui.Input().PointerMove(UITestWorld::Screen(20, -15));
  ui.Input().PointerUp(UITestWorld::Screen(20, -15));
  ui.world.Step();
  EXPECT_EQ(ui.log.Take(), c.log);
}

// In the Bubble case List takes the drag but logs no Focus or Hover, although it has handlers for
// both: those notices do not climb from Item. Press(false) goes to Item in each case, whoever was
// dragged.
INSTANTIATE_TEST_SUITE_P(
    Cases, DragTest,
    ::testing::Values(
        DragCase{"OnThePressedObject", DragCase::Setup::Plain,
                 "Item.Focus(true) Item.Press(true) Item.DragStart Item.Drag(20,0) Item.Drag(0,-15) Item.DragEnd Item.Press(false) "
                 "Item.Hover(true)"},
        DragCase{"RedirectedToAClone", DragCase::Setup::Redirect,
                 "Item.Focus(true) Item.Press(true) Item.DragStart Clone.Drag(20,0) Clone.Drag(0,-15) Clone.DragEnd "
                 "Item.Press(false) Item.Hover(true)"},
        DragCase{"ClearedByTheClone", DragCase::Setup::ClearOnFirstDrag,
                 "Item.Focus(true) Item.Press(true) Item.DragStart Clone.Drag(20,0) Item.Press(false) Item.Hover(true)"},
        DragCase{"TakenByAnAncestor", DragCase::Setup::Bubble,
                 "Item.Press(true) List.DragStart List.Drag(20,0) List.Drag(0,-15) List.DragEnd Item.Press(false)"}),
    testsupport::CaseName());

// --- wheel, hover, focus, keys ---------------------------------------------------------------------

TEST(RouterNotices, TheWheelClimbsToAReceiverAndHoverFollowsThePointer) {
  RouterWorld ui;
  engine::SceneObject* list = ui.Object("List");
  list->AddComponent<NoticeRecorder>()->log = &ui.log;
  ui.Touchable("Cell", list, {0, 0})->GetSceneObject().AddComponent<PressRecorder>()->log = &ui.log;
  NoticeRecorder* other = ui.Recorded("Other", nullptr, {200, 0});
  // Cell is under the pointer but its recorder has no scroll handler, so the notice goes up to
  // List.
  ui.Input().Wheel(UITestWorld::Screen(0, 0), 2);
  ui.Input().PointerMove(UITestWorld::Screen(200, 0));
  ui.world.Step();
  EXPECT_EQ(ui.log.Take(), "List.Scroll(2) Other.Hover(true)");
  // (300, 250) lies outside Other, which spans x from 150 to 250 and y from -50 to 50, and the
  // picker has no spots, so nothing is under the pointer.
  ui.Input().PointerMove(UITestWorld::Screen(300, 250));
  ui.world.Step();
  EXPECT_EQ(ui.log.Take(), "Other.Hover(false)");
  EXPECT_EQ(ui.Input().Hovered(), nullptr);
  (void)other;
}

TEST(RouterNotices, KeysAndTextGoToTheFocusedObjectAndTheBackKeyIsSeenForOneFrame) {
  RouterWorld ui;
  NoticeRecorder* field = ui.Recorded("Field Input", nullptr, {0, 0});
  ui.Input().KeyDown(engine::Key::Escape);
  ui.world.Step();
  EXPECT_TRUE(ui.Input().BackWentDown());
  EXPECT_TRUE(ui.Input().IsKeyHeld(engine::Key::Escape));
  EXPECT_EQ(ui.log.Take(), "");  // nothing has the focus
  ui.world.Step();
  EXPECT_FALSE(ui.Input().BackWentDown());  // still held, but it went down in the last frame
  ui.Input().KeyUp(engine::Key::Escape);
  // The tap gives the widget the focus that keys and text need; its own notices are then thrown
  // away so that the next check sees the typing alone.
  ui.Tap(0, 0);
  ui.log.Take();
  ui.Input().TextInput("hi");
  ui.Input().KeyDown(engine::Key::Backspace);
  ui.Input().KeyDown(engine::Key::Backspace);  // a repeat: heard again, but went down once
  ui.world.Step();
  // Notices keep the order in which the events were queued. Key(1) is the recorder printing the
  // numeric value of Backspace.
  EXPECT_EQ(ui.log.Take(), "Field Input.Text(hi) Field Input.Key(1) Field Input.Key(1)");
  EXPECT_EQ(ui.Input().Focused(), &field->GetSceneObject());
  // Works at once rather than being queued: the loss of focus is in the log without another Step.
  ui.Input().SetFocus(nullptr);
  EXPECT_EQ(ui.log.Take(), "Field Input.Focus(false)");
}

// Lost focus and minimising are two separate reasons for one paused state. Together they give a
// single Paused, and Resumed comes only when both are gone.
TEST(RouterNotices, MinimisingOrLosingTheFocusPausesTheApplicationOnce) {
  RouterWorld ui;
  auto* game = ui.world.CreateObject("Game")->AddComponent<PauseRecorder>();
  game->log = &ui.log;
  ui.Input().FocusChanged(false);
  ui.Input().Minimised(true);
  ui.world.Step();
  EXPECT_EQ(ui.log.Take(), "Paused");
  EXPECT_TRUE(ui.Input().IsApplicationPaused());
  ui.Input().FocusChanged(true);  // still minimised
  ui.world.Step();
  EXPECT_EQ(ui.log.Take(), "");
  ui.Input().Minimised(false);
  ui.world.Step();
  EXPECT_EQ(ui.log.Take(), "Resumed");
}

TEST(RouterNotices, EventsWaitForTheInputStageOfTheNextFrame) {
  RouterWorld ui;
  ui.Recorded("A", nullptr, {0, 0});
  ui.Input().PointerDown(UITestWorld::Screen(0, 0));
  EXPECT_EQ(ui.log.Take(), "");
  EXPECT_EQ(ui.Input().CurrentTouch(), nullptr);
  ui.world.Step();
  EXPECT_EQ(ui.log.Take(), "A.Focus(true) A.Press(true)");
  ASSERT_NE(ui.Input().CurrentTouch(), nullptr);
  EXPECT_EQ(ui.Input().CurrentTouch()->pressed.Get()->Name(), "A");
  // A press that never heard its release is released before the next press.
  ui.Input().PointerDown(UITestWorld::Screen(0, 0));
  ui.world.Step();
  // The forced release happens over A, so it counts as a click. Focus(true) does not appear again
  // because A already holds the focus.
  EXPECT_EQ(ui.log.Take(), "A.Press(false) A.Click A.Press(true)");
}

TEST(RouterNotices, AWidgetDestroyedDuringItsPressHearsNoMore) {
  RouterWorld ui;
  NoticeRecorder* a = ui.Recorded("A", nullptr, {0, 0});
  ui.Input().PointerDown(UITestWorld::Screen(0, 0));
  ui.world.Step();
  ui.world.Destroy(&a->GetSceneObject());
  ui.world.Step();
  ui.log.Take();
  ui.Input().PointerMove(UITestWorld::Screen(50, 0));
  // Moving 50 units would start a drag on a living widget. Here the touch has to end without a
  // receiver, and CurrentTouch is null afterwards, so no stale press remains.
  ui.Input().PointerUp(UITestWorld::Screen(50, 0));
  ui.world.Step();
  EXPECT_EQ(ui.log.Take(), "");
  EXPECT_EQ(ui.Input().CurrentTouch(), nullptr);
}

}  // namespace

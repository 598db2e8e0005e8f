// Controls pressed through the input router: toggles and their groups, buttons, sliders and
// progress bars, input fields, scroll views.

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Button.h"
#include "engine/ui/Grid.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UITestWorld.h"
#include "tests/support/CallLog.h"

#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>

using testsupport::CallLog;
using uitest::UITestWorld;

namespace uitest {

/// The target of bound calls in these tests.
class CallTarget : public engine::Component {
 public:
  static void Reflect(engine::TypeBuilder<CallTarget>& type) {
    type.Base<engine::Component>().Method("Hit", &CallTarget::Hit).Method("HitWith", &CallTarget::HitWith);
  }
  CallLog* log = nullptr;
  void Hit() { log->Add("Hit"); }
  void HitWith(engine::SceneObject* object) { log->Add("HitWith(" + (object ? object->Name() : std::string("none")) + ")"); }
};

static engine::Registration<CallTarget> callTargetRegistration("CallTarget");

}  // namespace uitest

namespace {

using uitest::CallTarget;

// --- toggles -------------------------------------------------------------------------------------

struct ToggleStep {
  enum class Do { Press, Set, SetQuietly } what;
  char toggle;
  bool value = true;
};

struct ToggleCase : testsupport::NamedCase {
  const char* initiallyOn;  // toggles on before the steps
  bool optionCanBeNone;
  std::vector<ToggleStep> steps;
  const char* log;     // the change notices, in order
  const char* values;  // toggles that end on
};


class ToggleGroupTest : public ::testing::TestWithParam<ToggleCase> {};

TEST_P(ToggleGroupTest, OneOfAGroupIsOn) {
  const ToggleCase& c = GetParam();
  UITestWorld ui;
  CallLog log;
  // A, B and C form group 1, D is alone in group 2, E belongs to no group.
  std::map<char, engine::Toggle*> toggles;
  const std::map<char, int> groups{{'A', 1}, {'B', 1}, {'C', 1}, {'D', 2}, {'E', 0}};
  float x = -200;
  for (const auto& [name, group] : groups) {
    auto* toggle = ui.Touchable(std::string(1, name), nullptr, {x, 0}, 50, 50)->GetSceneObject().AddComponent<engine::Toggle>();
    x += 100;
    toggle->SetGroup(group);
    toggle->SetOptionCanBeNone(c.optionCanBeNone);
    toggles[name] = toggle;
  }
  for (const char* on = c.initiallyOn; *on != '\0'; ++on) toggles[*on]->SetValue(true, false);
  for (auto& [name, toggle] : toggles) {
    toggle->Changed.Add([&log](engine::Toggle& t) { log.Add(t.Name() + (t.Value() ? "=on" : "=off")); });
  }
  for (const ToggleStep& step : c.steps) {
    engine::Toggle* toggle = toggles[step.toggle];
    switch (step.what) {
      case ToggleStep::Do::Press: ui.Tap(toggle->GetTransform().LocalPosition().x, 0); break;
      case ToggleStep::Do::Set: toggle->SetValue(step.value); break;
      case ToggleStep::Do::SetQuietly: toggle->SetValue(step.value, false); break;
    }
  }
  EXPECT_EQ(log.Take(), c.log);
  std::string on;
  for (auto& [name, toggle] : toggles) {
    if (toggle->Value()) on += name;
  }
  EXPECT_EQ(on, c.values);
}

using D = ToggleStep::Do;

const ToggleCase kToggleCases[] = {
    ToggleCase{"PressingAnotherSwitchesTheFirstOffFirst", "A", false, {{D::Press, 'B'}}, "A=off B=on", "B"},
    ToggleCase{"PressingTheOneThatIsOnKeepsIt", "A", false, {{D::Press, 'A'}}, "", "A"},
    ToggleCase{"AGroupThatMayHaveNoneLetsItGo", "A", true, {{D::Press, 'A'}}, "A=off", ""},
    ToggleCase{"SetFromCodeAsAPressWould", "A", false, {{D::Set, 'C'}}, "A=off C=on", "C"},
    ToggleCase{"SetFromCodeWithoutNotices", "A", false, {{D::SetQuietly, 'C'}}, "", "C"},
    ToggleCase{"SettingTheSameValueSaysNothing", "A", false, {{D::Set, 'A'}}, "", "A"},
    ToggleCase{"GroupsAreIndependent", "AD", false, {{D::Press, 'B'}}, "A=off B=on", "BD"},
    ToggleCase{"ToggleOfNoGroupFlips", "A", false, {{D::Press, 'E'}, {D::Press, 'E'}}, "E=on E=off", "A"},
    ToggleCase{"ASecondGroupMemberOnFromCode", "", false, {{D::Set, 'A'}, {D::Set, 'B', true}, {D::Set, 'B', false}},
                   "A=on A=off B=on B=off", ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, ToggleGroupTest, ::testing::ValuesIn(kToggleCases),
                         testsupport::CaseName());

TEST(ToggleSprite, TheActiveSpriteShowsTheValue) {
  UITestWorld ui;
  auto* mark = ui.Add<engine::Sprite>("Check");
  auto* toggle = ui.Touchable("Box")->GetSceneObject().AddComponent<engine::Toggle>();
  toggle->SetActiveSprite(&mark->GetSceneObject());
  EXPECT_EQ(mark->Alpha(), 0.0f);
  toggle->SetValue(true);
  EXPECT_EQ(mark->Alpha(), 1.0f);
  // A disabled toggle ignores presses.
  toggle->SetEnabled(false);
  ui.Tap(0, 0);
  EXPECT_TRUE(toggle->Value());
}

// --- buttons -------------------------------------------------------------------------------------

TEST(Buttons, APressCallsTheBoundMethodsThenTheListeners) {
  UITestWorld ui;
  CallLog log;
  auto* target = ui.Object("Screen")->AddComponent<CallTarget>();
  target->log = &log;
  engine::SceneObject* slot = ui.Object("Slot 2");
  auto* sprite = ui.Touchable<engine::Sprite>("Play");
  auto* button = sprite->GetSceneObject().AddComponent<engine::Button>();
  button->OnClick().push_back({target, "Hit"});
  button->OnClick().push_back({target, "HitWith", slot});
  button->OnClick().push_back({target, "HitWith"});
  button->OnClick().push_back({target, "Hit", nullptr, true});  // once only
  button->Clicked.Add([&log](engine::Button&) { log.Add("Listener"); });
  ui.Tap(0, 0);
  EXPECT_EQ(log.Take(), "Hit HitWith(Slot 2) HitWith(none) Hit Listener");
  ui.Tap(0, 0);
  EXPECT_EQ(log.Take(), "Hit HitWith(Slot 2) HitWith(none) Listener");
  // A press outside does nothing; a missing method is reported once and the others still run.
  ui.Tap(200, 0);
  EXPECT_EQ(log.Take(), "");
  engine::LogCapture capture;
  button->OnClick().insert(button->OnClick().begin(), {target, "Nothing"});
  ui.Tap(0, 0);
  ui.Tap(0, 0);
  EXPECT_EQ(capture.Count("has no method 'Nothing'"), 1);
  EXPECT_EQ(log.Take(), "Hit HitWith(Slot 2) HitWith(none) Listener Hit HitWith(Slot 2) HitWith(none) Listener");
}

TEST(Buttons, StatesTintTheTweenTargetAndADisabledButtonIgnoresPresses) {
  UITestWorld ui;
  CallLog log;
  auto* frame = ui.Touchable<engine::Sprite>("Frame");
  auto* image = ui.Add<engine::Sprite>("Image", &frame->GetSceneObject(), {0, 0}, 40, 40);
  image->SetColor({0.2f, 0.4f, 0.6f, 1.0f});
  engine::Button* button = frame->GetSceneObject().AddComponent<engine::Button>();
  button->SetTweenTarget(&image->GetSceneObject());
  button->SetNormalSprite("Fire Ability");
  button->Clicked.Add([&log](engine::Button&) { log.Add("Click"); });
  EXPECT_EQ(image->SpriteName(), "Fire Ability");
  EXPECT_EQ(button->DefaultColor(), (engine::Color{0.2f, 0.4f, 0.6f, 1.0f}));

  ui.Input().PointerDown(UITestWorld::Screen(0, 0));
  ui.world.Step();
  EXPECT_EQ(button->CurrentState(), engine::Button::State::Pressed);
  EXPECT_EQ(image->GetColor(), button->PressedColor());
  ui.Input().PointerUp(UITestWorld::Screen(0, 0));
  ui.world.Step();
  EXPECT_EQ(image->GetColor(), button->DefaultColor());
  EXPECT_EQ(log.Take(), "Click");

  button->SetInteractable(false);
  EXPECT_EQ(image->GetColor(), button->DisabledColor());
  ui.Tap(0, 0);
  EXPECT_EQ(log.Take(), "");
  EXPECT_EQ(image->GetColor(), button->DisabledColor());
  // The touch is still taken: nothing beneath it hears it.
  EXPECT_EQ(ui.Input().ObjectAt(UITestWorld::Screen(0, 0)), &frame->GetSceneObject());

  button->SetInteractable(true);
  engine::Color faded = button->DefaultColor();
  faded.a = 0.5f;
  button->SetDefaultColor(faded);
  EXPECT_EQ(image->GetColor(), faded);
}

// --- sliders and progress bars ---------------------------------------------------------------------

TEST(Sliders, PressingAndDraggingSetTheValueAndTheReleaseEndsTheDrag) {
  UITestWorld ui;
  CallLog log;
  auto* target = ui.Object("Options")->AddComponent<CallTarget>();
  target->log = &log;
  // A 200 units wide bar from x = -100 to 100, with a filled foreground sprite and a thumb.
  auto* bar = ui.Touchable<engine::Sprite>("Volume", nullptr, {0, 0}, 200, 20);
  auto* fill = ui.Add<engine::Sprite>("Fill", &bar->GetSceneObject(), {0, 0}, 200, 20);
  fill->SetType(engine::Sprite::Type::Filled);
  engine::SceneObject* thumb = ui.Object("Thumb", &bar->GetSceneObject());
  auto* slider = bar->GetSceneObject().AddComponent<engine::Slider>();
  slider->SetForeground(&fill->GetSceneObject());
  slider->SetThumb(thumb);
  slider->OnChange().push_back({target, "Hit"});
  slider->DragFinished.Add([&log](engine::Slider& s) { log.Add("Finished(" + std::to_string(s.Value()).substr(0, 4) + ")"); });

  ui.Input().PointerDown(UITestWorld::Screen(-50, 0));
  ui.world.Step();
  EXPECT_FLOAT_EQ(slider->Value(), 0.25f);
  EXPECT_FLOAT_EQ(fill->FillAmount(), 0.25f);
  EXPECT_FLOAT_EQ(thumb->GetTransform().LocalPosition().x, -50.0f);
  ui.Input().PointerMove(UITestWorld::Screen(50, 30));  // beyond the drag threshold, off the bar
  ui.world.Step();
  EXPECT_FLOAT_EQ(slider->Value(), 0.75f);
  ui.Input().PointerMove(UITestWorld::Screen(400, 0));
  ui.Input().PointerUp(UITestWorld::Screen(400, 0));
  ui.world.Step();
  EXPECT_FLOAT_EQ(slider->Value(), 1.0f);
  EXPECT_EQ(log.Take(), "Hit Hit Hit Finished(1.00)");

  // Steps: 5 of them are 0, 0.25, 0.5, 0.75 and 1.
  slider->SetNumberOfSteps(5);
  slider->SetValue(0.6f);
  EXPECT_FLOAT_EQ(slider->Value(), 0.5f);
  slider->SetValue(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(slider->Value(), 0.0f);
}

TEST(ProgressBars, AForegroundWidgetIsSizedAlongTheBar) {
  UITestWorld ui;
  auto* bar = ui.Add<engine::Sprite>("Toughness", nullptr, {0, 0}, 100, 300);
  auto* front = ui.Add<engine::Sprite>("Front", &bar->GetSceneObject(), {0, 0}, 100, 300);
  auto* progress = bar->GetSceneObject().AddComponent<engine::ProgressBar>();
  progress->SetFillDirection(engine::ProgressBar::FillDirection::BottomToTop);
  progress->SetForeground(&front->GetSceneObject());
  progress->SetValue(0.3f);
  EXPECT_EQ(front->Height(), 90);
  EXPECT_EQ(front->Width(), 100);
}

// --- input fields --------------------------------------------------------------------------------

TEST(InputFields, TypedTextIsTheValueAndThePlaceholderIsNeverPartOfIt) {
  UITestWorld ui;
  auto* label = ui.Add<engine::Label>("Text", nullptr, {0, 0}, 300, 40);
  auto* field = ui.Touchable("Chat Input", nullptr, {0, 0}, 300, 40)->GetSceneObject().AddComponent<engine::InputField>();
  field->SetLabel(label);
  field->SetPlaceholder("Inserire messaggio...");
  EXPECT_EQ(field->Value(), "");
  EXPECT_EQ(label->Text(), "Inserire messaggio...");

  ui.Input().TextInput("ignored");  // nothing has the focus yet
  ui.world.Step();
  EXPECT_EQ(field->Value(), "");
  ui.Tap(0, 0);
  EXPECT_TRUE(field->IsFocused());
  ui.Input().TextInput("Ciao ");
  ui.Input().TextInput("caf\xC3\xA9\n\x01\xFF!");  // a line feed, a control and a stray byte are dropped
  ui.world.Step();
  EXPECT_EQ(field->Value(), "Ciao caf\xC3\xA9!");
  EXPECT_EQ(label->Text(), field->Value());
  ui.Input().KeyDown(engine::Key::Backspace);
  ui.Input().KeyUp(engine::Key::Backspace);
  ui.Input().KeyDown(engine::Key::Backspace);  // the é goes as one character
  ui.world.Step();
  EXPECT_EQ(field->Value(), "Ciao caf");

  field->SetValue("");
  EXPECT_EQ(label->Text(), "Inserire messaggio...");
  EXPECT_EQ(field->Value(), "");
  // Pressing elsewhere takes the focus away.
  ui.Tap(300, 200);
  EXPECT_FALSE(field->IsFocused());
  ui.Input().TextInput("late");
  ui.world.Step();
  EXPECT_EQ(field->Value(), "");
}

TEST(InputFields, CleaningKeepsOnlyValidPrintableUtf8) {
  EXPECT_EQ(engine::CleanTypedText("a\tb\r\n"), "ab");
  EXPECT_EQ(engine::CleanTypedText("\xC0\xAF"), "");                      // an overlong slash
  EXPECT_EQ(engine::CleanTypedText("\xED\xA0\x80x"), "x");                // a surrogate
  EXPECT_EQ(engine::CleanTypedText("\xF0\x9F\x98\x80"), "\xF0\x9F\x98\x80");  // an emoji stays
  EXPECT_EQ(engine::CleanTypedText("\xE2\x82"), "");                      // cut short
}

// --- scroll views --------------------------------------------------------------------------------

struct ScrollWorld : UITestWorld {
  engine::ScrollView* view = nullptr;
  engine::SceneObject* list = nullptr;
  engine::SceneObject* cells = nullptr;

  ScrollWorld() {
    // A 200 × 100 window on a column of five 200 × 50 cells, 250 units high, starting at its top.
    list = Object("List");
    auto* panel = list->AddComponent<engine::Panel>();
    panel->SetClipping(true);
    panel->SetClipArea({0, 0}, {200, 100});
    view = list->AddComponent<engine::ScrollView>();
    cells = Object("Cells", list, {0, 50});
    for (int i = 0; i < 5; ++i) Touchable("Cell " + std::to_string(i), cells, {0, -25.0f - 50.0f * static_cast<float>(i)}, 200, 50);
  }
  float ContentTop() const { return view->ContentBounds()->top; }
};

TEST(ScrollViews, DragsMoveTheContentWithinItsArea) {
  ScrollWorld ui;
  EXPECT_FLOAT_EQ(ui.ContentTop(), 50.0f);
  // A drag that starts on a cell scrolls the list: the cell does not take drags itself.
  ui.Input().PointerDown(UITestWorld::Screen(0, 25));
  ui.Input().PointerMove(UITestWorld::Screen(0, 85));
  ui.Input().PointerUp(UITestWorld::Screen(0, 85));
  ui.world.Step();
  EXPECT_FLOAT_EQ(ui.ContentTop(), 110.0f);
  // The clip area stays where it was on the screen.
  EXPECT_FLOAT_EQ(ui.list->GetComponent<engine::Panel>()->VisibleRect().top, 50.0f);
  // Past the end the content stops with its bottom on the area's bottom.
  ui.view->MoveContent({0, 500});
  EXPECT_FLOAT_EQ(ui.view->ContentBounds()->bottom, -50.0f);
  // Past the start it stops with its top on the area's top.
  ui.view->MoveContent({0, -1000});
  EXPECT_FLOAT_EQ(ui.ContentTop(), 50.0f);
  // Horizontal moves are ignored by a vertical view.
  ui.view->MoveContent({30, 0});
  EXPECT_FLOAT_EQ(ui.view->ContentBounds()->left, -100.0f);
}

TEST(ScrollViews, TheWheelScrollsAndResetGoesBackToTheStart) {
  ScrollWorld ui;
  ui.Input().Wheel(UITestWorld::Screen(0, 0), -2);  // towards the end: 2 × 40 units
  ui.world.Step();
  EXPECT_FLOAT_EQ(ui.ContentTop(), 130.0f);
  ui.Input().Wheel(UITestWorld::Screen(0, 0), 1);
  ui.world.Step();
  EXPECT_FLOAT_EQ(ui.ContentTop(), 90.0f);
  ui.view->ResetPosition();
  EXPECT_FLOAT_EQ(ui.ContentTop(), 50.0f);
  // What the player sees moved too: the first cell is back under the area's top.
  EXPECT_EQ(ui.UI().HitTest(UITestWorld::Screen(0, 40)).object, ui.cells->GetChild(0));
}

}  // namespace

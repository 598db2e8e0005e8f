// A screen written as a data template (tests/engine/fixtures/data/resources/UI/Leave Alert.json),
// played headless with scripted input: what the player sees and what the presses call.

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "engine/core/Resources.h"
#include "engine/render/Canvas2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/WidgetCollider.h"
#include "tests/support/CallLog.h"

#include <gtest/gtest.h>

using testsupport::CallLog;

namespace uitest {

/// Where the alert writes, per world.
struct AlertLog {
  CallLog* log = nullptr;
};

/// The alert's own logic: fades in when it starts and reports its buttons.
class AlertRecorder : public engine::Component {
 public:
  static void Reflect(engine::TypeBuilder<AlertRecorder>& type) {
    type.Base<engine::Component>()
        .Method("Shown", &AlertRecorder::Shown)
        .Method("Leave", &AlertRecorder::Leave)
        .Method("Close", &AlertRecorder::Close);
  }
  void Shown() { Log().Add("Shown"); }
  void Leave() { Log().Add("Leave"); }
  void Close(engine::SceneObject* button) { Log().Add("Close(" + button->Name() + ")"); }

 protected:
  void OnStart() override { GetSceneObject().GetComponent<engine::TweenAlpha>()->PlayForward(); }

 private:
  CallLog& Log() { return *GetWorld().State<AlertLog>().log; }
};

static engine::Registration<AlertRecorder> alertRecorderRegistration("AlertRecorder");

}  // namespace uitest

namespace {

using uitest::AlertRecorder;

struct DataScreenTest : ::testing::Test {
  CallLog log;
  engine::World world{Options()};
  engine::WorldScope scope{world};

  static engine::World::Options Options() {
    engine::World::Options options;
    options.dataFolder = std::filesystem::path(__FILE__).parent_path().parent_path() / "fixtures" / "data";
    return options;
  }
  DataScreenTest() {
    world.State<uitest::AlertLog>().log = &log;
    engine::Canvas2D::Of(world).SetSize(800, 600);
  }

  const engine::DrawCommand2D* Drawn(std::string_view text) const {
    for (const auto& c : engine::Canvas2D::Of(const_cast<engine::World&>(world)).Commands()) {
      if (c.text == text) return &c;
    }
    return nullptr;
  }
};

TEST_F(DataScreenTest, AnAlertAuthoredInDataFadesInAndAnswersItsButtons) {
  // A battle HUD of its own beneath the alert: a pause button the alert must cover.
  auto* hud = world.CreateObject("HUD")->AddComponent<engine::UIRoot>();
  hud->SetManualHeight(600);
  engine::SceneObject* pause = world.CreateObject("Pause Button", &hud->GetSceneObject());
  pause->AddComponent<engine::Sprite>()->SetDimensions(800, 600);
  pause->AddComponent<engine::WidgetCollider>();
  pause->AddComponent<engine::Button>()->Clicked.Add([this](engine::Button&) { log.Add("Pause"); });

  const engine::SceneObject* alertTemplate = world.GetResources().LoadTemplate("UI/Leave Alert");
  ASSERT_NE(alertTemplate, nullptr);
  engine::SceneObject* alert = world.Instantiate(*alertTemplate);
  world.Step();

  engine::ScriptedInput input(world);
  input.Wait(0.3f).PressWidget("Leave Alert/Stay").TapAt({400, 560}).PressWidget("Leave Alert/Name Input").Type("Ada");
  input.Back().PressWidget("Leave Alert/Leave");
  ASSERT_TRUE(input.Run(200));
  EXPECT_TRUE(input.Errors().empty());
  // The pause button lies under the modal alert: the tap near the screen's bottom reached nothing.
  EXPECT_EQ(log.Take(), "Shown Close(Stay) Leave");

  // What the player sees: the faded-in frame, the title anchored in its top band, the typed name.
  const engine::DrawCommand2D* title = Drawn("Leave the battle?");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->rect, (engine::PixelRect{220, 160, 360, 40}));
  EXPECT_EQ(title->alignment, engine::TextAlignment::Center);
  EXPECT_FLOAT_EQ(title->color.a, 1.0f);
  EXPECT_NE(Drawn("Ada"), nullptr);
  EXPECT_EQ(alert->FindChild("Name Input")->GetComponent<engine::InputField>()->Value(), "Ada");
  // The leave button shows its normal sprite, tinted while the pointer rests over it.
  const engine::Sprite* leave = alert->FindChild("Leave")->GetComponent<engine::Sprite>();
  EXPECT_EQ(leave->SpriteName(), "Button Red");
  EXPECT_EQ(alert->FindChild("Leave")->GetComponent<engine::Button>()->CurrentState(), engine::Button::State::Hover);
}

TEST_F(DataScreenTest, ScriptedStepsThatCannotRunAreReportedAndSkipped) {
  engine::SceneObject* alert = world.Instantiate(*world.GetResources().LoadTemplate("UI/Leave Alert"));
  alert->FindChild("Stay")->SetActive(false);
  world.Step();
  engine::ScriptedInput input(world);
  engine::LogCapture capture;
  input.PressWidget("Leave Alert/Nothing").PressWidget("Leave Alert/Stay").PressWidget("Leave Alert/Frame");
  input.PressWidget("Leave Alert/Leave");
  ASSERT_TRUE(input.Run(50));
  ASSERT_EQ(input.Errors().size(), 3u);
  EXPECT_EQ(input.Errors()[0], "there is no object at 'Leave Alert/Nothing'");
  EXPECT_EQ(input.Errors()[1], "'Leave Alert/Stay' is not on the screen as a widget with a collider");
  EXPECT_EQ(input.Errors()[2], "'Leave Alert/Frame' is not on the screen as a widget with a collider");
  EXPECT_EQ(capture.Count("scripted input:"), 3);
  EXPECT_EQ(log.Take(), "Leave");
}

}  // namespace

namespace {

TEST_F(DataScreenTest, AFilledSpriteIsWrittenInData) {
  // A sprite's kind has a key of its own: "type" already names the component in a data file.
  engine::SceneObject* screen = world.Instantiate(*world.GetResources().LoadTemplate("UI/Cooldown Fill"));
  ASSERT_NE(screen, nullptr);
  const engine::Sprite* fill = screen->FindChild("Fill")->GetComponent<engine::Sprite>();
  EXPECT_EQ(fill->GetType(), engine::Sprite::Type::Filled);
  EXPECT_EQ(fill->GetFillDirection(), engine::Sprite::FillDirection::Radial360);
  world.Step();
  const auto& commands = engine::Canvas2D::Of(world).Commands();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].fill, engine::SpriteFill::Radial360);
  EXPECT_FLOAT_EQ(commands[0].fillAmount, 0.25f);
}

}  // namespace

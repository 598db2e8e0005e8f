// A widget widened to the screen's ratio under the scene's ceiling.

#include "tests/support/NamedCase.h"

#include "app/ScreenRatio.h"

#include "engine/core/World.h"
#include "engine/render/Canvas2D.h"
#include "engine/ui/Sprite.h"

#include <gtest/gtest.h>

namespace velmorratest {
namespace {

// Places a sprite 720 high in an empty world with a given screen size, lets the ratio controller
// run for one frame and compares the resulting width. The ceiling is a separate scene component,
// created before that frame or left out, and the smaller of the two ratios wins.
struct RatioCase : testsupport::NamedCase {
  int screenWidth, screenHeight;
  bool ceiling;
  float ceilingX, ceilingY;
  int width;  // for a widget 720 high
};

class ScreenRatio : public ::testing::TestWithParam<RatioCase> {};

TEST_P(ScreenRatio, TheWidgetTakesTheScreensRatioUpToTheCeiling) {
  const RatioCase& c = GetParam();
  engine::World world({});
  engine::WorldScope scope(world);
  engine::Canvas2D::Of(world).SetSize(c.screenWidth, c.screenHeight);
  if (c.ceiling) {
    auto* config = world.CreateObject("Scene Ratio")->AddComponent<velmorra::SceneMaxRatioConfig>();
    EXPECT_EQ(config->SceneMaxRatio().x, 16.0f) << "16:9 unless the scene says otherwise";
    config->SetSceneMaxRatio({c.ceilingX, c.ceilingY});
  }
  engine::SceneObject* object = world.CreateObject("Backdrop");
  auto* sprite = object->AddComponent<engine::Sprite>();
  // The starting width of 100 matches no expected result, so a controller that did nothing would
  // fail every row.
  sprite->SetDimensions(100, 720);
  object->AddComponent<velmorra::AspectRatioController>();
  world.Step();
  EXPECT_EQ(sprite->Width(), c.width);
}

// A screen of 2400 by 1080 gives 720 * 2400 / 1080 = 1600, which a 16:9 ceiling lowers to 1280. A
// ceiling with a zero side is ignored.
INSTANTIATE_TEST_SUITE_P(Screens, ScreenRatio,
                         ::testing::Values(RatioCase{{"WideScreenIsCapped"}, 2400, 1080, true, 16, 9, 1280},
                                           RatioCase{{"FourThirdsFollowsTheScreen"}, 1024, 768, true, 16, 9, 960},
                                           RatioCase{{"WithoutACeilingTheScreenDecides"}, 2400, 1080, false, 0, 0, 1600},
                                           RatioCase{{"AZeroCeilingIsNoCeiling"}, 2400, 1080, true, 0, 9, 1600},
                                           RatioCase{{"ACeilingWiderThanTheScreen"}, 1280, 720, true, 21, 9, 1280}),
                         testsupport::CaseName());

}  // namespace
}  // namespace velmorratest

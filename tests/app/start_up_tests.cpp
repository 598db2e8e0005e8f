// The application's start: the scene table, the first scene after the boot scene (consent
// once, then the main menu), the game network's sign-in, scene loads through the table, and
// the version comparison the news view relies on.

#include "tests/app/AppWorld.h"
#include "tests/support/NamedCase.h"

#include "app/AnalyticsController.h"
#include "app/AppController.h"
#include "app/ConsentController.h"
#include "app/GameNetwork.h"

#include "engine/core/Log.h"
#include "engine/core/Scenes.h"

#include <gtest/gtest.h>

namespace velmorratest {
namespace {

using velmorra::AppController;
using velmorra::SceneConfig;

// --- version comparison ---------------------------------------------------------------------------

struct VersionCase : testsupport::NamedCase {
  const char* current;
  const char* target;
  bool lessThan;
  bool lessOrEqual;
};

class VersionComparison : public ::testing::TestWithParam<VersionCase> {};

// Both forms of the comparison are checked for each pair, because a pair can be neither less nor
// equal.
TEST_P(VersionComparison, ComparesPartByPartAsNumbers) {
  const VersionCase& c = GetParam();
  EXPECT_EQ(velmorra::IsVersionLessThan(c.current, c.target, false), c.lessThan) << c.current << " < " << c.target;
  EXPECT_EQ(velmorra::IsVersionLessThan(c.current, c.target, true), c.lessOrEqual) << c.current << " <= " << c.target;
}

// The first differing part decides, so 1.9.3 is below 1.10 because 9 is less than 10, whatever the
// number of parts. If the shared parts are equal but the counts differ, as with 1.2 and 1.2.1,
// both answers are false. Text that yields no number also gives false twice, so a false answer
// does not mean that the current version is newer.
INSTANTIATE_TEST_SUITE_P(
    Versions, VersionComparison,
    ::testing::Values(VersionCase{{"TenIsMoreThanTwo"}, "1.2", "1.10", true, true},
                      VersionCase{{"EqualOnlyWithOrEqual"}, "1.2", "1.2", false, true},
                      VersionCase{{"MorePartsAreNotEqual"}, "1.2", "1.2.1", false, false},
                      VersionCase{{"FewerPartsAreNotEqualEither"}, "1.2.1", "1.2", false, false},
                      VersionCase{{"HigherMajor"}, "2.0", "1.9", false, false},
                      VersionCase{{"LowerMinorDecidesFirst"}, "1.9.3", "1.10", true, true},
                      VersionCase{{"LettersAreDropped"}, "1.2b", "1.2", false, true},
                      VersionCase{{"LettersOnlyIsNoNumber"}, "beta", "1.0", false, false},
                      VersionCase{{"EmptyCurrent"}, "", "1.0", false, false},
                      VersionCase{{"EmptyTarget"}, "1.0", "", false, false},
                      VersionCase{{"EmptyPartsAreDropped"}, "1..2", "1.2", false, true},
                      VersionCase{{"BeyondInt32IsNoNumber"}, "2.99999999999", "2.5", false, false},
                      VersionCase{{"LaterPartDecidesAfterEqualOnes"}, "3.1.4", "3.1.5", true, true}),
    testsupport::CaseName());

TEST(VersionComparison, TheAppControllerComparesThePlatformsVersion) {
  testsupport::ScratchFolder folder("app");
  AppDevice device(folder.Path(), "1.4.2");
  ASSERT_TRUE(device.BootInto("Consent"));
  AppController* app = AppController::SharedController();
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(app->BuildVersion(), "1.4.2");
  EXPECT_TRUE(app->IsCurrentBuildVersionLessThan("1.10", false));
  EXPECT_FALSE(app->IsCurrentBuildVersionLessThan("1.4.2", false));
  EXPECT_TRUE(app->IsCurrentBuildVersionLessThan("1.4.2", true));
}

// --- the first scenes -----------------------------------------------------------------------------

TEST(StartUp, TheFirstStartAsksForConsentAndTheNextOneOpensTheMainMenu) {
  // Both devices use this one folder, which is how the answer given on the first start reaches the
  // second. The inner block ends the first device before the second is made.
  testsupport::ScratchFolder folder("app");
  {
    AppDevice first(folder.Path());
    ASSERT_TRUE(first.BootInto("Consent"));
    EXPECT_FALSE(velmorra::ConsentController::IsConsentAsked());
    first.World().Run(30);
    EXPECT_EQ(first.World().ActiveSceneName(), "Consent") << "the question waits for an answer";
    // A refusal is an answer too: it marks the question as asked, so the next start goes to the
    // main menu although consent was not given.
    velmorra::ConsentController::SetConsentGiven(false);
  }
  AppDevice second(folder.Path());
  ASSERT_TRUE(second.BootInto("MainMenu"));
  EXPECT_TRUE(velmorra::ConsentController::IsConsentAsked());
}

// The controller's object must sit in the kept-alive scene, or it would go away with the boot
// scene. The analytics controller exists at this point but stays uninitialised, since a fresh
// folder holds no consent.
TEST(StartUp, TheAppControllerOutlivesTheBootSceneAndBringsUpAnalytics) {
  testsupport::ScratchFolder folder("app");
  AppDevice device(folder.Path());
  ASSERT_TRUE(device.BootInto("Consent"));
  ASSERT_TRUE(AppController::IsSharedControllerCreated());
  EXPECT_EQ(AppController::SharedController()->GetSceneObject().GetScene(), &device.World().KeptAliveScene());
  EXPECT_TRUE(velmorra::AnalyticsController::IsSharedControllerCreated());
  EXPECT_FALSE(velmorra::AnalyticsController::SharedController()->IsInitialized()) << "no consent, no analytics";
}

TEST(StartUp, TheGameNetworkIsInitialisedAndAsksForTheSignInDuringStartUp) {
  testsupport::ScratchFolder folder("app");
  AppDevice device(folder.Path());
  // The capture has to begin before the boot, because the calls to the network are logged during
  // it.
  engine::LogCapture capture;
  ASSERT_TRUE(device.World().Boot());
  std::vector<std::string> network;
  for (const auto& line : capture.Lines()) {
    if (line.text.starts_with("GameNetwork.")) network.push_back(line.text);
  }
  EXPECT_EQ(network, (std::vector<std::string>{"GameNetwork.Initialize()", "GameNetwork.NotifyInitialized()",
                                               "GameNetwork.AuthenticateLocalPlayer()"}));
  // The sign-in has not answered: the controller still waits for it, and only for it.
  velmorra::GameNetwork* service = velmorra::GameNetwork::Instance();
  ASSERT_NE(service, nullptr);
  // The handler for the initialisation is gone once that event has arrived, while the one for the
  // sign-in stays until an answer comes.
  EXPECT_EQ(service->Initialized.HandlerCount(), 0);
  EXPECT_EQ(service->LocalPlayerAuthenticated.HandlerCount(), 1);
}

// --- loading through the table --------------------------------------------------------------------

class SceneTable : public ::testing::Test {
 protected:
  // The listener is added after the boot has finished, so the list holds just the loads that a
  // test asks for. It stores row names, which lets a test check a request without stepping to the
  // new scene.
  SceneTable() {
    EXPECT_TRUE(device.BootInto("Consent"));
    app = AppController::SharedController();
    app->WillLoadScene.AddFunction(this, [this](AppController&, const SceneConfig& row) { asked.push_back(row.Name()); });
  }
  // Declared before the device, which needs the path for its construction and is destroyed ahead
  // of the folder.
  testsupport::ScratchFolder folder{"app"};
  AppDevice device{folder.Path()};
  AppController* app = nullptr;
  std::vector<std::string> asked;
};

TEST_F(SceneTable, ALoadTakesEffectAtTheEndOfTheFrameThatAskedForIt) {
  // The event is raised inside the call, but the active scene stays the same until the next step.
  app->LoadScene(SceneConfig::Scenes::MainMenu);
  EXPECT_EQ(asked, std::vector<std::string>{"MainMenu"});
  EXPECT_EQ(device.World().ActiveSceneName(), "Consent") << "the caller is not torn down inside its call";
  device.World().Step();
  EXPECT_EQ(device.World().ActiveSceneName(), "MainMenu");
}

TEST_F(SceneTable, AnAsynchronousLoadCompletesInALaterFrame) {
  auto operation = app->LoadSceneAsync(SceneConfig::Scenes::Play);
  ASSERT_NE(operation, nullptr);
  EXPECT_FALSE(operation->IsDone());
  // The load may take several frames, so the loop steps until it is done. The limit of five makes
  // a load that never finishes fail instead of hang.
  for (int i = 0; i < 5 && !operation->IsDone(); ++i) device.World().Step();
  EXPECT_TRUE(operation->IsDone());
  EXPECT_EQ(device.World().ActiveSceneName(), "Play");
}

TEST_F(SceneTable, NoneAMissingKindAndANamelessRowLoadNothing) {
  app->LoadScene(SceneConfig::Scenes::None);
  // The number is cast to a kind for which the table has no row, so there is nothing to announce
  // and no operation to return.
  EXPECT_EQ(app->LoadSceneAsync(static_cast<SceneConfig::Scenes>(3)), nullptr);
  EXPECT_TRUE(asked.empty()) << "no row, no event";
  // The tutorial scenes are not built yet: their rows have no name.
  EXPECT_EQ(app->LoadSceneAsync(SceneConfig::Scenes::BasicsTutorial), nullptr);
  // Here a row was found, so the event is raised even though no load follows. A listener therefore
  // cannot take the event as proof that the scene will change.
  EXPECT_EQ(asked, std::vector<std::string>{""});
  device.World().Run(3);
  EXPECT_EQ(device.World().ActiveSceneName(), "Consent");
}

TEST_F(SceneTable, TheFirstRowOfAKindWins) {
  std::vector<SceneConfig> rows = app->SceneConfigs();
  // The new row goes in front of the existing one for the same kind and leads to another scene, so
  // the scene that opens shows which row was used.
  rows.insert(rows.begin(), SceneConfig(SceneConfig::Scenes::MainMenu, "Play"));
  app->SetSceneConfigs(rows);
  app->LoadScene(SceneConfig::Scenes::MainMenu);
  device.World().Step();
  EXPECT_EQ(device.World().ActiveSceneName(), "Play");
}

// Peeking at an empty stack gives the main menu and leaves the stack as it was. A push and a pop
// together ask for one load, and a further pop on the empty stack asks for the main menu instead
// of failing. No step is taken, so the requests are seen through the event alone.
TEST_F(SceneTable, TheSceneStackPeeksAndPopsTheMainMenuWhenEmpty) {
  EXPECT_EQ(app->PeekScene(), SceneConfig::Scenes::MainMenu);
  app->PushScene(SceneConfig::Scenes::Play);
  EXPECT_EQ(app->PeekScene(), SceneConfig::Scenes::Play);
  app->PopScene();
  EXPECT_EQ(asked, std::vector<std::string>{"Play"});
  app->PopScene();
  EXPECT_EQ(asked, (std::vector<std::string>{"Play", "MainMenu"}));
}

}  // namespace
}  // namespace velmorratest

// Whole matches through the application, headless on the real data: the play menu's choice
// is copied into the battle scene, built and fought with the computer opponent on one side and
// scripted input on the other, the reward and the statistics reach the saved account, the
// story advances, and analytics hears of it only with consent.

#include "tests/app/AppWorld.h"
#include "tests/support/ScriptedBlockSelection.h"
#include "tests/support/ScriptedTurretPlayer.h"

#include "app/AppController.h"
#include "app/ConsentController.h"
#include "app/CPUTurretInputCoordinator.h"
#include "app/MatchConfig.h"
#include "app/MatchController.h"
#include "app/PlayerController.h"
#include "app/TurretInputController.h"
#include "battle/build/BuilderCoordinator.h"
#include "battle/build/TurretBuilder.h"
#include "battle/gameplay/GameplayController.h"
#include "battle/model/Turret.h"
#include "progression/Archive.h"
#include "progression/ArchiveController.h"
#include "progression/ItemConfig.h"
#include "progression/PlayerAccount.h"
#include "progression/PlayerAccountController.h"
#include "progression/StoryMissionEntry.h"
#include "progression/StoryMissionsController.h"

#include "engine/core/Resources.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace velmorratest {
namespace {

using namespace velmorra;

/// The play menu and the local player of one device: it chooses a template, loads the battle
/// scene, picks the opponent's line-up for the local turret and plays it by script.
class LocalPlayer {
 public:
  // Needs the shared match controller to exist already, so the tests build the player after
  // booting the device.
  explicit LocalPlayer(AppDevice& device) : device_(device) {
    MatchController* matches = MatchController::SharedController();
    matches->MatchInstanceCreated.AddFunction(this, [this](MatchController&, MatchConfig& copy) { Created(copy); });
  }
  ~LocalPlayer() {
    // The handler captures this, so it has to go before the player does. Asking first whether the
    // controller exists keeps the destructor from using one that is already gone.
    if (MatchController::IsSharedControllerCreated()) MatchController::SharedController()->MatchInstanceCreated.RemoveAll(this);
  }

  /// Plays the template to its end; false when it did not end within the frame limit.
  bool Play(const std::string& path, int frameLimit = 60 * 700) {
    // Reset because one player is used for several matches; a true left from the last one would
    // end the frame loop before it began.
    ended_ = false;
    const auto* chosen = device_.World().GetResources().LoadTemplateComponent<MatchConfig>(path);
    if (chosen == nullptr) return false;
    // The choice has to be in place before the load, because the battle scene makes its copy from
    // it.
    MatchController::SharedController()->SetMatchConfig(chosen);
    if (AppController::SharedController()->LoadSceneAsync(SceneConfig::Scenes::Play) == nullptr) return false;
    // The default limit is 42000 frames, or 700 seconds of game time at 60 frames a second. The
    // loop stops at the first frame after which the end has been heard.
    for (int frame = 0; frame < frameLimit && !ended_; ++frame) device_.World().Step();
    // The account is saved a tenth of a second after its last change.
    for (int frame = 0; frame < 30 && PlayerAccountController::SharedController()->IsSavePending(); ++frame) device_.World().Step();
    return ended_;
  }
  bool Won() const { return won_; }
  // Holds the last reward heard and starts at 0. Play does not reset it, so after a match that
  // announces none it still shows the earlier figure.
  int Reward() const { return reward_; }
  bool BoundBeforeCreated() const { return boundBeforeCreated_; }

 private:
  void Created(MatchConfig& copy) {
    // Read before anything else, while the announcement is still running; once the copy has been
    // bound, the answer would no longer tell the order of the two steps.
    boundBeforeCreated_ = copy.GameplayController() != nullptr;
    // Subscribed on the copy and not on the template, so each new match needs this handler again,
    // and gets it through Created.
    copy.MatchIsEnded.AddFunction(this, [this](MatchConfig&, bool won) {
      ended_ = true;
      won_ = won;
    });
    // A child of the copy's object, so the scripted helpers belong to this match and go with it
    // when the next copy replaces it.
    engine::SceneObject* helpers = device_.World().CreateObject("Local Player", &copy.GetSceneObject());
    Turret* local = copy.GetLocalPlayerTurret();
    ScriptedTurretPlayer::Create(device_.World(), helpers, *local);
    BuilderCoordinator* coordinator = copy.BuilderCoordinator();
    // Relies on the opponent's builder being a TurretBuilder, since the cast's result is used
    // directly for its list of prefabs.
    auto* opponentBuilder = dynamic_cast<TurretBuilder*>(coordinator->GetBuilder(copy.GetOpponentPlayerTurret()));
    // The local builder is handed the opponent's prefabs, so both sides build from the same
    // line-up and the match does not hang on a choice made in a menu.
    ScriptedBlockSelection::Create(device_.World(), helpers, *coordinator->GetBuilder(local), opponentBuilder->InteractiveBlockPrefabs());
    // Takes the first active controller, which means the battle scene's gameplay controller must
    // already be active when the copy is announced.
    std::vector<GameplayController*> controllers = device_.World().FindActiveComponents<GameplayController>();
    controllers.front()->MatchRewardObtained.AddFunction(this, [this](GameplayController&, int reward) { reward_ = reward; });
  }

  // Held by reference, so the device must outlive the player; the tests declare it first.
  AppDevice& device_;
  bool ended_ = false;
  bool won_ = false;
  int reward_ = 0;
  // Starts true so that the test expecting false also fails when Created never ran.
  bool boundBeforeCreated_ = true;
};

// Parses twice: the preferences are JSON, and their PlayerAccount value is a string that holds
// JSON of its own. A missing key or malformed text throws, which fails the calling test.
nlohmann::json SavedAccount(const AppDevice& device) {
  const auto preferences = nlohmann::json::parse(device.SavedPreferences());
  return nlohmann::json::parse(preferences.at("values").at("PlayerAccount").get<std::string>());
}

TEST(MatchFlow, AQuickMatchPaysItsValorCountsItsStatisticAndIsSavedAndReported) {
  // Declared outside the inner block so that it outlives the first device, and the second one
  // starts from the files the first left behind.
  testsupport::ScratchFolder folder("app");
  int reward = 0;
  bool won = false;
  {
    AppDevice device(folder.Path());
    device.World().GetPreferences().SetString(ConsentController::ConsentKey, "True");
    ASSERT_TRUE(device.BootInto("MainMenu"));
    LocalPlayer player(device);
    ASSERT_TRUE(player.Play("Prefabs/Matches/Quick Match"));
    EXPECT_FALSE(player.BoundBeforeCreated()) << "the copy is announced before it is bound";
    // Copied to the outer variables because the player and its device end with this block, while
    // the saved account is checked after it.
    reward = player.Reward();
    won = player.Won();
    EXPECT_GT(reward, 0);
    MatchConfig* copy = MatchController::SharedController()->MatchInstance();
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->Players().size(), 2u) << "the local player and the computer";
    // Compares addresses: the local player must use the shared account itself, not a copy, or the
    // match's gains would never reach what is saved.
    EXPECT_EQ(copy->LocalPlayer()->PlayerAccount(), &PlayerAccountController::SharedController()->Account());
    EXPECT_EQ(copy->OpponentPlayer()->Turret(), copy->GetOpponentPlayerTurret());

    // What analytics was told.
    const std::string category = "Quickmatch";
    // Joined with line breaks so that one search covers all the lines and no match can run across
    // two of them.
    std::string lines;
    for (const auto& line : device.AnalyticsLines()) lines += line + "\n";
    EXPECT_NE(lines.find("\"name\":\"MatchResult:Quickmatch:" + std::string(won ? "Won" : "Lost") + "\""), std::string::npos) << lines;
    EXPECT_NE(lines.find("\"itemType\":\"MatchReward\",\"itemId\":\"Quickmatch\""), std::string::npos) << lines;
  }
  // The next start finds the account as the match left it.
  AppDevice next(folder.Path());
  ASSERT_TRUE(next.BootInto("MainMenu"));
  PlayerAccount& account = PlayerAccountController::SharedController()->Account();
  // The folder began empty, so the whole balance must equal this one match's reward.
  EXPECT_EQ(account.Archive().ValorPoints(), reward);
  EXPECT_EQ(account.CompletedMatches().at(MatchCategory::Quickmatch), 1);
  const auto wonTable = account.WonMatches();
  // A lost match may leave no entry for the category, where at would throw. A missing entry counts
  // as 0, so a loss expects 0 and a win 1.
  const auto wonIt = wonTable.find(MatchCategory::Quickmatch);
  EXPECT_EQ(wonIt != wonTable.end() ? wonIt->second : 0, won ? 1 : 0);
  EXPECT_FALSE(SavedAccount(next).dump().empty());
}

TEST(MatchFlow, AStoryMissionWonIsCompletedUnlocksTheNextAndPaysOnlyTheFirstTime) {
  testsupport::ScratchFolder folder("app");
  AppDevice device(folder.Path(), "1.4.2", 21);
  device.World().GetPreferences().SetString(ConsentController::ConsentKey, "False");
  ASSERT_TRUE(device.BootInto("MainMenu"));
  StoryMissionsController* story = StoryMissionsController::SharedController();
  ASSERT_NE(story, nullptr);
  StoryMissionItem* first = story->GetStoryMissionItem("story_mission_1");
  StoryMissionItem* second = story->GetStoryMissionItem("story_mission_2");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  LocalPlayer player(device);

  // Mission 1 until it is won (the computer may win one).
  bool won = false;
  int valorAfterWin = 0;
  // Stops at the first win, so the valor kept from the last pass is the balance just after the
  // winning match. Lost passes also check that the mission stays uncompleted.
  for (int attempt = 0; attempt < 4 && !won; ++attempt) {
    ASSERT_TRUE(player.Play("Prefabs/Matches/Story Mission 1"));
    MatchConfig* copy = MatchController::SharedController()->MatchInstance();
    EXPECT_EQ(copy->Players().size(), 1u) << "a mission's opponent has no account of its own";
    won = player.Won();
    PlayerAccount& account = PlayerAccountController::SharedController()->Account();
    EXPECT_EQ(account.GetStoryMissionEntry(first)->Completed(), won);
    valorAfterWin = account.Archive().ValorPoints();
  }
  ASSERT_TRUE(won) << "the scripted player never won the first mission";
  PlayerAccount& account = PlayerAccountController::SharedController()->Account();
  EXPECT_TRUE(account.GetStoryMissionEntry(second)->Unlocked());
  // Counts the key, not the matches: it is 1 whether the win took one attempt or four. The number
  // of matches is read with at below.
  EXPECT_EQ(account.CompletedMatches().count(MatchCategory::Story), 1u);

  // A mission already won pays no valor again, but still counts as a match.
  const int storyMatches = account.CompletedMatches().at(MatchCategory::Story);
  // True here means that the match ended, not that it was won. The checks that follow hold either
  // way: the valor stays the same and the match count goes up by one.
  ASSERT_TRUE(player.Play("Prefabs/Matches/Story Mission 1"));
  EXPECT_EQ(PlayerAccountController::SharedController()->Account().Archive().ValorPoints(), valorAfterWin);
  EXPECT_EQ(PlayerAccountController::SharedController()->Account().CompletedMatches().at(MatchCategory::Story), storyMatches + 1);
  EXPECT_TRUE(device.AnalyticsLines().empty()) << "refused consent: nothing reported";
}

TEST(MatchFlow, TheNextBattleReplacesTheLiveCopyAndOnlyItsEndIsHeard) {
  testsupport::ScratchFolder folder("app");
  AppDevice device(folder.Path());
  device.World().GetPreferences().SetString(ConsentController::ConsentKey, "False");
  ASSERT_TRUE(device.BootInto("MainMenu"));
  MatchController* matches = MatchController::SharedController();
  // Set directly, without a LocalPlayer, so nothing plays the local side and the battle is
  // replaced a few frames in, long before it could end.
  matches->SetMatchConfig(device.World().GetResources().LoadTemplateComponent<MatchConfig>("Prefabs/Matches/Story Mission 2"));
  AppController::SharedController()->LoadScene(SceneConfig::Scenes::Play);
  device.World().Run(3);
  // A Ref turns false once its object is destroyed, which the test checks later; a raw pointer
  // would dangle and could not be asked.
  const engine::Ref<MatchConfig> first = matches->MatchInstance();
  ASSERT_TRUE(first);
  EXPECT_NE(first->GameplayController(), nullptr);
  int firstEnds = 0;
  first->MatchIsEnded.AddFunction(&firstEnds, [&firstEnds](MatchConfig&, bool) { ++firstEnds; });
  // The chosen template is not set again, so the second load has to copy the same choice once
  // more.
  AppController::SharedController()->LoadScene(SceneConfig::Scenes::Play);
  device.World().Run(3);
  EXPECT_FALSE(first) << "the first copy was destroyed";
  ASSERT_NE(matches->MatchInstance(), nullptr);
  EXPECT_EQ(matches->MatchInstance()->GetSceneObject().Parent(), &matches->GetSceneObject());
  EXPECT_EQ(matches->MatchInstance()->GetSceneObject().Name(), "Story Mission 2");
  // Being replaced is not an ending: destroying the first copy must not raise its end event, or a
  // match that was never finished would be counted.
  EXPECT_EQ(firstEnds, 0);
  // The copy's input facades were bound and set up: the computer opponent is ready.
  auto* facade = dynamic_cast<TurretInputController*>(matches->MatchInstance()->InputControllers()[1].Get());
  ASSERT_NE(facade, nullptr);
  EXPECT_EQ(facade->GameplayController(), matches->MatchInstance()->GameplayController());
  auto computers = facade->GetCoordinators<TurretInputController>();
  // Asserted before the indexing below, which needs one element. The link is then checked from the
  // computer's side back to its facade.
  ASSERT_EQ(computers.Count(), 1);
  EXPECT_EQ(computers[0]->InputController(), facade);
}

}  // namespace
}  // namespace velmorratest

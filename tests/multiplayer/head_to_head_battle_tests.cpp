// A battle turn of a head-to-head match from the real data: the battle template rebuilds both
// stored turrets, the battle is fought, and its end records one result per side, once, before
// the turn ends.

#include "tests/multiplayer/MatchTestSupport.h"
#include "tests/support/BattleFromData.h"

#include "app/MatchController.h"
#include "battle/gameplay/GameplayController.h"
#include "battle/build/BuilderCoordinator.h"
#include "battle/build/TurretBuilder.h"
#include "battle/model/Turret.h"
#include "progression/ArchiveController.h"
#include "progression/ItemConfig.h"
#include "multiplayer/configs/HeadToHeadMatchConfig.h"

namespace mptest {
namespace {

using velmorra::HeadToHeadBattleMatchConfig;

TEST(HeadToHeadBattleTest, ABattleTurnRebuildsBothTurretsAndRecordsOneResultEach) {
  velmorratest::BattleSetup setup;
  setup.matchTemplate = "Prefabs/Matches/Head To Head Battle";
  setup.record = false;
  velmorratest::BattleFromData battle(setup);
  engine::World& world = battle.World();
  engine::WorldScope scope(world);
  ASSERT_TRUE(battle.Start());

  auto* network = world.CreateObject("Test Network")->AddComponent<TestPlayerNetwork>();
  network->localPlayer = std::make_shared<TestPlayer>("pA", "Ann");
  auto match = std::make_shared<TestMatch>(network);
  match->AddSeat("sA", "pA", network, "Ann");
  match->AddSeat("sB", "pB", network, "Ben");
  // Empty bytes stand for a match without stored data. This comes first because the turrets and
  // the phase set next belong to the match data.
  match->SetData({});
  // The turrets differ in length (5 and 6) and order, so swapped builders would show. Repeated
  // blocks check that duplicates are kept.
  const GameNetworkMatchTurret local{{"barracks", "archery_range", "farm", "barracks", "archery_range"}};
  const GameNetworkMatchTurret remote{{"farm", "barracks", "farm", "archery_range", "barracks", "farm"}};
  match->SetTurret(match->Participants()[0].get(), local);
  match->SetTurret(match->Participants()[1].get(), remote);
  // Sets the phase directly instead of playing the two build turns first.
  match->MatchData()->SetCurrentPhase(MatchPhase::Battle);

  // The multiplayer view stores the match in the template.
  auto* chosen = const_cast<HeadToHeadBattleMatchConfig*>(
      world.GetResources().LoadTemplateComponent<HeadToHeadBattleMatchConfig>(setup.matchTemplate));
  ASSERT_NE(chosen, nullptr);
  // The match is stored on the loaded template before Run, so the live copy made for the battle
  // can receive it. The loader hands out a const component, hence the cast above.
  chosen->SetGameNetworkMatch(match);

  const velmorratest::BattleResult result = battle.Run();
  ASSERT_TRUE(result.ended) << "frames " << result.frames << " seconds " << result.battleSeconds << " gameplay " << (battle.Gameplay() != nullptr) << " copy " << (battle.Match() != nullptr) << " calls " << match->calls.size();
  // The cast also proves that the running match is the battle variant.
  auto* copy = dynamic_cast<HeadToHeadBattleMatchConfig*>(battle.Match());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GameNetworkMatch(), match) << "the live copy took the match over";
  // Nothing may be reported before the match is made current.
  EXPECT_EQ(match->calls.front(), "SetCurrent");

  // Both builders were given exactly the stored blocks, lowest floor first.
  const auto builders = copy->BuilderCoordinator()->OrderedBuilders();
  ASSERT_EQ(builders.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    std::vector<std::string> given;
    // Builders hold prefabs while the match stores identifiers, so each prefab is traced back to
    // its catalogue item before comparing. The comparison covers order and count as well.
    for (const auto& block : dynamic_cast<velmorra::TurretBuilder*>(builders[i].Get())->AutoBlockPrefabs()) {
      given.push_back(velmorra::ArchiveController::SharedController()->GetBlockItem(block.Get())->Identifier());
    }
    // Builder 0 must hold the local turret and builder 1 the remote one, the same order as the
    // seats.
    EXPECT_EQ(given, (i == 0 ? local : remote).SelectedBlocks) << "builder " << i;
  }

  // The local list is read again through its pointer after the quit below, so a second result
  // would show up there.
  const auto* localResults = match->GetParticipantBattleResults(match->Participants()[0].get());
  const auto* remoteResults = match->GetParticipantBattleResults(match->Participants()[1].get());
  ASSERT_EQ(localResults->size(), 1u);
  ASSERT_EQ(remoteResults->size(), 1u);
  EXPECT_TRUE((*localResults)[0].IsLocalBattle);
  EXPECT_FALSE((*remoteResults)[0].IsLocalBattle);
  // Which side wins is left open; the test requires just that the outcomes differ.
  EXPECT_NE((*localResults)[0].BattleOutcome, (*remoteResults)[0].BattleOutcome) << "one side won";
  // The turn passes to the opponent's seat, and being last in the list shows that nothing was sent
  // after it.
  EXPECT_EQ(match->calls.back(), "EndTurn(sB)");

  // Leaving after the end records nothing more.
  velmorra::MatchController::SharedController()->HandleQuit();
  EXPECT_EQ(localResults->size(), 1u);
  // The check on the last call would also pass if the turn had ended twice, so the calls are
  // counted too.
  EXPECT_EQ(std::count(match->calls.begin(), match->calls.end(), "EndTurn(sB)"), 1);
}

}  // namespace
}  // namespace mptest

namespace mptest {
namespace {

using velmorra::HeadToHeadBuildMatchConfig;

TEST(HeadToHeadBuildTest, ABuildTurnStoresTheTurretAsItGrowsAndEndsTheTurnOnceBuilt) {
  velmorratest::BattleSetup setup;
  setup.matchTemplate = "Prefabs/Matches/Head To Head Build";
  setup.record = false;
  // Five picks, with Barracks and Farm repeated. The finished turret has six blocks because a base
  // block comes below them.
  setup.playerPicks = {"Prefabs/Blocks/Barracks", "Prefabs/Blocks/Farm", "Prefabs/Blocks/Archery Range",
                       "Prefabs/Blocks/Barracks", "Prefabs/Blocks/Farm"};
  velmorratest::BattleFromData battle(setup);
  engine::World& world = battle.World();
  engine::WorldScope scope(world);
  ASSERT_TRUE(battle.Start());

  auto* network = world.CreateObject("Test Network")->AddComponent<TestPlayerNetwork>();
  network->localPlayer = std::make_shared<TestPlayer>("pA", "Ann");
  auto match = std::make_shared<TestMatch>(network);
  // The lone seat leaves no opponent to hand the turn to, which is why the test waits for
  // "EndTurn()" with nothing between the brackets.
  match->AddSeat("sA", "pA", network, "Ann");
  match->SetData({});
  auto* chosen = const_cast<HeadToHeadBuildMatchConfig*>(
      world.GetResources().LoadTemplateComponent<HeadToHeadBuildMatchConfig>(setup.matchTemplate));
  ASSERT_NE(chosen, nullptr);
  chosen->SetGameNetworkMatch(match);

  // Every size the stored turret had while the player built, until the turn ended.
  std::vector<std::size_t> sizes;
  // The frame limit turns a turn that never ends into a failed assertion below instead of an
  // endless loop.
  for (int frame = 0; frame < 20000 && std::find(match->calls.begin(), match->calls.end(), "EndTurn()") == match->calls.end();
       ++frame) {
    battle.Step();
    // Fetched anew each frame, as there may be no stored turret yet and a later store may replace
    // it.
    const GameNetworkMatchTurret* turret = match->GetTurret(match->Participants()[0].get());
    // Records changes of size, not frames: 1, 1, 2, 2, 3 becomes 1, 2, 3. Looking after the step
    // means the frame that ends the turn is sampled too, so the last size is the final one.
    if (turret && (sizes.empty() || sizes.back() != turret->SelectedBlocks.size())) sizes.push_back(turret->SelectedBlocks.size());
  }
  ASSERT_EQ(std::count(match->calls.begin(), match->calls.end(), "EndTurn()"), 1)
      << "the turn goes to auto-matching; sizes " << sizes.size() << " last " << (sizes.empty() ? 0 : sizes.back()) << " calls " << match->calls.size() << " gameplay " << (battle.Gameplay() != nullptr);
  // At least two sizes are needed to show growth; a turret stored once at the end would leave a
  // single one.
  ASSERT_GE(sizes.size(), 2u) << "the turret was stored before the building was done";
  EXPECT_EQ(sizes.back(), 6u);
  // The stored names are catalogue identifiers, not the prefab paths of the picks, in the order
  // they were placed above "base_block".
  EXPECT_EQ(match->GetTurret(match->Participants()[0].get())->SelectedBlocks,
            (std::vector<std::string>{"base_block", "barracks", "farm", "archery_range", "barracks", "farm"}));
  EXPECT_EQ(match->CurrentPhase(), MatchPhase::Build) << "one entry: still building";
  auto* gameplay = battle.Gameplay();
  ASSERT_NE(gameplay, nullptr);
  // After the turn has ended the gameplay controller is still there, but with gameplay disabled.
  EXPECT_TRUE(gameplay->GameplayDisabled());
}

}  // namespace
}  // namespace mptest

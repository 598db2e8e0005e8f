// The turret input facade: the only way intentions reach a turret. It refuses requests for
// other turrets and for actors outside them, plays the action's sound also when the model then
// does nothing, and switches the HUD strip of its own turret only.

#include "tests/support/BattleFromData.h"

#include "app/BattlefieldUI.h"
#include "app/MatchConfig.h"
#include "app/TurretInputController.h"
#include "battle/abilities/Ability.h"
#include "battle/gameplay/GameplayController.h"
#include "battle/gameplay/MatchDurationTimer.h"
#include "battle/model/Block.h"
#include "battle/model/NeutralZone.h"
#include "battle/model/Turret.h"
#include "battle/modifiers/Modifier.h"
#include "app/PlayerController.h"
#include "progression/Archive.h"
#include "progression/ArchiveController.h"
#include "progression/ItemConfig.h"
#include "progression/PlayerAccount.h"
#include "progression/SigilSession.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace velmorratest {
namespace {

using namespace velmorra;

// Sends requests through the two turret facades of a running quick match and judges them by the
// sounds recorded and by the state of the turrets. The fixture steps the match until its clock
// runs, takes the local facade from position 0 and the opponent's from position 1, and then
// empties the sound recording. From there on the recording only grows, so a test checks that
// refused requests were silent before it makes one that sounds. The last test bypasses the facades
// and applies a player's account to the local turret directly.
class TurretInput : public ::testing::Test {
 protected:
  TurretInput() {
    EXPECT_TRUE(battle.Start());
    // The turrets are filled while the battle starts, so the tests wait until the clock has moved.
    // A Step that returns false ends the wait.
    while (battle.Gameplay() == nullptr || battle.Gameplay()->MatchDurationTimer()->TimeElapsed() <= 0) {
      if (!battle.Step()) break;
    }
    match = battle.Match();
    // The casts give null if a controller is of another type, which the first test checks before
    // it uses them.
    local = dynamic_cast<TurretInputController*>(match->InputControllers()[0].Get());
    opponent = dynamic_cast<TurretInputController*>(match->InputControllers()[1].Get());
    // Drops what was played during the start, so that an empty list later means that no request
    // has sounded.
    engine::AudioSystem::Of(battle.World()).ClearRecording();
  }
  // Keeps one-shot sounds and leaves out other audio events, such as those a running battle may
  // add. Reading does not clear the recording, so each call returns everything since the fixture
  // was built.
  std::vector<std::string> OneShots() {
    std::vector<std::string> clips;
    for (const auto& event : engine::AudioSystem::Of(battle.World()).Recording()) {
      if (event.kind == engine::AudioEvent::Kind::PlayOneShot) clips.push_back(event.clip.Name());
    }
    return clips;
  }
  static BattleSetup Seeded() {
    BattleSetup setup;
    setup.record = false;
    setup.seed = 2;
    return setup;
  }

  BattleFromData battle{Seeded()};
  MatchConfig* match = nullptr;
  TurretInputController* local = nullptr;
  TurretInputController* opponent = nullptr;
};

TEST_F(TurretInput, EachFacadeServesItsOwnTurret) {
  ASSERT_NE(local, nullptr);
  ASSERT_NE(opponent, nullptr);
  EXPECT_EQ(local->Turret(), match->GetLocalPlayerTurret());
  EXPECT_EQ(opponent->Turret(), match->GetOpponentPlayerTurret());
  EXPECT_EQ(local->GameplayController(), battle.Gameplay());
}

TEST_F(TurretInput, ALevelUpForAnotherTurretIsRefusedSilentlyAndOneThatCannotBePaidStillSounds) {
  Block* theirs = opponent->Turret()->SortedBlocks().back();
  Block* mine = local->Turret()->SortedBlocks().back();
  const int theirLevel = theirs->Level();
  // The other turret's block and the null are both refused before the sound, so silence here
  // separates a refusal from a request that was passed on.
  local->LevelUpBlock(theirs);
  local->LevelUpBlock(nullptr);
  EXPECT_TRUE(OneShots().empty());
  EXPECT_EQ(theirs->Level(), theirLevel);
  // With no gold the model turns the level-up down, but the facade has already accepted the
  // request: the chime plays and the level stays.
  local->Turret()->SetGold(0);
  const int myLevel = mine->Level();
  local->LevelUpBlock(mine);
  EXPECT_EQ(OneShots(), std::vector<std::string>{"Level Up Chime"});
  EXPECT_EQ(mine->Level(), myLevel) << "no gold, no level";
}

TEST_F(TurretInput, APowerUpRequestSoundsWithoutAStoredPowerUpAndChangesNothing) {
  // The test needs a turret without a stored power-up, otherwise the request below would use it
  // and change the state.
  ASSERT_EQ(local->Turret()->PowerUpContext(), nullptr);
  local->UsePowerUp(opponent->Turret());
  EXPECT_TRUE(OneShots().empty()) << "another turret's power-up";
  local->UsePowerUp(local->Turret());
  EXPECT_EQ(OneShots(), std::vector<std::string>{"Power Up Surge"});
  EXPECT_EQ(local->Turret()->PowerUpContext(), nullptr);
}

TEST_F(TurretInput, AnAbilityOfAnotherTurretOrOfTheNeutralZoneIsRefusedAndOwnActorsGetItsSound) {
  // Loaded templates are handed out as const, while the facade takes a plain pointer. The cast
  // bridges the two; the test itself does not write to the ability.
  auto* boulder = const_cast<Ability*>(battle.World().GetResources().LoadTemplateComponent<Ability>("Prefabs/Abilities/Hurl Boulder"));
  ASSERT_NE(boulder, nullptr);
  Block* theirs = opponent->Turret()->SortedBlocks().back();
  local->UseAbility(theirs, boulder);
  NeutralZone* zone = match->NeutralZones().front().Get();
  auto neutral = zone->GetNeutralActors();
  // The zone may have no actor list or an empty one, and the first entry is used below.
  ASSERT_TRUE(neutral && !neutral->empty());
  // A neutral actor belongs to neither turret, so both facades have to refuse it.
  local->UseAbility(neutral->front().Get(), boulder);
  opponent->UseAbility(neutral->front().Get(), boulder);
  EXPECT_TRUE(OneShots().empty());
  // The sound plays whatever the model then makes of the request.
  opponent->UseAbility(theirs, boulder);
  // One entry in the whole recording shows that the accepted request sounded once and that the
  // three before it did not.
  EXPECT_EQ(OneShots(), std::vector<std::string>{"Boulder Launch"});
}

// Builds a small HUD by hand, with one ability container and one resource strip for each turret,
// and switches it through the local facade. Success is read from the containers' active state and
// from the sound.
TEST_F(TurretInput, TheHudStripOfItsOwnTurretSwitchesBetweenAbilitiesAndLevelUps) {
  engine::World& world = battle.World();
  engine::SceneObject* hud = world.CreateObject("HUD");
  auto* root = hud->AddComponent<BattlefieldUIRoot>();
  auto* controller = hud->AddComponent<BattlefieldUIController>();
  controller->SetRoot(root);
  std::vector<engine::Ref<engine::SceneObject>> containers(2);
  std::vector<engine::Ref<TurretResourcesUIController>> strips(2);
  for (Turret* turret : {local->Turret(), opponent->Turret()}) {
    // Containers and strips are found by the turret's index, so both lists must use the same
    // order. The check keeps a larger index from writing past the two entries.
    const auto index = static_cast<std::size_t>(turret->Index());
    ASSERT_LT(index, 2u);
    containers[index] = world.CreateObject("Abilities " + turret->Name(), hud);
    engine::SceneObject* stripObject = world.CreateObject("Resources " + turret->Name(), hud);
    strips[index] = stripObject->AddComponent<TurretResourcesUIController>();
    strips[index]->SetTurret(turret);
  }
  root->SetTurretAbilityContainers(containers);
  root->SetTurretResourcesControllers(strips);
  TurretResourcesUIController* mine = strips[static_cast<std::size_t>(local->Turret()->Index())].Get();
  TurretResourcesUIController* theirs = strips[static_cast<std::size_t>(opponent->Turret()->Index())].Get();
  local->SwitchResources(controller, theirs);
  EXPECT_TRUE(OneShots().empty());
  // The refused switch must leave the other turret's abilities showing, as well as being silent.
  EXPECT_TRUE(containers[static_cast<std::size_t>(opponent->Turret()->Index())]->ActiveSelf());
  local->SwitchResources(controller, mine);
  EXPECT_EQ(OneShots(), std::vector<std::string>{"Coin Flip"});
  EXPECT_FALSE(containers[static_cast<std::size_t>(local->Turret()->Index())]->ActiveSelf()) << "the abilities hide";
  // The same call switches both ways: the first hides the abilities and this one shows them again.
  local->SwitchResources(controller, mine);
  EXPECT_TRUE(containers[static_cast<std::size_t>(local->Turret()->Index())]->ActiveSelf()) << "and come back";
}

}  // namespace
}  // namespace velmorratest

namespace velmorratest {
namespace {

using namespace velmorra;

/// The block of `kind` on the turret, or null.
Block* BlockOfKind(Turret& turret, const std::string& kind) {
  // Empty entries are skipped, and the first block whose name matches exactly is returned, so with
  // several of one kind the others are not reached.
  for (Block* block : turret.SortedBlocks()) {
    if (block != nullptr && block->Name() == kind) return block;
  }
  return nullptr;
}

TEST_F(TurretInput, APlayersSigilsReachTheTurretAndMasteriesTheirBlocksKinds) {
  ArchiveController* archives = ArchiveController::SharedController();
  auto account = std::make_shared<PlayerAccount>();
  Archive& archive = account->Archive();
  Sigil* ember = archives->GetSigilItem("sigil_ember")->Sigil();
  // Using the middle slot shows that an empty slot before the sigil does not stop the ones after
  // it from being read.
  archive.GetSigilSession().AddInscribedSigil(ember, 1);  // slots 0 and 2 stay empty
  BlockArchiveEntry* barracks = archive.GetBlockEntry(archives->GetBlockItem("barracks"));
  BlockArchiveEntry* catapult = archive.GetBlockEntry(archives->GetBlockItem("catapult"));
  for (BlockArchiveEntry* entry : {barracks, catapult}) {
    // The entry is unlocked and raised to level 5 before the masteries are added. The size checks
    // below confirm that they were accepted, so a failure further down points to the turret
    // set-up.
    entry->SetUnlocked(true);
    entry->SetMasteryLevel(5);
  }
  barracks->AddMastery(archives->GetMasteryItem("mastery_might_sharpened_blades"));
  catapult->AddMastery(archives->GetMasteryItem("mastery_bulwark_stone_walls"));
  ASSERT_EQ(barracks->Masteries().size(), 1u);
  ASSERT_EQ(catapult->Masteries().size(), 1u);

  Turret* turret = local->Turret();
  Block* barracksBlock = BlockOfKind(*turret, "Barracks");
  Block* catapultBlock = BlockOfKind(*turret, "Catapult");
  Block* farmBlock = BlockOfKind(*turret, "Farm");
  ASSERT_TRUE(barracksBlock && catapultBlock && farmBlock);
  // The turret comes from a match already under way and may carry modifiers, so the counts are
  // taken now and the checks look at the increase.
  const std::size_t turretModifiers = turret->LocalModifiers().size();
  const std::size_t barracksContexts = barracksBlock->ModifierContexts().size();
  const std::size_t catapultContexts = catapultBlock->ModifierContexts().size();
  const std::size_t farmModifiers = farmBlock->LocalModifiers().size();

  PlayerController player(account, turret);
  player.SetupTurret();
  // Compares addresses, so the list must hold the very modifier of the archive's item and not one
  // that merely looks like it.
  auto holds = [](const std::vector<engine::Ref<Modifier>>& list, const Modifier* modifier) {
    return std::any_of(list.begin(), list.end(), [modifier](const engine::Ref<Modifier>& m) { return m.Get() == modifier; });
  };
  EXPECT_EQ(turret->LocalModifiers().size(), turretModifiers + 1) << "one sigil, the empty slots skipped";
  EXPECT_TRUE(holds(turret->LocalModifiers(), ember->Modifier()));
  const Modifier* blades = archives->GetMasteryItem("mastery_might_sharpened_blades")->Mastery()->Modifiers().front().Get();
  const Modifier* walls = archives->GetMasteryItem("mastery_bulwark_stone_walls")->Mastery()->Modifiers().front().Get();
  EXPECT_TRUE(holds(barracksBlock->LocalModifiers(), blades)) << "for its units";
  // The sigil runs on every block of the turret; a mastery for the units does not run on its block.
  EXPECT_EQ(barracksBlock->ModifierContexts().size(), barracksContexts + 1);
  EXPECT_TRUE(holds(catapultBlock->LocalModifiers(), walls));
  // One of the two comes from the sigil, which runs on all blocks, and the other from the
  // catapult's own mastery. The barracks gain one, as their mastery is kept in the local list for
  // the units.
  EXPECT_EQ(catapultBlock->ModifierContexts().size(), catapultContexts + 2) << "a mastery that affects the block runs on it";
  EXPECT_EQ(farmBlock->LocalModifiers().size(), farmModifiers) << "no entry, no mastery";
}

}  // namespace
}  // namespace velmorratest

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

#include "engine/audio/AudioSystem.h"
#include "engine/core/Resources.h"

#include <gtest/gtest.h>

namespace velmorratest {
namespace {

using namespace velmorra;

class TurretInput : public ::testing::Test {
 protected:
  TurretInput() {
    EXPECT_TRUE(battle.Start());
    while (battle.Gameplay() == nullptr || battle.Gameplay()->MatchDurationTimer()->TimeElapsed() <= 0) {
      if (!battle.Step()) break;
    }
    match = battle.Match();
    local = dynamic_cast<TurretInputController*>(match->InputControllers()[0].Get());
    opponent = dynamic_cast<TurretInputController*>(match->InputControllers()[1].Get());
    engine::AudioSystem::Of(battle.World()).ClearRecording();
  }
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
  local->LevelUpBlock(theirs);
  local->LevelUpBlock(nullptr);
  EXPECT_TRUE(OneShots().empty());
  EXPECT_EQ(theirs->Level(), theirLevel);
  local->Turret()->SetGold(0);
  const int myLevel = mine->Level();
  local->LevelUpBlock(mine);
  EXPECT_EQ(OneShots(), std::vector<std::string>{"Level Up Chime"});
  EXPECT_EQ(mine->Level(), myLevel) << "no gold, no level";
}

TEST_F(TurretInput, APowerUpRequestSoundsWithoutAStoredPowerUpAndChangesNothing) {
  ASSERT_EQ(local->Turret()->PowerUpContext(), nullptr);
  local->UsePowerUp(opponent->Turret());
  EXPECT_TRUE(OneShots().empty()) << "another turret's power-up";
  local->UsePowerUp(local->Turret());
  EXPECT_EQ(OneShots(), std::vector<std::string>{"Power Up Surge"});
  EXPECT_EQ(local->Turret()->PowerUpContext(), nullptr);
}

TEST_F(TurretInput, AnAbilityOfAnotherTurretOrOfTheNeutralZoneIsRefusedAndOwnActorsGetItsSound) {
  auto* boulder = const_cast<Ability*>(battle.World().GetResources().LoadTemplateComponent<Ability>("Prefabs/Abilities/Hurl Boulder"));
  ASSERT_NE(boulder, nullptr);
  Block* theirs = opponent->Turret()->SortedBlocks().back();
  local->UseAbility(theirs, boulder);
  NeutralZone* zone = match->NeutralZones().front().Get();
  auto neutral = zone->GetNeutralActors();
  ASSERT_TRUE(neutral && !neutral->empty());
  local->UseAbility(neutral->front().Get(), boulder);
  opponent->UseAbility(neutral->front().Get(), boulder);
  EXPECT_TRUE(OneShots().empty());
  // The sound plays whatever the model then makes of the request.
  opponent->UseAbility(theirs, boulder);
  EXPECT_EQ(OneShots(), std::vector<std::string>{"Boulder Launch"});
}

TEST_F(TurretInput, TheHudStripOfItsOwnTurretSwitchesBetweenAbilitiesAndLevelUps) {
  engine::World& world = battle.World();
  engine::SceneObject* hud = world.CreateObject("HUD");
  auto* root = hud->AddComponent<BattlefieldUIRoot>();
  auto* controller = hud->AddComponent<BattlefieldUIController>();
  controller->SetRoot(root);
  std::vector<engine::Ref<engine::SceneObject>> containers(2);
  std::vector<engine::Ref<TurretResourcesUIController>> strips(2);
  for (Turret* turret : {local->Turret(), opponent->Turret()}) {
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
  EXPECT_TRUE(containers[static_cast<std::size_t>(opponent->Turret()->Index())]->ActiveSelf());
  local->SwitchResources(controller, mine);
  EXPECT_EQ(OneShots(), std::vector<std::string>{"Coin Flip"});
  EXPECT_FALSE(containers[static_cast<std::size_t>(local->Turret()->Index())]->ActiveSelf()) << "the abilities hide";
  local->SwitchResources(controller, mine);
  EXPECT_TRUE(containers[static_cast<std::size_t>(local->Turret()->Index())]->ActiveSelf()) << "and come back";
}

}  // namespace
}  // namespace velmorratest

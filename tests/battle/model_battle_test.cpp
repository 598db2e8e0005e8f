// Blocks, turrets and teams in a battle: automatic targets, positions closing up, the chain
// of a turret's defeat with kill credit, and the team's beginning and end.

#include "tests/battle/model_fixtures.h"

namespace velmorratest {
namespace {

using namespace velmorra;

/// Team Left: turret L with blocks L0 (base), L1, L2. Team Right: turret R with R0 (base), R1.
class BattleTest : public ModelTest {
 protected:
  // Members are initialised in the order they are declared, so the blocks come before the turrets
  // that list them and the turrets before their teams. The place in a turret's list becomes the
  // floor: L2 starts at floor 2, R1 at floor 1.
  Block* l0 = MakeBlock("L0", 100, true);
  Block* l1 = MakeBlock("L1", 100);
  Block* l2 = MakeBlock("L2", 100);
  Block* r0 = MakeBlock("R0", 100, true);
  Block* r1 = MakeBlock("R1", 100);
  Turret* left = MakeTurret("Turret L", {l0, l1, l2});
  Turret* right = MakeTurret("Turret R", {r0, r1});
  Team* leftTeam = MakeTeam("Team L", {left});
  Team* rightTeam = MakeTeam("Team R", {right});

  void Begin() { controller->BeginBattle(); }
  /// A unit that joins a block (as the creation effect makes it join).
  Unit* Join(Block* block, const std::string& name, float toughness = 20) {
    Unit* unit = MakeUnit(name, toughness);
    block->AddActor(unit);
    return unit;
  }
  // Defeats an actor without an attacker: 10000 exceeds the toughness of 100 or less that blocks
  // and units have here, and both pointer arguments are null.
  static void Destroy(CombatActor* actor) {
    FloatLinearAttribute damage(10000);
    actor->TakeDamage(nullptr, damage, nullptr);
  }
};

TEST_F(BattleTest, AUnitAimsAtTheBlockAtTheSamePositionOfTheEnemyTurret) {
  Begin();
  Unit* atFloor0 = Join(l0, "U0");
  Unit* atFloor1 = Join(l1, "U1");
  Unit* atFloor2 = Join(l2, "U2");
  // The target's floor is the unit's own floor, limited to the enemy's highest: 0 gives R0, 1
  // gives R1, and 2 becomes 1 because Turret R ends at floor 1.
  EXPECT_EQ(atFloor0->AutoTarget(), r0);
  EXPECT_EQ(atFloor1->AutoTarget(), r1);
  EXPECT_EQ(atFloor2->AutoTarget(), r1) << "clamped to the enemy's top block";
  EXPECT_EQ(l1->AutoTarget(), r1) << "a block aims the same way";

  // Units stand in front of their block: the one that joined last is hit first.
  Unit* first = Join(r1, "R1 First");
  Unit* last = Join(r1, "R1 Last");
  EXPECT_EQ(atFloor1->AutoTarget(), last);
  Destroy(last);
  EXPECT_EQ(atFloor1->AutoTarget(), first);
  // The first argument is the turret's position in the team, the second the floor. A position
  // without a turret gives null instead of failing.
  EXPECT_EQ(rightTeam->GetFrontLineActor(0, 1), first);
  EXPECT_EQ(rightTeam->GetFrontLineActor(1, 0), nullptr) << "no turret at position 1";
}

TEST_F(BattleTest, PositionsCloseUpWhenABlockIsDestroyed) {
  Begin();
  Unit* atFloor2 = Join(l2, "U2");
  // Without R2 the shift could not be seen: U2 on floor 2 would already be clamped to R1, the same
  // target it has after dropping to floor 1.
  Block* r2 = MakeBlock("R2", 100);
  // Built before the battle in real play; a third enemy floor shows the shift.
  right->SetBlock(2, r2);
  EXPECT_EQ(l2->FloorIndex(), 2);
  EXPECT_EQ(atFloor2->FloorIndex(), 2);
  // Closing the gap moves L2 from floor 2 to 1, and U2 reports its block's new floor. The
  // destroyed block itself drops out of the numbering with -1.
  Destroy(l1);
  EXPECT_EQ(l2->FloorIndex(), 1);
  EXPECT_EQ(atFloor2->FloorIndex(), 1);
  EXPECT_EQ(l1->FloorIndex(), -1);
  EXPECT_EQ(atFloor2->AutoTarget(), r1) << "the floor-2 unit now fights position 1";
  // The destroyed block keeps its zone and units, which find no target any more.
  Unit* stranded = Join(l1, "Stranded");
  EXPECT_EQ(stranded->AutoTarget(), nullptr);
  EXPECT_EQ(left->Blocks().size(), 3u);
  // Three blocks plus U2 and Stranded make 5. L1 still counts, so this list alone does not tell
  // who is fighting.
  EXPECT_EQ(left->GetCombatActors().size(), 5u) << "destroyed blocks and their units stay listed";

  // Against a single block left, every attacker aims at it.
  Destroy(r1);
  Destroy(r2);
  // L2 now stands on floor 1 and L0 on floor 0, but with R0 alone both are limited to floor 0.
  EXPECT_EQ(atFloor2->AutoTarget(), r0);
  EXPECT_EQ(l0->AutoTarget(), r0);
}

TEST_F(BattleTest, TheLastNonBaseBlockFallingBeatsTurretAndTeamInOrder) {
  right->SetBlock(1, nullptr);  // R keeps only its base block and one non-base block below
  right->SetBlock(1, r1);
  // Every recorder is added before the relays subscribe (when the battle begins and the unit
  // joins), so the log shows each event when it is raised, outermost first.
  Unit* attacker = MakeUnit("Attacker", 50);
  RecordCombatEvents(attacker);
  RecordCombatEvents(r1);
  l1->ActorDefeatedTarget.AddFunction(this, [this](ICombatZone&, CombatActor& a, CombatActor& t) { log.Add("L1.ActorDefeatedTarget(" + a.Name() + "," + t.Name() + ")"); });
  left->ActorDefeatedTarget.AddFunction(this, [this](ICombatZone&, CombatActor& a, CombatActor& t) { log.Add("TurretL.ActorDefeatedTarget(" + a.Name() + "," + t.Name() + ")"); });
  leftTeam->TurretActorDefeatedTarget.AddFunction(this, [this](Team&, Turret& turret, CombatActor& a, CombatActor& t) {
    log.Add("TeamL.TurretActorDefeatedTarget(" + turret.Name() + "," + a.Name() + "," + t.Name() + ")");
  });
  r1->Dismissed.AddFunction(this, [this](Actor& a) { log.Add(a.Name() + ".Dismissed"); });
  right->TurretIsOutOfCombat.AddFunction(this, [this](Turret&) { log.Add("TurretR.TurretIsOutOfCombat"); });
  // R0 takes no hit in this test. Its handler and the one on Team L show, by their absence from
  // the expected log, that beating Turret R changes no toughness of its base block and leaves the
  // winning team in combat.
  r0->DidSetCurrentToughness.AddFunction(this, [this](CombatActor&) { log.Add("R0.Toughness"); });
  rightTeam->TeamIsOutOfCombat.AddFunction(this, [this](Team&) { log.Add("TeamR.TeamIsOutOfCombat"); });
  leftTeam->TeamIsOutOfCombat.AddFunction(this, [this](Team&) { log.Add("TeamL.TeamIsOutOfCombat"); });
  Begin();
  l1->AddActor(attacker);
  log.Take();

  // The damage equals R1's toughness of 100, so one hit brings it to exactly 0 and defeats it.
  FloatLinearAttribute damage(100);
  attacker->DealDamage(r1, damage, nullptr);
  // Everything runs nested inside one DealDamage call, which is why the attacker's DidDealDamage
  // comes last. Kill credit travels outward from unit to block, turret and team before R1 is
  // dismissed, and only then do the losing turret and team leave combat. A handler of the credit
  // events therefore still finds R1 undismissed.
  EXPECT_EQ(log.Take(),
            "Attacker.WillDealDamage(R1) R1.WillTakeDamage R1.WillSetToughness R1.DidSetToughness(0) R1.DidTakeDamage "
            "R1.PutOutOfCombat(Attacker) Attacker.DidDefeatTarget(R1) L1.ActorDefeatedTarget(Attacker,R1) "
            "TurretL.ActorDefeatedTarget(Attacker,R1) TeamL.TurretActorDefeatedTarget(Turret L,Attacker,R1) "
            "R1.Dismissed TurretR.TurretIsOutOfCombat TeamR.TeamIsOutOfCombat Attacker.DidDealDamage(R1)");
  EXPECT_TRUE(right->HasOnlyBaseBlocks());
  EXPECT_TRUE(rightTeam->ActiveTurrets().empty());
  EXPECT_TRUE(rightTeam->TeamHasNoTurretsLeft());
  EXPECT_EQ(r0->Zone(), nullptr) << "the beaten turret's blocks were ended";
  EXPECT_EQ(right->Blocks().size(), 2u);
}

TEST_F(BattleTest, ABlocksOwnKillIsNotRelayed) {
  Begin();
  Unit* victim = Join(r1, "Victim");
  RecordCombatEvents(l1);
  l1->ActorDefeatedTarget.AddFunction(this, [this](ICombatZone&, CombatActor&, CombatActor&) { log.Add("relayed"); });
  leftTeam->TurretActorDefeatedTarget.AddFunction(this, [this](Team&, Turret&, CombatActor&, CombatActor&) { log.Add("team relayed"); });
  log.Take();
  // The block relays the defeats achieved by the actors it holds. When it kills by itself, only
  // its own events are raised, and neither the zone event nor the team's follows.
  l1->Kill(victim);
  EXPECT_EQ(log.Take(), "L1.WillKill(Victim) L1.DidDefeatTarget(Victim) L1.DidKill(Victim)");
}

TEST_F(BattleTest, KillCreditOfAUnitIsRelayedOnlyWhileItsBlockHoldsIt) {
  Begin();
  Unit* unit = Join(l1, "Unit");
  l1->ActorDefeatedTarget.AddFunction(this, [this](ICombatZone&, CombatActor&, CombatActor&) { log.Add("relayed"); });
  l1->RemoveActor(unit);
  EXPECT_EQ(unit->Zone(), nullptr);
  EXPECT_EQ(unit->GetSceneObject().Parent(), &leftTeam->GraveyardContainerTransform()->GetSceneObject());
  EXPECT_EQ(log.Take(), "");
  EXPECT_TRUE(l1->Actors().empty());
  l1->RemoveActor(unit);  // not held: nothing
  l1->RemoveActor(nullptr);
  // This test adds no handler to the unit's event, so a count of 0 means the block's subscription
  // from joining is gone. If it stayed, a removed unit would still earn credit for L1.
  EXPECT_TRUE(unit->DidDefeatTarget.HandlerCount() == 0) << "the block stopped listening";
}

TEST_F(BattleTest, TurretBeatenOnlyWhenOnlyBaseBlocksRemain) {
  Begin();
  int beaten = 0;
  left->TurretIsOutOfCombat.AddFunction(this, [&beaten](Turret&) { ++beaten; });
  // The turret goes on while one non-base block stands, whatever happens to its base. After L0
  // falls L1 and L2 remain, after L1 falls L2 remains, and when L2 falls the empty rest counts as
  // only base blocks.
  Destroy(l0);  // a base block: two non-base blocks still fight
  EXPECT_EQ(beaten, 0);
  Destroy(l1);
  EXPECT_EQ(beaten, 0);
  Destroy(l2);
  EXPECT_EQ(beaten, 1) << "only base blocks (none at all) are left";
  EXPECT_TRUE(left->HasOnlyBaseBlocks());
}

TEST_F(BattleTest, ATurretWithOnlyBaseBlocksIsBeatenByItsFirstLoss) {
  Block* a = MakeBlock("A", 10, true);
  Block* b = MakeBlock("B", 10, true);
  Turret* bases = MakeTurret("Bases", {a, b});
  Team* team = MakeTeam("Team Bases", {bases});
  controller->teams = {team, rightTeam};
  Begin();
  int beaten = 0;
  bases->TurretIsOutOfCombat.AddFunction(this, [&beaten](Turret&) { ++beaten; });
  // A is left, but it is a base block, so the turret is beaten although one of its blocks still
  // stands.
  Destroy(b);
  EXPECT_EQ(beaten, 1);
}

TEST_F(BattleTest, EndingGameplayEndsEveryTurretAgainAndKeepsTheLoseTest) {
  Begin();
  Destroy(r1);
  ASSERT_TRUE(rightTeam->ActiveTurrets().empty());
  // Added after R1's fall has already beaten Turret R, so the log holds only what EndBattle
  // raises. Turret R appears in it although it was no longer active.
  rightTeam->TurretGameplayEnded.AddFunction(this, [this](Team&, GameplayControllerBase&, Turret& t) { log.Add("Ended(" + t.Name() + ")"); });
  leftTeam->TurretGameplayEnded.AddFunction(this, [this](Team&, GameplayControllerBase&, Turret& t) { log.Add("Ended(" + t.Name() + ")"); });
  r0->GameplayBegan.AddFunction(this, [this](Actor&) { log.Add("never"); });
  controller->EndBattle();
  EXPECT_EQ(log.Take(), "Ended(Turret L) Ended(Turret R)");
  EXPECT_TRUE(right->HasOnlyBaseBlocks()) << "the beaten turret's stored test stays true";
  EXPECT_FALSE(left->HasOnlyBaseBlocks());
  EXPECT_EQ(l1->Zone(), nullptr);
  rightTeam->EndGameplay(nullptr);  // a null controller is ignored
  EXPECT_EQ(log.Take(), "");
}

TEST_F(BattleTest, TwoTurretsPerTeamFightTheirCounterpartByPosition) {
  Block* x = MakeBlock("X", 100);
  Block* y = MakeBlock("Y", 100);
  Turret* leftSecond = MakeTurret("Turret L2", {x});
  Turret* rightSecond = MakeTurret("Turret R2", {y});
  leftTeam->SetTurrets({left, leftSecond});
  rightTeam->SetTurrets({right, rightSecond});
  Begin();
  Unit* unit = Join(x, "Unit");
  // Turrets are paired by position first and blocks by floor second: X is floor 0 of the second
  // turret and meets Y, floor 0 of the enemy's second turret, not R0.
  EXPECT_EQ(unit->AutoTarget(), y);
  EXPECT_EQ(leftSecond->EnemyTurret(), rightSecond);
  EXPECT_EQ(left->EnemyTurret(), right);
  ASSERT_TRUE(unit->OpposingTargets().has_value());
  // Opponents come from the whole enemy team, allies only from the unit's own turret, so L0 to L2
  // are missing from the allied list.
  EXPECT_EQ(unit->OpposingTargets()->size(), 3u);  // R0, R1, Y
  EXPECT_EQ(unit->AlliedTargets()->size(), 2u) << "a block's allies are its turret's actors: X and the unit";
}

TEST_F(BattleTest, ATeamGoesOutOfCombatOnceWhenItsLastTurretIsBeaten) {
  Block* y = MakeBlock("Y", 100);
  Turret* rightSecond = MakeTurret("Turret R2", {y});
  rightTeam->SetTurrets({right, rightSecond});
  Begin();
  int out = 0;
  rightTeam->TeamIsOutOfCombat.AddFunction(this, [&out](Team&) { ++out; });
  Destroy(r1);
  EXPECT_EQ(out, 0) << "one turret still fights";
  EXPECT_EQ(rightTeam->ActiveTurrets().size(), 1u);
  Destroy(y);
  EXPECT_EQ(out, 1);
  right->TurretIsOutOfCombat.Raise(*right);  // a stray second notice of a handled turret
  EXPECT_EQ(out, 1);
}

TEST_F(BattleTest, AMissingTurretIsNeitherActiveNorBegun) {
  Turret* gone = MakeTurret("Gone", {});
  leftTeam->SetTurrets({gone, left});
  // The turret goes away after it entered the team's list and before the battle begins. Team L
  // must leave it out, or it would wait for a defeat that can never come.
  world.Destroy(&gone->GetSceneObject());
  world.Step();
  Begin();
  ASSERT_EQ(leftTeam->ActiveTurrets().size(), 1u);
  EXPECT_EQ(leftTeam->ActiveTurrets()[0], left);
  int out = 0;
  leftTeam->TeamIsOutOfCombat.AddFunction(this, [&out](Team&) { ++out; });
  Destroy(l1);
  Destroy(l2);
  EXPECT_EQ(out, 1) << "the team still goes out of combat";
}

TEST_F(BattleTest, ATeamWithoutCoordinatorDoesNotBegin) {
  controller->coordinator = nullptr;
  Begin();
  EXPECT_TRUE(leftTeam->ActiveTurrets().empty());
  EXPECT_EQ(l1->Zone(), nullptr);
}

TEST_F(BattleTest, TurretEventsWhenGameplayBegins) {
  left->TurretGameplayStarted.AddFunction(this, [this](Turret&) { log.Add("Started"); });
  l0->GameplayBegan.AddFunction(this, [this](Actor&) { log.Add("L0"); });
  l2->GameplayBegan.AddFunction(this, [this](Actor&) { log.Add("L2"); });
  left->BeginGameplay();
  EXPECT_EQ(log.Take(), "") << "no team yet";
  Begin();
  // The turret announces its start before its blocks begin, and L0 on floor 0 begins before L2 on
  // floor 2. L1 is absent because it has no handler.
  EXPECT_EQ(log.Take(), "Started L0 L2");
  EXPECT_FLOAT_EQ(l1->CurrentToughness(), 100);
  EXPECT_EQ(left->Team(), leftTeam);
  EXPECT_EQ(left->GameplayController(), controller);
  EXPECT_EQ(l1->GameplayController(), controller);
  EXPECT_EQ(l1->AbilityActivationCoordinator(), controller->AbilityActivationCoordinator());
  EXPECT_EQ(leftTeam->GetTurret(0), left);
  // The lookup goes by the turret's stored index, not by its place in the list: Turret R is the
  // only turret of its team and is still found under 1.
  right->SetIndex(1);
  EXPECT_EQ(rightTeam->GetTurret(1), right);
  EXPECT_EQ(rightTeam->GetTurret(5), nullptr);
}

}  // namespace
}  // namespace velmorratest

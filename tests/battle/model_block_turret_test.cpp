// Blocks as zones of their units (modifiers, levels, front line), the turret's building,
// gold and level-up economy and power-ups, and neutral zones.

#include "tests/battle/model_fixtures.h"

#include "battle/abilities/AbilityEffectContext.h"
#include "battle/model/ActivatedCollectibleContext.h"
#include "battle/model/BlockLevelUpCostConfig.h"
#include "battle/model/Collectible.h"

#include "engine/core/Log.h"

#include <limits>

namespace velmorratest {
namespace {

using namespace velmorra;

class BlockTest : public ModelTest {
 protected:
  // Archers stand on floor 1 above the base block Wall on floor 0, because the turret lists Wall
  // first.
  Block* block = MakeBlock("Archers", 100);
  Block* other = MakeBlock("Wall", 100, true);
  Turret* turret = MakeTurret("Turret", {other, block});
  Team* team = MakeTeam("Team", {turret});

  // Every test here starts with the battle running, so a unit that joins begins its gameplay at
  // once.
  void SetUp() override { controller->BeginBattle(); }
  Unit* Join(const std::string& name) {
    Unit* unit = MakeUnit(name, 20);
    block->AddActor(unit);
    return unit;
  }
  // Counts contexts by the modifier object they belong to, so a modifier attached twice shows as 2
  // instead of merely as present.
  static int ContextsOf(Actor* actor, Modifier* modifier) {
    int count = 0;
    for (const auto& context : actor->ModifierContexts()) count += context->Modifier() == modifier ? 1 : 0;
    return count;
  }
};

TEST_F(BlockTest, JoiningOrderOfModifiersEventAndGameplay) {
  auto* sigil = MakeModifier("Sigil");
  auto* mastery = MakeModifier("Mastery");
  sigil->log = &log;
  mastery->log = &log;
  turret->AddLocalModifier(sigil);
  block->AddLocalModifier(mastery);
  log.Take();
  Unit* unit = MakeUnit("Unit", 20);
  RecordZone(block, "Block");
  unit->GameplayBegan.AddFunction(this, [this](Actor&) { log.Add("GameplayBegan"); });
  block->AddActor(unit);
  // Modifiers take hold before anyone hears of the unit and before it begins: first the turret's
  // Sigil, then the block's Mastery, then the zone event, then gameplay. A modifier that raises
  // the starting toughness relies on this order.
  EXPECT_EQ(log.Take(), "Sigil.Began Mastery.Began Block.ActorAdded(Unit) GameplayBegan");
  EXPECT_EQ(unit->Zone(), block);
  EXPECT_EQ(unit->GetSceneObject().Parent(), &block->GetSceneObject());
  EXPECT_EQ(unit->ContainerTurret(), turret);
  EXPECT_EQ(unit->Team(), team);
  EXPECT_EQ(unit->FloorIndex(), 1);
}

TEST_F(BlockTest, LocalModifiersReachLaterUnitsZoneModifiersOnlyPresentOnes) {
  Unit* early = Join("Early");
  auto* local = MakeModifier("Local");
  auto* zone = MakeModifier("Zone");
  block->AddLocalModifier(local);
  block->AddZoneModifier(zone);
  Unit* late = Join("Late");
  // A local modifier is kept by the block and given to units that join later, besides those
  // present. A zone modifier goes once to the block and its present units and is not kept for
  // newcomers.
  EXPECT_EQ(ContextsOf(early, local), 1);
  EXPECT_EQ(ContextsOf(late, local), 1);
  EXPECT_EQ(ContextsOf(block, local), 0) << "the block itself does not receive local modifiers";
  EXPECT_EQ(ContextsOf(early, zone), 1);
  EXPECT_EQ(ContextsOf(late, zone), 0);
  EXPECT_EQ(ContextsOf(block, zone), 1);
  // A turret's zone modifier reaches its blocks in combat and their present units.
  auto* match = MakeModifier("Match");
  turret->AddZoneModifier(match);
  EXPECT_EQ(ContextsOf(other, match), 1);
  EXPECT_EQ(ContextsOf(late, match), 1);
}

TEST_F(BlockTest, ToughnessModifiersRaiseAJoiningUnitBeforeItBegins) {
  struct ToughnessModifier : Modifier {
    void ContextBegan(ModifierContext& context) override {
      if (context.Target() != nullptr) context.Target()->AddToughness(30);
    }
  };
  block->AddLocalModifier(MakeModifier<ToughnessModifier>("Fortify"));
  Unit* unit = Join("Unit");
  // The unit's own 20 plus 30 makes 50. Current toughness is filled when gameplay begins, after
  // the modifier has run, so both values agree.
  EXPECT_FLOAT_EQ(unit->Toughness(), 50);
  EXPECT_FLOAT_EQ(unit->CurrentToughness(), 50) << "starts at its full, raised toughness";
}

TEST_F(BlockTest, AUnitJoiningALevelledBlockGetsEveryLevelOnce) {
  // Each unit template level n adds 2^n toughness and a stat bonus n.
  auto giveLevels = [this](Unit* unit) {
    AddStat(unit, "Damage", 10);
    for (int n = 0; n < 3; ++n) {
      ActorLevelConfig* config = AddLevel(unit, "Level " + std::to_string(n));
      // The levels add 1, 2 and 4 toughness, so 20 becomes 27. One level skipped or applied twice
      // gives another sum, for example 25 without level 1, which also tells which level went
      // wrong.
      AddToughnessBonus(config, static_cast<float>(1 << n));
      AddStatBonus(config, "Damage", static_cast<float>(n));
    }
  };
  for (int n = 0; n < 3; ++n) AddLevel(block, "Level " + std::to_string(n));
  Unit* veteran = MakeUnit("Veteran", 20);
  giveLevels(veteran);
  block->AddActor(veteran);
  // Veteran is raised while the block holds it; Recruit arrives when the block is already at level
  // 2 and must catch up through levels 0, 1 and 2 on joining. Both ways have to end with the same
  // values.
  block->SetLevel(2);
  Unit* recruit = MakeUnit("Recruit", 20);
  giveLevels(recruit);
  block->AddActor(recruit);
  for (Unit* unit : {veteran, recruit}) {
    SCOPED_TRACE(unit->Name());
    EXPECT_EQ(unit->Level(), 2);
    EXPECT_FLOAT_EQ(unit->Toughness(), 27) << "levels 0, 1 and 2 once each";
    EXPECT_FLOAT_EQ(unit->CurrentToughness(), 27);
    // The base of 10 plus the bonuses 0, 1 and 2 gives 13.
    EXPECT_FLOAT_EQ(unit->GetStat("Damage")->Amount().CompositeValue(), 13);
  }
}

TEST_F(BlockTest, LevelUpRaisesTheBlockEventBeforeItsUnitsTakeTheLevel) {
  for (int n = 0; n < 2; ++n) AddLevel(block, "Level " + std::to_string(n));
  Unit* unit = Join("Unit");
  // The handler reads the unit's level at the moment of the event. The unit still stands at 0
  // there, so a handler that needs the new level has to take it from the block.
  block->BlockLevelWasUpdated.AddFunction(this, [this, unit](Block&) { log.Add("BlockLevelWasUpdated(unit at " + std::to_string(unit->Level()) + ")"); });
  block->SetLevel(1);
  EXPECT_EQ(log.Take(), "BlockLevelWasUpdated(unit at 0)");
  EXPECT_EQ(unit->Level(), 1);
}

TEST_F(BlockTest, LevelableEventOnlyOnTheTurnToTrue) {
  int raised = 0;
  block->BlockIsLevelable.AddFunction(this, [&raised](Block&) { ++raised; });
  block->SetIsLevelable(true);
  block->SetIsLevelable(true);
  EXPECT_EQ(raised, 1);
  block->SetIsLevelable(false);
  block->SetIsLevelable(true);
  EXPECT_EQ(raised, 2);
}

TEST_F(BlockTest, FrontLineIsTheLastUnitElseTheBlock) {
  EXPECT_EQ(block->GetFrontLineActor(), block);
  Join("First");
  Unit* last = Join("Last");
  EXPECT_EQ(block->GetFrontLineActor(), last);
  // Only the two units are counted. The block is not part of its own list, although it serves as
  // the front line when it holds no unit.
  EXPECT_EQ(block->GetCombatActors().size(), 2u);
  EXPECT_EQ(block->SelfCombatActor(), block);
  EXPECT_EQ(block->UnitZone(), block);
}

TEST_F(BlockTest, EndingTheBlockEndsItsUnitsButKeepsThem) {
  Unit* unit = Join("Unit");
  RecordZone(block, "Block");
  // Ending clears the zone of the block and of its unit but does not remove the unit, so no
  // removal event follows and the log stays empty.
  turret->EndGameplay();
  EXPECT_EQ(block->Zone(), nullptr);
  EXPECT_EQ(unit->Zone(), nullptr);
  EXPECT_EQ(block->Actors().size(), 1u);
  EXPECT_EQ(log.Take(), "");
}

/// A collectible whose power-up fires a given ability.
class PowerUpCollectible : public Collectible {
 public:
  engine::Ref<Ability> ability;
  Ability* GetPowerUpAbility() override { return ability.Get(); }
};

/// An effect that runs for any owner (power-ups run on the turret, which is no combat actor),
/// records the "Total Amount" it sees and completes at once.
class ReadTotalEffect : public AbilityEffect {
 public:
  // Points to a vector owned by the test, which must outlive the use of the effect; null turns
  // recording off.
  std::vector<float>* seen = nullptr;
  std::shared_ptr<AbilityEffectContext> GetContext(AbilityActivationContext&) override { return std::make_shared<AbilityEffectContext>(); }
  void ContextStarted(AbilityEffectContext* context, AbilityActivationContext& activation) override {
    AbilityEffect::ContextStarted(context, activation);
    Actor* owner = activation.Owner();
    if (seen && owner && owner->GetStat(Turret::TotalAmountStatName)) {
      seen->push_back(owner->GetStat(Turret::TotalAmountStatName)->Amount().CompositeValue());
    }
    // Completing stands outside the condition, so the activation ends even when there was no owner
    // or stat to read. The turret lets go of the power-up ability only when its activation
    // completes.
    activation.SetEffectCompleted(this);
  }
};

class TurretTest : public ModelTest {
 protected:
  Block* wall = MakeBlock("Wall", 100, true);
  Block* archers = MakeBlock("Archers", 100);
  Turret* turret = MakeTurret("Turret", {wall, archers});
  Team* team = MakeTeam("Team", {turret});
  BlockLevelUpCostConfig* cost = Make<BlockLevelUpCostConfig>("Costs");

  void SetUp() override {
    // Each level adds 10 plus 5 times its number to the price: 15 for level 1, then 20 more for
    // 35, then 25 more for 60.
    cost->SetCosts(10, 5);  // levels cost 0, 15, 35, 60 …
    turret->SetBlockLevelUpCost(cost);
    // Only Archers get level configurations. Wall has no next level to reach, which leaves Archers
    // as the sole candidate for a level-up.
    for (int n = 0; n < 3; ++n) AddLevel(archers, "Level " + std::to_string(n));
    controller->BeginBattle();
    turret->GoldValueChanged.AddFunction(this, [this](Turret& t) { log.Add("Gold(" + std::to_string(t.Gold()) + ")"); });
    archers->BlockIsLevelable.AddFunction(this, [this](Block&) { log.Add("Levelable"); });
    archers->BlockLevelWasUpdated.AddFunction(this, [this](Block& b) { log.Add("Level(" + std::to_string(b.Level()) + ")"); });
    turret->BlockDidLevelUp.AddFunction(this, [this](Turret&, Block& b) { log.Add("DidLevelUp(" + b.Name() + ")"); });
  }
};

TEST_F(TurretTest, GoldWritesRefreshTheFlagsOnlyWhenTheValueChanges) {
  turret->SetGold(0);
  EXPECT_EQ(log.Take(), "");
  // 15 is exactly the price of level 1, so equal gold is enough. The flag is refreshed before the
  // gold event, so a gold handler already sees which blocks are levelable.
  turret->SetGold(15);
  EXPECT_EQ(log.Take(), "Levelable Gold(15)");
  EXPECT_TRUE(archers->IsLevelable());
  EXPECT_FALSE(wall->IsLevelable()) << "no level configuration beyond its own";
  EXPECT_EQ(turret->LevelableBlocks(), (std::vector<Block*>{archers}));
}

TEST_F(TurretTest, LevelUpPaysThenRaisesTheLevel) {
  turret->SetGold(50);
  log.Take();
  // Payment comes first: 50 less 15 leaves 35, then the level rises, then the turret reports it.
  // No Levelable is logged, since 35 still pays for level 2 and the flag does not have to turn on
  // again.
  turret->LevelUpBlock(archers);
  EXPECT_EQ(log.Take(), "Gold(35) Level(1) DidLevelUp(Archers)");
  EXPECT_EQ(archers->Level(), 1);
  EXPECT_EQ(turret->BlockLevel(), 1);
  turret->LevelUpBlock(archers);  // 35 for level 2: exactly affordable
  EXPECT_EQ(log.Take(), "Gold(0) Level(2) DidLevelUp(Archers)");
}

TEST_F(TurretTest, LevelUpThatCannotBePaidOrHasNoNextLevelDoesNothing) {
  // One gold short of the 15 for level 1. Wall fails for lack of a next level and null is ignored;
  // neither gold nor level changes in any of these cases.
  turret->SetGold(14);
  log.Take();
  turret->LevelUpBlock(archers);
  turret->LevelUpBlock(wall);
  turret->LevelUpBlock(nullptr);
  EXPECT_EQ(log.Take(), "");
  EXPECT_EQ(turret->Gold(), 14);
  EXPECT_EQ(archers->Level(), 0);
  // Without a cost configuration nothing is levelable.
  turret->SetBlockLevelUpCost(nullptr);
  turret->SetGold(1000);
  EXPECT_TRUE(turret->GetLevelableBlocks().empty());
}

TEST_F(TurretTest, LevelUpCostFollowsTheBlocksCostComputation) {
  // A price handler receives the 15 for the block's next level and may scale it; the resulting 7.5
  // is rounded down to 7. Asking by level number involves no block and so no handler.
  archers->WillComputeLevelUpCost.AddFunction(this, [](Actor&, FloatLinearAttribute& price) { price.SetFactor("Discount", 0.5f); });
  EXPECT_EQ(cost->GetCost(archers), 7);  // floor(15 × 0.5)
  EXPECT_EQ(cost->GetCost(0), 0);
  EXPECT_EQ(cost->GetCost(5), 125);
  EXPECT_EQ(cost->GetCost(nullptr), 0);
  archers->WillComputeLevelUpCost.AddFunction(this, [](Actor&, FloatLinearAttribute& price) {
    // Converting an infinite float to int is undefined in C++, so the price has to be limited to
    // the largest int before the conversion.
    price.SetFactor("Broken", std::numeric_limits<float>::infinity());
  });
  engine::LogCapture capture;
  EXPECT_EQ(cost->GetCost(archers), std::numeric_limits<int>::max()) << "an unpayable price, not undefined behaviour";
}

class PowerUpTest : public TurretTest {
 protected:
  std::vector<float> seen;
  // Members of the base class are built first, so the turret exists when this stat is added.
  // Without the stat a power-up cannot be used.
  CombatStat* total = AddStat(turret, Turret::TotalAmountStatName, 0);

  // The name decides the kind. Each call builds a new collectible with its own ability and effect,
  // and the effects of one test all write to the same vector.
  PowerUpCollectible* Kind(const std::string& name) {
    auto* collectible = MakeModifier<PowerUpCollectible>(name);
    auto* effect = Make<ReadTotalEffect>(name + " Effect");
    effect->seen = &seen;
    auto* ability = Make<Ability>(name + " Ability");
    ability->SetEffects({effect});
    collectible->ability = ability;
    return collectible;
  }
};

TEST_F(PowerUpTest, AmountsOfOneKindAddUpAndAnotherKindReplacesThem) {
  turret->PowerUpValueChanged.AddFunction(this, [this](Turret& t) {
    log.Add("PowerUp(" + (t.PowerUpContext() ? LoggingModifier::Format(t.PowerUpContext()->TotalAmount()) : std::string("none")) + ")");
  });
  log.Take();
  PowerUpCollectible* fire = Kind("Fire");
  PowerUpCollectible* ice = Kind("Ice");
  turret->AddPowerUp(fire, 1.5f);
  turret->AddPowerUp(Kind("Fire"), 1);  // same object name: same kind
  EXPECT_EQ(log.Take(), "PowerUp(1.5) PowerUp(2.5)");
  // Another kind starts from its own amount: the 2.5 of Fire is dropped, and the total becomes
  // 0.5, not 3.
  turret->AddPowerUp(ice, 0.5f);
  EXPECT_EQ(log.Take(), "PowerUp(0.5)");
  EXPECT_EQ(turret->PowerUpContext()->Collectible(), ice);
  turret->AddPowerUp(ice, 0);
  turret->AddPowerUp(nullptr, 3);
  EXPECT_EQ(log.Take(), "");
}

TEST_F(PowerUpTest, UsingAPowerUpFiresItsAbilityOnceWithItsTotal) {
  PowerUpCollectible* fire = Kind("Fire");
  turret->AddPowerUp(fire, 2);
  turret->AddPowerUp(fire, 1);
  turret->UsePowerUp();
  // The ability fires once with the sum of 3, not twice with 2 and 1. The sum has to be in the
  // turret's stat before the ability runs, because the effect reads it from there.
  EXPECT_EQ(seen, (std::vector<float>{3}));
  EXPECT_FLOAT_EQ(total->Amount().CompositeValue(), 3);
  EXPECT_EQ(turret->PowerUpContext(), nullptr);
  EXPECT_TRUE(turret->Abilities().empty()) << "the power-up ability leaves when its activation completes";
  turret->UsePowerUp();
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(PowerUpTest, APowerUpThatCannotFireStaysStored) {
  PowerUpCollectible* empty = Kind("Empty");
  empty->ability = nullptr;
  turret->AddPowerUp(empty, 2);
  turret->UsePowerUp();
  // The context stays stored when nothing could fire, so the collected amount is not lost.
  EXPECT_NE(turret->PowerUpContext(), nullptr);
  // Without the "Total Amount" stat the power-up is not used (and nothing crashes).
  Turret* bare = MakeTurret("Bare", {});
  PowerUpCollectible* fire = Kind("Fire");
  bare->AddPowerUp(fire, 2);
  bare->UsePowerUp();
  EXPECT_NE(bare->PowerUpContext(), nullptr);
  EXPECT_TRUE(seen.empty());
}

TEST_F(PowerUpTest, TheStoredCollectiblesDismissalIsAnnouncedOnce) {
  PowerUpCollectible* fire = Kind("Fire");
  fire->SetToughness(5);
  NeutralZone* zone = RunningZone();
  zone->AddActor(fire);
  turret->AddPowerUp(fire, 1);
  // Adding the same collectible again must not lead to a second notice of its dismissal, or the
  // event below would be logged twice.
  turret->AddPowerUp(fire, 1);
  turret->ActivatedCollectibleDismissed.AddFunction(this, [this](Turret&) { log.Add("CollectibleDismissed"); });
  log.Take();
  fire->HandlePickUp(turret, 10, nullptr);  // only the stock of 5 is granted, then it is exhausted
  EXPECT_EQ(log.Take(), "CollectibleDismissed");
  EXPECT_FLOAT_EQ(fire->CurrentToughness(), 0);
}

class BuildingTest : public ModelTest {};

TEST_F(BuildingTest, FloorsSortedListAndTrimming) {
  Block* a = MakeBlock("A", 10);
  Block* b = MakeBlock("B", 10);
  Block* c = MakeBlock("C", 10);
  Turret* turret = Make<Turret>("Turret");
  // Floors are given out of order and with gaps. The sorted list follows the floor numbers, so
  // filling 4, 1 and 2 still yields A, B, C.
  turret->SetBlock(4, c);
  turret->SetBlock(1, a);
  turret->SetBlock(2, b);
  EXPECT_EQ(turret->SortedBlocks(), (std::vector<Block*>{a, b, c}));
  turret->SetBlock(2, nullptr);
  EXPECT_EQ(turret->SortedBlocks(), (std::vector<Block*>{a, c})) << "reloaded at once";
  // Trimming closes the gaps and keeps the order: A moves from floor 1 to 0 and C from floor 4 to
  // 1.
  turret->TrimBlocks();
  EXPECT_EQ(turret->Blocks().begin()->first, 0);
  EXPECT_EQ(turret->Blocks().rbegin()->first, 1);
  EXPECT_EQ(turret->GetBlockIndex(c), 1);
  EXPECT_EQ(turret->GetBlock("C"), c);
  EXPECT_EQ(turret->GetBlock("B"), nullptr);
  EXPECT_TRUE(turret->HasBlockNamed("A"));
  EXPECT_FALSE(turret->AddBlockIfNeeded(3, nullptr));
  // A turret takes in no actor through the zone interface.
  int added = 0;
  turret->ActorAdded.AddFunction(this, [&added](ICombatZone&, Actor&) { ++added; });
  turret->AddActor(b);
  EXPECT_EQ(added, 0);
  EXPECT_EQ(turret->Blocks().size(), 2u);
}

TEST_F(BuildingTest, LocalModifiersOfTheTurretReachEveryBlock) {
  Block* early = MakeBlock("Early", 10);
  Turret* turret = MakeTurret("Turret", {early});
  auto* sigil = MakeModifier("Sigil");
  turret->AddLocalModifier(sigil);
  Block* late = MakeBlock("Late", 10);
  turret->SetBlock(1, late);
  // No battle runs in this test: local modifiers reach a block when they are added or when the
  // block enters the turret, not when gameplay begins.
  EXPECT_EQ(early->ModifierContexts().size(), 1u);
  ASSERT_EQ(late->ModifierContexts().size(), 1u);
  EXPECT_EQ(late->ModifierContexts()[0]->Owner(), late);
  EXPECT_EQ(late->ModifierContexts()[0]->Target(), late);
}

class NeutralZoneTest : public ModelTest {};

TEST_F(NeutralZoneTest, ActorsBeginWithTheBattleOrAtOnceDuringIt) {
  NeutralZone* zone = MakeNeutralZone("Field");
  RecordZone(zone, "Field");
  Unit* early = MakeUnit("Early", 5);
  early->GameplayBegan.AddFunction(this, [this](Actor&) { log.Add("Early.Began"); });
  zone->AddActor(early);
  EXPECT_EQ(log.Take(), "Field.ActorAdded(Early)");
  EXPECT_FALSE(early->IsInCombat());
  // The list is fetched while it holds one actor and read again later without another call, so it
  // must show 2 after Late joins and 1 after Early falls.
  SharedActorList live = zone->GetNeutralActors();
  controller->BeginBattle();
  EXPECT_EQ(log.Take(), "Early.Began");
  Unit* late = MakeUnit("Late", 5);
  late->GameplayBegan.AddFunction(this, [this](Actor&) { log.Add("Late.Began"); });
  zone->AddActor(late);
  EXPECT_EQ(log.Take(), "Late.Began Field.ActorAdded(Late)") << "begins before the event, unlike a block";
  EXPECT_EQ(live->size(), 2u) << "the zone hands out its live list";
  EXPECT_EQ(zone->GetNeutralTargets()->size(), 2u);
  EXPECT_FALSE(zone->GetAlliedTargets().has_value());
  EXPECT_EQ(late->NeutralActors()->size(), 2u);
  EXPECT_EQ(late->GameplayController(), nullptr);

  FloatLinearAttribute lethal(100);
  // The zone takes a defeated actor off its list by itself and puts its object under the zone's
  // graveyard. The explicit removal afterwards finds nothing to remove and raises nothing.
  early->TakeDamage(nullptr, lethal, nullptr);
  EXPECT_EQ(log.Take(), "Field.ActorRemoved(Early)");
  EXPECT_EQ(live->size(), 1u);
  EXPECT_EQ(early->GetSceneObject().Parent()->Name(), "Field Graveyard");
  zone->RemoveActor(early);
  EXPECT_EQ(log.Take(), "");
  controller->EndBattle();
  EXPECT_EQ(late->Zone(), nullptr);
  EXPECT_EQ(zone->Actors().size(), 1u);
}

}  // namespace
}  // namespace velmorratest

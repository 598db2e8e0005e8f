// The collectible kinds in a running battle: gold by the second of picking, healing of the
// picking turret's blocks and units, and a stored power-up that adds up per kind and fires
// the collectible's ability when used; a generated collectible keeps its kind's data.

#include "tests/battle/model_fixtures.h"

#include "battle/abilities/AbilityEffectContext.h"
#include "battle/model/ActivatedCollectible.h"
#include "battle/model/ActivatedCollectibleContext.h"
#include "battle/model/CollectibleGenerator.h"
#include "battle/model/GoldCollectible.h"
#include "battle/model/HealingCollectible.h"

namespace velmorratest {
namespace {

using namespace velmorra;

/// An effect a turret can run (the plain effect needs a combat actor as owner); it never
/// completes by itself.
class TurretWideEffect : public AbilityEffect {
 public:
  // Gives each activation a new, empty context and ignores the activation's own, so the effect
  // asks nothing of its owner.
  std::shared_ptr<AbilityEffectContext> GetContext(AbilityActivationContext&) override { return std::make_shared<AbilityEffectContext>(); }
};

/// A running battle: a turret with a base and a "Peasants" block holding one unit, and a
/// neutral "Field" for the collectibles.
class CollectibleKindsTest : public ModelTest {
 protected:
  // The declaration order is needed: the turret is made from the two blocks and the team from the
  // turret.
  Block* base = MakeBlock("Base", 100, true);
  Block* peasants = MakeBlock("Peasants", 100);
  Turret* turret = MakeTurret("Turret", {base, peasants});
  Team* team = MakeTeam("Team", {turret});
  NeutralZone* field = MakeNeutralZone("Field");
  Unit* peasant = MakeUnit("Peasant", 100);

  void SetUp() override {
    controller->BeginBattle();
    // The unit enters a battle that is already running, while the blocks were part of the turret
    // before it began.
    peasants->AddActor(peasant);
    world.Step();
  }

  /// A collectible of kind T with `stock`, placed in the field (in combat at once).
  template <typename T>
  T* Place(const std::string& name, float stock) {
    auto* collectible = Make<T>(name);
    // A collectible's toughness is its stock in seconds of picking. Stock and traits are set
    // before the collectible enters the field, so it joins the running battle complete.
    collectible->SetToughness(stock);
    collectible->SetTraits({ActorTrait::Collectible});
    field->AddActor(collectible);
    return collectible;
  }
  /// A "Crystal" whose power-up fires "Surge" on the turret, which carries the "Total
  /// Amount" stat for it; the turret's ability events are recorded.
  std::pair<ActivatedCollectible*, CombatStat*> PlaceSurgeCrystal() {
    auto* crystal = Place<ActivatedCollectible>("Crystal", 10);
    // The ability and its effect sit on the crystal's own scene object, although they are later
    // fired on the turret.
    auto* surge = Make<Ability>("Surge", &crystal->GetSceneObject());
    surge->SetEffects({engine::Ref<AbilityEffect>(Make<TurretWideEffect>("Glow", &crystal->GetSceneObject()))});
    crystal->SetCollectibleAbility(surge);
    // The stat starts at 0, so the value a test reads after UsePowerUp is the total of the stored
    // power-up.
    CombatStat* total = AddStat(turret, Turret::TotalAmountStatName, 0);
    RecordAbilityEvents(turret);
    return {crystal, total};
  }
  // Deals damage with neither an attacker nor an ability given.
  static void Wound(CombatActor* actor, float amount) {
    FloatLinearAttribute damage(amount);
    actor->TakeDamage(nullptr, damage, nullptr);
  }
};

TEST_F(CollectibleKindsTest, GoldIsGrantedPerSecondOfPickingRoundedDownAndAtMostTheStock) {
  int goldEvents = 0;
  turret->GoldValueChanged.AddFunction(this, [&goldEvents](Turret&) { ++goldEvents; });
  // Emptying the stock defeats the collectible. This listener would write to the log if the turret
  // were named as the one who did it.
  turret->ActorDefeatedTarget.AddFunction(this, [this](ICombatZone&, CombatActor&, CombatActor&) { log.Add("credited"); });
  struct Case {
    const char* name;
    float stock, amount;
    int gold;
    float stockLeft;
    int events;
  };
  // 0.4 s at 7 per second is 2.8, rounded down to 2. 0.1 s gives 0.7, so no gold and no event, yet
  // the stock still falls. With 1 s of stock a pick of 5 s counts as 1 s and gives 7.
  const Case cases[] = {
      {"7 per second for 0.4 s", 10, 0.4f, 2, 9.6f, 1},
      {"rounds down to nothing", 10, 0.1f, 0, 9.9f, 0},
      {"only the stock that is left", 1, 5, 7, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    turret->SetGold(100);
    // Reset after SetGold, so that an event raised by setting the gold is not counted as a grant.
    goldEvents = 0;
    auto* coins = Place<GoldCollectible>(c.name, c.stock);
    coins->SetGoldPerSecond(7);
    coins->HandlePickUp(turret, c.amount, nullptr);
    EXPECT_EQ(turret->Gold(), 100 + c.gold);
    EXPECT_EQ(goldEvents, c.events);
    EXPECT_FLOAT_EQ(coins->CurrentToughness(), c.stockLeft);
    EXPECT_EQ(coins->Zone() == nullptr, c.stockLeft == 0) << "an exhausted collectible leaves the field";
    // Gold takes effect at once and offers no ability to store.
    EXPECT_EQ(coins->GetPowerUpAbility(), nullptr);
  }
  EXPECT_EQ(log.Take(), "") << "a collectible is its own instigator: no kill is credited";

  auto* coins = Place<GoldCollectible>("Coins", 10);
  coins->SetGoldPerSecond(7);
  coins->GrantPowerUp(nullptr, 1);
  coins->GrantPowerUp(turret, 0);
  coins->GrantPowerUp(turret, -1);
  // The gold is still 107 from the last case. A missing turret, a zero amount and a negative
  // amount each grant nothing, and the negative one takes nothing away.
  EXPECT_EQ(turret->Gold(), 107);
}

TEST_F(CollectibleKindsTest, HealingReachesTheTurretsBlocksAndUnitsThatHaveTheRequiredTraits) {
  struct Case {
    const char* name;
    std::vector<ActorTrait> required;
    float blocks, unit;
  };
  // Half a second at 10 per second heals 5, from 50 to 55. An empty list reaches everyone, while a
  // list with two traits asks for both on the same actor, which neither a block nor a unit has.
  const Case cases[] = {
      {"blocks only", {ActorTrait::Block}, 55, 50},
      {"everyone", {}, 55, 55},
      {"no one has both", {ActorTrait::Block, ActorTrait::Unit}, 50, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (CombatActor* actor : std::vector<CombatActor*>{base, peasants, peasant}) {
      FloatLinearAttribute refill(100);
      // The actors are shared by the cases. Healing stops at the full 100, so the refill followed
      // by a wound of 50 brings each of them back to exactly 50.
      actor->Heal(refill);
      Wound(actor, 50);
    }
    auto* herbs = Place<HealingCollectible>(c.name, 10);
    herbs->SetHealingPerSecond(10);
    herbs->SetRequiredTargetTraits(c.required);
    herbs->HandlePickUp(turret, 0.5f, nullptr);
    EXPECT_FLOAT_EQ(base->CurrentToughness(), c.blocks);
    EXPECT_FLOAT_EQ(peasants->CurrentToughness(), c.blocks);
    EXPECT_FLOAT_EQ(peasant->CurrentToughness(), c.unit);
    // The stock is used up by the picking itself, even in the case where nobody was healed.
    EXPECT_FLOAT_EQ(herbs->CurrentToughness(), 9.5f);
  }
}

TEST_F(CollectibleKindsTest, PowerUpsOfOneKindAddUpAndAnotherKindStartsAfresh) {
  auto* surge = Make<Ability>("Surge");
  auto* crystal = Place<ActivatedCollectible>("Crystal", 10);
  crystal->SetCollectibleAbility(surge);
  EXPECT_EQ(crystal->GetPowerUpAbility(), surge);
  // A separate object with the same name and ability as the first crystal. It counts as the same
  // kind, so 1.5 and 2 add up to 3.5, and the slot goes on naming the crystal picked first.
  auto* sameKind = Place<ActivatedCollectible>("Crystal", 10);
  sameKind->SetCollectibleAbility(surge);
  auto* otherKind = Place<ActivatedCollectible>("Ember", 10);

  crystal->HandlePickUp(turret, 1.5f, nullptr);
  sameKind->HandlePickUp(turret, 2, nullptr);
  ASSERT_NE(turret->PowerUpContext(), nullptr);
  EXPECT_EQ(turret->PowerUpContext()->Collectible(), crystal);
  EXPECT_FLOAT_EQ(turret->PowerUpContext()->TotalAmount(), 3.5f);
  // A zero grant leaves the stored total alone.
  crystal->GrantPowerUp(turret, 0);
  EXPECT_FLOAT_EQ(turret->PowerUpContext()->TotalAmount(), 3.5f);

  // There is a single slot. Picking another kind drops the stored 3.5 and begins again with its
  // own 0.5.
  otherKind->HandlePickUp(turret, 0.5f, nullptr);
  EXPECT_EQ(turret->PowerUpContext()->Collectible(), otherKind);
  EXPECT_FLOAT_EQ(turret->PowerUpContext()->TotalAmount(), 0.5f);
  EXPECT_FLOAT_EQ(crystal->CurrentToughness(), 8.5f);
}

TEST_F(CollectibleKindsTest, UsingAStoredPowerUpFiresTheCollectiblesAbilityWithItsTotal) {
  auto [crystal, total] = PlaceSurgeCrystal();

  // Two picks of 2 and 1 are stored without firing anything. UsePowerUp then fires the ability
  // once, with the total of 3 in the stat, and empties the slot.
  crystal->HandlePickUp(turret, 2, nullptr);
  crystal->HandlePickUp(turret, 1, nullptr);
  turret->UsePowerUp();
  EXPECT_EQ(log.Take(), "Activated(Surge)");
  EXPECT_FLOAT_EQ(total->Amount().CompositeValue(), 3);
  EXPECT_EQ(turret->PowerUpContext(), nullptr);
}

TEST_F(CollectibleKindsTest, AStoredPowerUpCanBeSetDirectlyAndIsUsedLikeACollectedOne) {
  auto [crystal, total] = PlaceSurgeCrystal();
  int powerUpEvents = 0;
  turret->PowerUpValueChanged.AddFunction(this, [&powerUpEvents](Turret&) { ++powerUpEvents; });

  auto stored = std::make_unique<ActivatedCollectibleContext>();
  stored->SetCollectible(crystal);
  stored->SetTotalAmount(4);
  // The raw pointer is taken before the move because the turret owns the context afterwards. It
  // may be read only as long as that context stays in the slot.
  ActivatedCollectibleContext* set = stored.get();
  turret->SetPowerUpContext(std::move(stored));
  EXPECT_EQ(turret->PowerUpContext(), set);
  EXPECT_EQ(powerUpEvents, 0);  // setting is not adding

  // The pick adds 1 to the 4 already there and keeps the same context object instead of making a
  // new one.
  crystal->HandlePickUp(turret, 1, nullptr);  // the same kind adds to the stored one
  EXPECT_EQ(turret->PowerUpContext(), set);
  EXPECT_FLOAT_EQ(set->TotalAmount(), 5);
  turret->UsePowerUp();
  EXPECT_EQ(log.Take(), "Activated(Surge)");
  EXPECT_FLOAT_EQ(total->Amount().CompositeValue(), 5);
  EXPECT_EQ(turret->PowerUpContext(), nullptr);

  // A context without a collectible is accepted and fills the slot; clearing it takes an explicit
  // null.
  turret->SetPowerUpContext(std::make_unique<ActivatedCollectibleContext>());
  ASSERT_NE(turret->PowerUpContext(), nullptr);
  turret->SetPowerUpContext(nullptr);  // clears the slot
  EXPECT_EQ(turret->PowerUpContext(), nullptr);
  // Using an empty slot does nothing and fires no ability.
  turret->UsePowerUp();
  EXPECT_EQ(log.Take(), "");
}

TEST_F(CollectibleKindsTest, ASetPowerUpTakesTheSlotAndTheNextPickUpFollowsItsKind) {
  auto [crystal, total] = PlaceSurgeCrystal();
  auto* ember = Place<ActivatedCollectible>("Ember", 10);
  struct Case {
    const char* name;
    ActivatedCollectible* kind;  // the set power-up's collectible
    bool setNone;                // set no power-up at all
    bool pickUpAddsToIt;         // the next pick-up of a crystal adds to the set one
    float totalAfter;            // the stored total after picking 1 of a crystal
  };
  // The set power-up carries 4. A crystal picked on top of its own kind gives 5, while in the
  // other three cases the pick starts a new total of 1.
  const Case cases[] = {
      {"SameKind", crystal, false, true, 5},
      {"OtherKind", ember, false, false, 1},
      {"NoCollectible", nullptr, false, false, 1},
      {"NoPowerUp", nullptr, true, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    turret->SetPowerUpContext(nullptr);
    // Each case picks the crystal twice for 1, so four cases use 8 of its stock of 10.
    crystal->HandlePickUp(turret, 1, nullptr);  // something collected is in the slot (the stock lasts all cases)
    int powerUpEvents = 0;
    // The handler refers to a counter that lives for one pass of the loop, so it has to be removed
    // at the end of the pass. Left in place, it would write to a dead variable in the next case.
    turret->PowerUpValueChanged.AddFunction(this, [&powerUpEvents](Turret&) { ++powerUpEvents; });
    ActivatedCollectibleContext* set = nullptr;
    if (!c.setNone) {
      auto stored = std::make_unique<ActivatedCollectibleContext>();
      stored->SetCollectible(c.kind);
      stored->SetTotalAmount(4);
      set = stored.get();
      turret->SetPowerUpContext(std::move(stored));
    } else {
      turret->SetPowerUpContext(nullptr);
    }
    EXPECT_EQ(turret->PowerUpContext(), set) << "the set power-up replaces the collected one";
    EXPECT_EQ(powerUpEvents, 0);
    crystal->HandlePickUp(turret, 1, nullptr);
    ASSERT_NE(turret->PowerUpContext(), nullptr);
    // The set context may have been replaced by now, so its address is compared and its contents
    // are not read.
    EXPECT_EQ(turret->PowerUpContext() == set, c.pickUpAddsToIt);
    EXPECT_EQ(turret->PowerUpContext()->Collectible(), crystal);
    EXPECT_FLOAT_EQ(turret->PowerUpContext()->TotalAmount(), c.totalAfter);
    EXPECT_EQ(powerUpEvents, 1);
    turret->PowerUpValueChanged.RemoveAll(this);
  }
  // The last case left a total of 1 in the slot, and that is what the ability receives.
  turret->UsePowerUp();
  EXPECT_EQ(log.Take(), "Activated(Surge)");
  EXPECT_FLOAT_EQ(total->Amount().CompositeValue(), 1);
}

TEST_F(CollectibleKindsTest, AGeneratedCollectibleKeepsItsKindsDataAndBeginsFull) {
  auto* prefab = Make<GoldCollectible>("Gold Vein");
  prefab->SetGoldPerSecond(4);
  prefab->SetToughness(6);
  auto* generator = Make<CollectibleGenerator>("Generator");
  CollectibleTableEntry entry;
  entry.SetCollectiblePrefab(prefab);
  // It is the one entry in the table, so the draw can give nothing else.
  entry.SetWeight(1);
  generator->SetCollectibleTable({entry});
  field->AddActor(generator);
  generator->GenerateCollectible();

  // The generator stands in the field too and was added first, so the new collectible is at the
  // back of the list. The cast also shows that the copy kept its concrete kind.
  auto* vein = dynamic_cast<GoldCollectible*>(field->Actors().back().Get());
  ASSERT_NE(vein, nullptr);
  EXPECT_NE(vein, prefab);
  EXPECT_EQ(vein->Name(), "Gold Vein");
  EXPECT_EQ(vein->GoldPerSecond(), 4);
  EXPECT_FLOAT_EQ(vein->CurrentToughness(), 6);
  turret->SetGold(0);
  vein->HandlePickUp(turret, 1, nullptr);
  // One second of picking at 4 per second. The copied rate is used for the grant and not merely
  // stored.
  EXPECT_EQ(turret->Gold(), 4);
}

}  // namespace
}  // namespace velmorratest

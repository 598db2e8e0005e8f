// Stat and damage modifiers acting in a running battle: stat offsets with and without
// stacking, the timed stat modifier's match-time growth and "Total Amount" lengthening,
// damage scaling, toughness-based damage, toughness bonuses, shields, lifesteal and damage
// or healing over time.

#include "tests/battle/model_fixtures.h"

#include "battle/gameplay/GameplayController.h"
#include "battle/gameplay/MatchDurationTimer.h"
#include "battle/model/CombatDamageOverTime.h"
#include "battle/model/PercentageCombatStat.h"
#include "battle/modifiers/CombatStatsModifier.h"
#include "battle/modifiers/DamageOverTimeModifier.h"
#include "battle/modifiers/DurationModifier.h"
#include "battle/modifiers/LifestealModifier.h"
#include "battle/modifiers/ScaleDamageModifier.h"
#include "battle/modifiers/ShieldModifier.h"
#include "battle/modifiers/TimedCombatStatsModifier.h"
#include "battle/modifiers/ToughnessBasedDamageModifier.h"
#include "battle/modifiers/ToughnessBonusModifier.h"

#include <cmath>

namespace velmorratest {
namespace {

using namespace velmorra;

/// Two fighters in a running zone: the attacking "Hero" and the "Foe" it hits.
class ModifierKindsTest : public ModelTest {
 protected:
  Unit* hero = Fighter("Hero", 100);
  Unit* foe = Fighter("Foe", 100);

  void SetUp() override {
    // Lifesteal, toughness-based and scaled damage look at the target's traits; without the Unit
    // trait their conditions would not match these fighters.
    hero->SetTraits({ActorTrait::Unit});
    foe->SetTraits({ActorTrait::Unit});
  }

  /// A fresh fighter with the given traits.
  Unit* Target(const std::string& name, float toughness, std::vector<ActorTrait> traits) {
    Unit* unit = Fighter(name, toughness);
    unit->SetTraits(std::move(traits));
    return unit;
  }
  /// Deals a plain hit and answers what the target lost.
  float Hit(CombatActor* attacker, CombatActor* target, float amount) {
    // Measured as lost toughness and not as the damage value, so a fully absorbed hit answers 0.
    // The null source marks a hit that comes from no context.
    const float before = target->CurrentToughness();
    FloatLinearAttribute damage(amount);
    attacker->DealDamage(target, damage, nullptr);
    return before - target->CurrentToughness();
  }
  /// The composite value of the target's next incoming hit, as its handlers left it.
  float NextHitComposite(CombatActor* attacker, CombatActor* target, float amount) {
    // If the hit raises no event, the result stays NaN, which equals nothing, and the caller's
    // comparison fails instead of passing on an old value.
    float seen = NAN;
    // The address of the local serves as the listener's key. The handler also holds a reference to
    // that local, so it has to be removed before this function returns.
    target->DidTakeDamage.AddFunction(&seen, [&seen](CombatActor&, FloatLinearAttribute& d, Context*) { seen = d.CompositeValue(); });
    FloatLinearAttribute damage(amount);
    attacker->DealDamage(target, damage, nullptr);
    target->DidTakeDamage.RemoveAll(&seen);
    return seen;
  }
  CombatStatModifierConfig StatConfig(const std::string& stat, float amount, bool stacking = false) {
    CombatStatModifierConfig config;
    config.SetStatName(stat);
    config.SetAmount(amount);
    config.SetStackingEnabled(stacking);
    return config;
  }
  /// Steps frames until `condition` is false (at most `limit`); answers the frames stepped.
  int StepWhile(const std::function<bool()>& condition, int limit = 2000) {
    // The condition is tested before each step, so one that is false from the start costs no
    // frame. The limit keeps a context that does not expire from hanging the test.
    int frames = 0;
    for (; condition() && frames < limit; ++frames) world.Step();
    return frames;
  }
  static bool Holds(Actor* actor, const std::shared_ptr<ModifierContext>& context) {
    // Compares pointers, which remains valid after removal because the caller's shared_ptr keeps
    // the context alive.
    return std::ranges::find(actor->ModifierContexts(), context) != actor->ModifierContexts().end();
  }
};

// --- stat modifiers ------------------------------------------------------------------------

TEST_F(ModifierKindsTest, AStatModifierOffsetsTheStatUntilItStopsAndOnlyWhenItCan) {
  struct Case {
    const char* name;
    const char* stat;
    float amount;
    float during;
    bool negative;
  };
  // Only the first two rows change the stat: 10 + 5 = 15 and 10 − 4 = 6. The others leave it at
  // 10, and the sign follows the amount, with 0 not negative.
  const Case cases[] = {
      {"raises", "Damage", 5, 15, false},
      {"lowers", "Damage", -4, 6, true},
      {"amount 0", "Damage", 0, 10, false},
      {"no stat name", "", 5, 10, false},
      {"a stat the target lacks", "Armor", 5, 10, false},
  };
  CombatStat* damage = AddStat(foe, "Damage", 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* modifier = MakeModifier<CombatStatsModifier>(c.name);
    modifier->SetConfig(StatConfig(c.stat, c.amount));
    EXPECT_EQ(modifier->IsNegative(), c.negative);
    auto context = Apply(modifier, foe, hero);
    EXPECT_FLOAT_EQ(damage->Amount().CompositeValue(), c.during);
    // Cancelled, then ended, as a runner does with an invalid context: undone exactly once.
    context->CancelModification(foe);
    foe->RemoveModifierContext(context.get());
    EXPECT_FLOAT_EQ(damage->Amount().CompositeValue(), 10);
    // A modifier for a stat the target lacks does nothing; in particular it does not create the
    // stat.
    EXPECT_EQ(foe->GetStat("Armor"), nullptr);
  }
}

TEST_F(ModifierKindsTest, StackingDecidesWhetherContextsShareOneOffsetOrAddUp) {
  CombatStat* damage = AddStat(foe, "Damage", 10);
  struct Case {
    bool stacking;
    float withBoth, afterFirstStops, afterBothStop;
  };
  // Without stacking both contexts write the same offset: 10 + 5 = 15, and the first to stop
  // clears it although the other still runs. With stacking each has its own: 20, then 15, then 10.
  const Case cases[] = {{false, 15, 10, 10}, {true, 20, 15, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stacking ? "stacking" : "shared offset");
    // A new modifier for each row, so the two stacking modes cannot meet under one modifier's key.
    auto* modifier = MakeModifier<CombatStatsModifier>(c.stacking ? "Rally" : "War Cry");
    modifier->SetConfig(StatConfig("Damage", 5, c.stacking));
    auto first = Apply(modifier, foe);
    auto second = Apply(modifier, foe);
    EXPECT_FLOAT_EQ(damage->Amount().CompositeValue(), c.withBoth);
    foe->RemoveModifierContext(first.get());
    EXPECT_FLOAT_EQ(damage->Amount().CompositeValue(), c.afterFirstStops);
    foe->RemoveModifierContext(second.get());
    EXPECT_FLOAT_EQ(damage->Amount().CompositeValue(), c.afterBothStop);
  }
}

TEST_F(ModifierKindsTest, AStatOffsetIsClearedEvenWhenItsModifierWasDestroyedFirst) {
  CombatStat* damage = AddStat(foe, "Damage", 10);
  auto* modifier = MakeModifier<CombatStatsModifier>("Banner");
  modifier->SetConfig(StatConfig("Damage", 5));
  auto context = Apply(modifier, foe);
  // Destroy only marks the object, so the first step below still finds the modifier in place and
  // keeps the context. The second finds it gone and ends the context, and the stat must return to
  // 10 even so.
  world.Destroy(&modifier->GetSceneObject());
  world.Step();  // destroyed at the end of this frame
  EXPECT_TRUE(Holds(foe, context));
  world.Step();  // invalid now: cancelled and ended
  EXPECT_FALSE(Holds(foe, context));
  EXPECT_FLOAT_EQ(damage->Amount().CompositeValue(), 10);
}

/// A turret of a battle with a real controller and match clock, owning a power-up's timed
/// stat modifier, and a block-like fighter as its target.
class TimedStatModifierTest : public ModifierKindsTest {
 protected:
  Turret* turret = MakeTurret("Turret", {});
  // Null until SetUp has created the battle object; the tests set its elapsed time directly
  // instead of letting a match run.
  MatchDurationTimer* clock = nullptr;
  CombatStat* damage = AddStat(foe, "Damage", 10);

  void SetUp() override {
    // The base set-up runs first to give both fighters the Unit trait.
    ModifierKindsTest::SetUp();
    engine::SceneObject* battle = world.CreateObject("Battle");
    auto* gameplay = battle->AddComponent<GameplayController>();
    clock = battle->AddComponent<MatchDurationTimer>();
    gameplay->SetMatchDurationTimer(clock);
    Team* team = Make<Team>("Team");
    // Links the turret to the clock in steps: turret, team, gameplay controller, match timer. A
    // timed stat modifier owned by the turret reaches the match time along this chain, and a
    // missing link leaves its amount unscaled.
    turret->SetTeam(team);
    team->SetGameplayController(gameplay);
  }
  // Builds a modifier on the Damage stat; the last argument is the growth of its amount per second
  // of match time.
  TimedCombatStatsModifier* PowerUp(const std::string& name, float duration, float amount, float perSecond) {
    auto* modifier = MakeModifier<TimedCombatStatsModifier>(name);
    modifier->SetDuration(duration);
    modifier->SetConfig(StatConfig("Damage", amount));
    modifier->SetAmountPerSecondFactor(perSecond);
    return modifier;
  }
};

TEST_F(TimedStatModifierTest, TheAmountGrowsWithMatchTimeAndTheTotalAmountLengthensTheContext) {
  CombatStat* total = AddStat(turret, "Total Amount", 3);
  struct Case {
    float matchTime, stat;
  };
  // At 50 s the factor is 1 + 50 × 0.02 = 2, so the amount of 10 becomes 20 and the stat 30. At 0
  // s the factor is 1 and the stat 20.
  const Case cases[] = {{0, 20}, {50, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.matchTime);
    // Refilled for each row, because the context of the previous row set it to 0.
    total->SetAmount(FloatLinearAttribute(3));
    clock->SetTimeElapsed(c.matchTime);
    auto context = Apply(PowerUp("Frenzy", 2, 10, 0.02f), foe, turret);
    auto& timed = dynamic_cast<TimedCombatStatsModifierContext&>(*context);
    EXPECT_FLOAT_EQ(damage->Amount().CompositeValue(), c.stat);  // 10 + 10 × (1 + t × 0.02)
    // The multiplicator takes the owner's Total Amount of 3, yet the stat rises by the time-scaled
    // amount alone. The 3 goes into the duration: 2 + 3 = 5.
    EXPECT_FLOAT_EQ(timed.StatModifierMultiplicator(), 3);
    EXPECT_FLOAT_EQ(timed.Duration().CompositeValue(), 5) << "one more second per point of Total Amount";
    // Moves the clock while the context runs; a factor read again now would raise the stat.
    clock->SetTimeElapsed(c.matchTime + 100);
    EXPECT_FLOAT_EQ(damage->Amount().CompositeValue(), c.stat) << "the factor is taken once, at begin";
    // 4.5 is within 5, and the further second brings elapsed to 5.5, beyond it. Both numbers would
    // fail with the plain duration of 2.
    context->UpdateModification(foe, 4.5f);
    EXPECT_TRUE(Holds(foe, context));
    context->UpdateModification(foe, 1);
    EXPECT_FALSE(Holds(foe, context)) << "expired after 5 s";
    EXPECT_FLOAT_EQ(damage->Amount().CompositeValue(), 10);
    EXPECT_FLOAT_EQ(total->Amount().CompositeValue(), 0) << "the power-up's strength is spent";
  }
}

TEST_F(TimedStatModifierTest, WithoutTotalAmountTheStatStaysButTheContextStillRunsItsDuration) {
  // The turret has no Total Amount here, so nothing is added to Damage, while the clock of the
  // context runs as usual.
  auto context = Apply(PowerUp("Frenzy", 2, 10, 0.02f), foe, turret);
  auto& timed = dynamic_cast<TimedCombatStatsModifierContext&>(*context);
  EXPECT_FLOAT_EQ(damage->Amount().CompositeValue(), 10);
  EXPECT_FLOAT_EQ(timed.Duration().CompositeValue(), 2);
  const int frames = StepWhile([&] { return Holds(foe, context); });
  // Expiry needs elapsed to exceed the duration, and the summed frame times carry rounding, so a
  // tolerance of two frames is allowed.
  EXPECT_NEAR(frames * world.FixedDelta(), 2, 2 * world.FixedDelta());
}

TEST_F(TimedStatModifierTest, WithoutTheBattlesClockTheAmountIsNotScaled) {
  // The owner needs a Total Amount, or the stat would stay at 10 for that reason and the missing
  // clock would prove nothing.
  AddStat(hero, "Total Amount", 1);
  // With this clock in reach the result would be 30; the expected 20 shows that the unit amount of
  // 10 was added without growth.
  clock->SetTimeElapsed(50);
  Apply(PowerUp("Frenzy", 2, 10, 0.02f), foe, hero);  // a fighter of a neutral zone: no controller
  EXPECT_FLOAT_EQ(damage->Amount().CompositeValue(), 20);
}

// --- damage modifiers ----------------------------------------------------------------------

TEST_F(ModifierKindsTest, ScaleDamageScalesHitsOnTheConfiguredKindOnly) {
  // High toughness lets both targets survive the repeated hits of all rows.
  Unit* grunt = Target("Grunt", 1000, {ActorTrait::Unit});
  Unit* wall = Target("Wall", 1000, {ActorTrait::Block});
  struct Case {
    ActorTrait kind;
    float onFoe, onWall;
  };
  // A matching target takes 10 × 2 = 20 and another takes 10. None matches either target here, in
  // contrast to the toughness-based modifier further down.
  const Case cases[] = {{ActorTrait::Unit, 20, 10}, {ActorTrait::Block, 10, 20}, {ActorTrait::None, 20, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    auto* modifier = MakeModifier<ScaleDamageModifier>("Fury");
    modifier->SetActorsTypeToApplyModifier(c.kind);
    modifier->SetScaleFactor(2);
    auto context = Apply(modifier, hero);
    modifier->SetScaleFactor(5);  // the context keeps the values it was created with
    EXPECT_FLOAT_EQ(NextHitComposite(hero, grunt, 10), c.onFoe);
    EXPECT_FLOAT_EQ(NextHitComposite(hero, wall, 10), c.onWall);
    context->CancelModification(hero);
    EXPECT_FLOAT_EQ(NextHitComposite(hero, grunt, 10), c.onFoe) << "a cancel alone keeps listening";
    // Removal is what stops the listening. Code that only cancels a context must also end it, or
    // hits stay scaled.
    hero->RemoveModifierContext(context.get());
    EXPECT_FLOAT_EQ(NextHitComposite(hero, grunt, 10), 10);
  }
}

TEST_F(ModifierKindsTest, ToughnessBasedDamageAddsAShareOfTheMeasuredToughness) {
  Hit(foe, hero, 20);  // the hero stands at 80 of 100
  struct Case {
    const char* name;
    ActorTrait required;
    bool usesTarget, missing;
    float composite;
  };
  // Each target stands at 40 of 100; the bonus is 10 %.
  const Case cases[] = {
      {"target's missing toughness", ActorTrait::Unit, true, true, 16},
      {"target's current toughness", ActorTrait::Unit, true, false, 14},
      {"runner's missing toughness", ActorTrait::Unit, false, true, 12},
      {"runner's current toughness", ActorTrait::Unit, false, false, 18},
      {"a target of another kind", ActorTrait::Block, true, true, 10},
      {"None is no wildcard", ActorTrait::None, true, true, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Unit* target = Target(c.name, 100, {ActorTrait::Unit});
    Hit(foe, target, 60);
    auto* modifier = MakeModifier<ToughnessBasedDamageModifier>("Executioner");
    modifier->SetTargetRequiredTrait(c.required);
    modifier->SetUsesTargetToughness(c.usesTarget);
    modifier->SetBasedOnMissingToughness(c.missing);
    modifier->SetBonusDamagePercentage(10);
    auto context = Apply(modifier, hero);
    EXPECT_FLOAT_EQ(NextHitComposite(hero, target, 10), c.composite);
    hero->RemoveModifierContext(context.get());
    // Even after the largest hit of 18 the target has 22 left, so this small hit still reaches a
    // living target and shows that the bonus is gone.
    EXPECT_FLOAT_EQ(NextHitComposite(hero, target, 1), 1);
  }
}

TEST_F(ModifierKindsTest, AToughnessBonusRaisesBothValuesAndLowersTheMaximumOnceWhenItStops) {
  auto* modifier = MakeModifier<ToughnessBonusModifier>("Fortify");
  modifier->SetBonus(50);
  struct Case {
    const char* name;
    float damageWhileBonused;
    bool cancelFirst;
    float currentAfter;
  };
  // With the bonus the wall stands at 150 of 150. When it ends, the current value is cut to the
  // restored maximum of 100; after 120 damage it is 30, already below 100, and stays.
  const Case cases[] = {
      {"ended", 0, false, 100},
      {"cancelled, then ended", 0, true, 100},
      {"damaged below the old maximum", 120, false, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Unit* wall = Target(c.name, 100, {ActorTrait::Block});
    auto context = Apply(modifier, wall);
    EXPECT_FLOAT_EQ(wall->Toughness(), 150);
    EXPECT_FLOAT_EQ(wall->CurrentToughness(), 150);
    Hit(hero, wall, c.damageWhileBonused);
    // Cancel and end both run in this row. Taking the bonus back in each would leave a maximum of
    // 50 instead of 100.
    if (c.cancelFirst) context->CancelModification(wall);
    wall->RemoveModifierContext(context.get());
    EXPECT_FLOAT_EQ(wall->Toughness(), 100);
    EXPECT_FLOAT_EQ(wall->CurrentToughness(), c.currentAfter);
  }
  // A negative bonus is ignored when applied, so it has to be ignored on removal as well;
  // subtracting −50 there would raise the maximum to 150.
  modifier->SetBonus(-50);
  EXPECT_TRUE(modifier->IsNegative());
  Apply(modifier, foe);
  EXPECT_FLOAT_EQ(foe->Toughness(), 100);
  foe->RemoveModifierContexts();
  EXPECT_FLOAT_EQ(foe->Toughness(), 100) << "a negative bonus never changes toughness";
}

TEST_F(ModifierKindsTest, AToughnessBonusWhoseOwnerDiesIsTakenBackOnceInBattle) {
  auto* modifier = MakeModifier<ToughnessBonusModifier>("Fortify");
  modifier->SetBonus(50);
  Unit* priest = Fighter("Priest", 1);
  auto context = Apply(modifier, foe, priest);
  // The runner has to notice the lost owner by itself here. It cancels and ends the context in
  // succession, and the bonus may be taken back only once.
  RunningZone()->RemoveActor(priest);
  world.Destroy(&priest->GetSceneObject());
  world.Run(3);
  EXPECT_FALSE(Holds(foe, context));
  EXPECT_FLOAT_EQ(foe->Toughness(), 100);
  EXPECT_FLOAT_EQ(foe->CurrentToughness(), 100);
}

TEST_F(ModifierKindsTest, AShieldAbsorbsUntilSpentAndIsDroppedAtTheNextFrame) {
  auto* modifier = MakeModifier<ShieldModifier>("Aegis");
  modifier->SetAmount(30);
  auto context = Apply(modifier, foe);
  auto& shield = dynamic_cast<ShieldModifierContext&>(*context);
  // Attached after the shield was applied, so the log holds the removal alone.
  RecordAbilityEvents(foe);
  // The shield of 30 takes all 20 and keeps 10. The next hit of 20 uses up those 10 and lets 10
  // through.
  EXPECT_FLOAT_EQ(Hit(hero, foe, 20), 0);
  EXPECT_FLOAT_EQ(shield.RemainingAmount(), 10);
  EXPECT_FLOAT_EQ(Hit(hero, foe, 20), 10);
  EXPECT_FLOAT_EQ(shield.RemainingAmount(), 0);
  EXPECT_FLOAT_EQ(Hit(hero, foe, 5), 5) << "a spent shield absorbs nothing more";
  // Spending the shield only makes its context invalid; the removal waits for the runner's next
  // frame. That is why the hit before this line met a shield that was still attached but empty.
  world.Step();
  EXPECT_EQ(log.Take(), "ContextRemoved(Aegis)");
  EXPECT_FALSE(Holds(foe, context));
}

TEST_F(ModifierKindsTest, ShieldsKeepSeparateOffsetsActInOrderAndSpendBeforeFactors) {
  auto* small = MakeModifier<ShieldModifier>("Buckler");
  small->SetAmount(5);
  auto* large = MakeModifier<ShieldModifier>("Tower Shield");
  large->SetAmount(100);
  auto first = Apply(small, foe);
  auto second = Apply(large, foe);
  auto& buckler = dynamic_cast<ShieldModifierContext&>(*first);
  auto& tower = dynamic_cast<ShieldModifierContext&>(*second);
  // Each shield writes its absorption into the damage under its own name. With a shared name the
  // second would overwrite what the first had taken off.
  EXPECT_NE(buckler.OffsetName(), tower.OffsetName());
  // A search from the back limited to position 0 succeeds only if the name starts with the prefix.
  EXPECT_EQ(buckler.OffsetName().rfind("ShieldPrevented", 0), 0u);

  // The hit carries a factor of 2 (a scaled attacker), so 20 arrives. The offsets are added
  // before the factor: the buckler spends 5 and takes 10 off (20 → 10); the tower, seeing
  // 10, spends 10 and takes 20 off, leaving a negative hit that does nothing.
  FloatLinearAttribute damage(10);
  damage.SetFactor("Fury", 2);
  hero->DealDamage(foe, damage, nullptr);
  EXPECT_FLOAT_EQ(buckler.RemainingAmount(), 0);
  EXPECT_FLOAT_EQ(damage.GetOffset(buckler.OffsetName()), -5);
  // The tower is charged the 10 that it saw arriving, so 100 − 10 = 90 remain. The final value is
  // (10 − 5 − 10) × 2 = −10.
  EXPECT_FLOAT_EQ(damage.GetOffset(tower.OffsetName()), -10);
  EXPECT_FLOAT_EQ(tower.RemainingAmount(), 90);
  EXPECT_FLOAT_EQ(damage.CompositeValue(), -10);
  EXPECT_FLOAT_EQ(foe->CurrentToughness(), 100);
}

TEST_F(ModifierKindsTest, AShieldsAmountIsFoldedWithStatsAndItExpiresWithItsDuration) {
  AddStat(hero, "Faith", 20);
  auto* faith = FormulaStat<PercentageCombatStat>("Faith Bonus", 1);
  // Takes the owner's Faith in full and adds it to the shield: 10 + 20 = 30.
  faith->SetStatName("Faith");
  auto* modifier = MakeModifier<ShieldModifier>("Blessing");
  modifier->SetAmount(10);
  modifier->SetOwnerBasedAmountStats({faith});
  modifier->SetDuration(1);
  auto context = Apply(modifier, foe, hero);
  EXPECT_FLOAT_EQ(dynamic_cast<ShieldModifierContext&>(*context).RemainingAmount(), 30);
  StepWhile([&] { return Holds(foe, context); });
  // Nothing had been absorbed before, so a shield still listening would have 30 left and swallow
  // this hit completely.
  EXPECT_FLOAT_EQ(Hit(hero, foe, 20), 20) << "an expired shield has stopped listening";
}

TEST_F(ModifierKindsTest, LifestealHealsByAShareOfTheWholeHitOnTargetsOfItsKind) {
  auto* modifier = MakeModifier<LifestealModifier>("Vampirism");
  modifier->SetEnemyRequiredTrait(ActorTrait::Unit);
  modifier->SetPercentageStolen(25);
  struct Case {
    const char* name;
    std::vector<ActorTrait> traits;
    float targetToughness;
    float healed;
  };
  // A quarter of the 40 dealt is 10. The target with 5 left gives the same 10, because the hit's
  // value counts and not the toughness it removed; the block does not match the required trait.
  const Case cases[] = {
      {"a unit", {ActorTrait::Unit}, 100, 10},
      {"a unit with 5 left", {ActorTrait::Unit}, 5, 10},
      {"a block", {ActorTrait::Block}, 100, 0},
  };
  auto context = Apply(modifier, hero);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Makes room for the healing, since a hero at full toughness could not show any gain.
    Hit(foe, hero, 50);
    Unit* target = Target(c.name, c.targetToughness, c.traits);
    const float before = hero->CurrentToughness();
    Hit(hero, target, 40);
    EXPECT_FLOAT_EQ(hero->CurrentToughness() - before, c.healed);
    // Brings the hero back to exactly 100 for the next row. The last check depends on it: 100 − 50
    // = 50, with no healing added.
    hero->SetToughness(100);
    FloatLinearAttribute refill(100);
    hero->Heal(refill);
  }
  hero->RemoveModifierContext(context.get());
  Hit(foe, hero, 50);
  Hit(hero, foe, 40);
  EXPECT_FLOAT_EQ(hero->CurrentToughness(), 50) << "no lifesteal after it ended";
}

// --- damage over time ----------------------------------------------------------------------

TEST_F(ModifierKindsTest, DamageOverTimeTicksItsShareEveryFrameAndNeverMoreThanTheTotal) {
  const float delta = world.FixedDelta();
  auto* poison = MakeModifier<DamageOverTimeModifier>("Poison");
  poison->SetTotalAmount(10);
  poison->SetDuration(5);
  EXPECT_TRUE(poison->IsNegative());
  auto context = Apply(poison, foe, hero);
  world.Run(60);
  // A total of 10 over 5 s is 2 per second, spread over 60 frames of delta each. The tolerance
  // covers the summed rounding of the small ticks.
  EXPECT_NEAR(100 - foe->CurrentToughness(), 2 * 60 * delta, 1e-3) << "2 per second of frame time";
  StepWhile([&] { return Holds(foe, context); });
  // The upper bound matters most: the expiring frame must not add a full share beyond 10. The
  // lower bound accepts that the final partial tick may be lost to rounding.
  const float dealt = 100 - foe->CurrentToughness();
  EXPECT_LE(dealt, 10 + 1e-3);
  EXPECT_GE(dealt, 10 - 2 * delta - 1e-3) << "short by at most one frame's share";
  // Further frames must leave this value alone, which shows that the removed context has no tick
  // pending.
  const float after = foe->CurrentToughness();
  world.Run(5);
  EXPECT_FLOAT_EQ(foe->CurrentToughness(), after);
}

TEST_F(ModifierKindsTest, DamageOverTimeWithoutDurationDealsTheTotalEverySecondAndNeverExpires) {
  auto* poison = MakeModifier<DamageOverTimeModifier>("Curse");
  poison->SetTotalAmount(10);
  auto context = Apply(poison, foe, hero);
  // Without a duration the total counts per second: 10 × 0.5 = 5 per call, 20 after 2 seconds, and
  // the context is still attached.
  for (int i = 0; i < 4; ++i) context->UpdateModification(foe, 0.5f);
  EXPECT_FLOAT_EQ(foe->CurrentToughness(), 80);
  EXPECT_TRUE(Holds(foe, context));
}

TEST_F(ModifierKindsTest, DamageOverTimeTicksGoThroughTheOrdinaryDamagePath) {
  // The owner's scaling and lifesteal and the target's shield act on each tick; the tick
  // arrives with the context as a continuous source.
  auto* fury = MakeModifier<ScaleDamageModifier>("Fury");
  fury->SetScaleFactor(2);
  Apply(fury, hero);
  auto* vampirism = MakeModifier<LifestealModifier>("Vampirism");
  vampirism->SetEnemyRequiredTrait(ActorTrait::Unit);
  vampirism->SetPercentageStolen(50);
  Apply(vampirism, hero);
  auto* aegis = MakeModifier<ShieldModifier>("Aegis");
  aegis->SetAmount(1);
  Apply(aegis, foe);
  // Leaves the hero at 50, so the healing is not hidden by the maximum: 50 + 9 = 59.
  Hit(foe, hero, 50);
  bool continuous = false;
  foe->DidTakeDamage.AddFunction(this, [&](CombatActor&, FloatLinearAttribute&, Context* source) {
    // The null check is needed because plain hits pass no source; a tick passes its context, which
    // reports itself as continuous.
    continuous = source != nullptr && source->IsContinuous();
  });

  auto* poison = MakeModifier<DamageOverTimeModifier>("Poison");
  poison->SetTotalAmount(10);
  auto context = Apply(poison, foe, hero);
  context->UpdateModification(foe, 1);  // 10, scaled to 20, 1 absorbed (×2) → 18 lands
  EXPECT_FLOAT_EQ(foe->CurrentToughness(), 82);
  EXPECT_FLOAT_EQ(hero->CurrentToughness(), 59) << "half of what landed comes back";
  EXPECT_TRUE(continuous);
}

TEST_F(ModifierKindsTest, EveryDamageOverTimeTickStartsAfreshFromItsTemplate) {
  // What the target's handlers did to one tick never carries into the next, nor into the
  // outer tick when a handler makes the same context tick again from inside.
  auto* poison = MakeModifier<DamageOverTimeModifier>("Poison");
  poison->SetTotalAmount(10);
  auto context = Apply(poison, foe, hero);
  std::vector<float> arriving;
  std::vector<float> landing;
  bool nest = false;
  // Runs before the damage lands and may change it. The value is recorded first, so the list shows
  // each tick as it came from the context, before this handler adds an offset.
  foe->WillTakeDamage.AddFunction(this, [&](CombatActor&, FloatLinearAttribute& damage) {
    arriving.push_back(damage.CompositeValue());
    if (!nest) {
      damage.SetOffset("Bite", 1);
      return;
    }
    // Cleared before the nested call, because that call enters this same handler and would
    // otherwise recurse without end.
    nest = false;
    damage.SetOffset("Sting", 2);
    // Half a second gives an inner tick of 5, which receives Bite and lands as 6 while the outer
    // tick is still waiting here. The outer one then lands as 10 + 2 = 12, untouched by Bite.
    context->UpdateModification(foe, 0.5f);
  });
  foe->DidTakeDamage.AddFunction(this, [&](CombatActor&, FloatLinearAttribute& damage, Context*) {
    landing.push_back(damage.CompositeValue());
  });
  context->UpdateModification(foe, 1);
  context->UpdateModification(foe, 1);
  nest = true;
  context->UpdateModification(foe, 1);
  EXPECT_EQ(arriving, (std::vector<float>{10, 10, 10, 5}));
  EXPECT_EQ(landing, (std::vector<float>{11, 11, 6, 12})) << "the inner tick lands first, the outer keeps its own offset";
  EXPECT_FLOAT_EQ(foe->CurrentToughness(), 100 - 11 - 11 - 6 - 12);
}

TEST_F(ModifierKindsTest, HealingOverTimeHealsTheTargetFromTheOwner) {
  // Lowers the foe to 50 so that healing can show.
  Hit(hero, foe, 50);
  auto* regeneration = MakeModifier<DamageOverTimeModifier>("Regeneration");
  regeneration->SetTotalAmount(20);
  regeneration->SetDuration(2);
  regeneration->SetDamageCategory(DamageOverTimeModifier::DamageCateogry::Healing);
  RecordCombatEvents(hero);
  auto context = Apply(regeneration, foe, hero);
  // 20 over 2 s is 10 per second, which lifts 50 to 60. The event is recorded on the hero, because
  // the owner counts as the healer.
  context->UpdateModification(foe, 1);
  EXPECT_FLOAT_EQ(foe->CurrentToughness(), 60);
  EXPECT_EQ(log.Take(), "Hero.DidApplyHealing(Foe)");
}

TEST_F(ModifierKindsTest, ADurationModifierScalesTheTicksOfDamageOverTimeNotItsDuration) {
  auto* slow = MakeModifier<DurationModifier>("Potency");
  slow->SetScaleFactor(0.5f);
  slow->SetAffectsNegativeModifiers(true);
  // Applied before the poison, since a duration modifier acts on contexts that begin after it.
  Apply(slow, foe);
  auto* poison = MakeModifier<DamageOverTimeModifier>("Poison");
  poison->SetTotalAmount(10);
  poison->SetDuration(5);
  auto context = Apply(poison, foe, hero);
  auto& dot = dynamic_cast<DamageOverTimeModifierContext&>(*context);
  EXPECT_FLOAT_EQ(dot.Duration().CompositeValue(), 5);
  context->UpdateModification(foe, 1);
  // The tick of 2 is halved to 1, while the duration above keeps its 5 s. Halving both would cut
  // the total to a quarter.
  EXPECT_FLOAT_EQ(foe->CurrentToughness(), 99);
}

TEST_F(ModifierKindsTest, DamageOverTimeOfAnOwnerThatIsNoCombatActorOnlyRunsItsClock) {
  auto* poison = MakeModifier<DamageOverTimeModifier>("Poison");
  poison->SetTotalAmount(10);
  poison->SetDuration(1);
  // A plain actor cannot deal damage, so there is no attacker for the ticks. The context must
  // accept that and still count its time.
  auto context = Apply(poison, foe, Make<Actor>("Plain"));
  context->UpdateModification(foe, 0.5f);
  // The negative delta neither ticks nor turns the clock back: elapsed stays at 0.5, so the next
  // 0.75 reaches 1.25 and passes the duration of 1.
  context->UpdateModification(foe, -5);
  EXPECT_FLOAT_EQ(foe->CurrentToughness(), 100);
  context->UpdateModification(foe, 0.75f);
  EXPECT_FALSE(Holds(foe, context));
}

TEST_F(ModifierKindsTest, ADamageOverTimePacketAttachesItsModifierAfterTheInstantHit) {
  auto* packet = Make<CombatDamageOverTime>("Poisoned Blade");
  auto* poison = MakeModifier<DamageOverTimeModifier>("Poison");
  poison->SetTotalAmount(4);
  poison->SetDuration(2);
  packet->SetModifier(poison);
  packet->SetAmount(10);
  packet->ApplyDamage(hero, foe, nullptr);
  // Stops the test if nothing was attached, since the next line indexes the first context.
  ASSERT_EQ(foe->ModifierContexts().size(), 1u);
  foe->ModifierContexts()[0]->UpdateModification(foe, 1);
  // The instant hit takes 10 and one second of poison takes 4 / 2 = 2, which leaves 88.
  EXPECT_FLOAT_EQ(foe->CurrentToughness(), 88);
}

}  // namespace
}  // namespace velmorratest

// Economy and ability modifiers: kill rewards multiplied and rounded down per modifier,
// level-up prices with named cost factors, and trait disablers switching effect traits off
// for a while, each trait lifted exactly once. Also the registration of every modifier and
// collectible kind under its design field names.

#include "tests/battle/model_fixtures.h"

#include "battle/gameplay/CombatGoldConfig.h"
#include "battle/gameplay/CombatGoldContext.h"
#include "battle/model/BlockLevelUpCostConfig.h"
#include "battle/modifiers/CombatStatsModifier.h"
#include "battle/modifiers/DamageOverTimeModifier.h"
#include "battle/modifiers/GoldRewardModifier.h"
#include "battle/modifiers/LevelUpCostModifier.h"
#include "battle/modifiers/TraitDisablerModifier.h"

#include "engine/core/Reflection.h"

#include <map>

namespace velmorratest {
namespace {

using namespace velmorra;
using EffectTrait = AbilityEffect::Trait;

// Checks gold and price factors by their results: modifiers are applied to a killer or a block,
// and the reward event or the price is then evaluated. Rounding makes the outcome depend on where
// each step rounds, so the cases use amounts that do not divide evenly.
class EconomyModifierTest : public ModelTest {
 protected:
  Unit* killer = Fighter("Killer", 100);

  GoldRewardModifier* Gold(const std::string& name, float factor) {
    auto* modifier = MakeModifier<GoldRewardModifier>(name);
    modifier->SetRewardFactor(factor);
    return modifier;
  }
  // Raises the killer's reward event by hand. Modifiers applied to the killer listen to it and
  // change the amount inside the context, so the return value is the base after each of them has
  // acted.
  int Reward(int base) {
    CombatGoldContext context;
    context.SetAmount(base);
    killer->GoldRewardIncoming(context);
    return context.Amount();
  }
  LevelUpCostModifier* Cost(const std::string& name, float factor) {
    auto* modifier = MakeModifier<LevelUpCostModifier>(name);
    modifier->SetCostFactor(factor);
    return modifier;
  }
};

TEST_F(EconomyModifierTest, GoldModifiersMultiplyAndRoundDownOneAfterAnother) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, float>> modifiers;
    int base, reward;
  };
  // For 7 at 1.5 the product 10.5 becomes 10, and a second factor gives 10 × 1.5 = 15. The
  // negative base shows the rounding direction: −3 × 1.5 = −4.5 becomes −5, where truncation would
  // give −4.
  const Case cases[] = {
      {"one at 1.5", {{"Greed", 1.5f}}, 7, 10},
      {"two of one modifier", {{"Greed", 1.5f}, {"Greed", 1.5f}}, 7, 15},
      {"two modifiers", {{"Greed", 1.5f}, {"Avarice", 1.5f}}, 7, 15},
      {"a factor of 0", {{"Poverty", 0}}, 7, 0},
      {"rounded towards negative infinity", {{"Debt", 1.5f}}, -3, -5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Keyed by name so that a row naming "Greed" twice applies one modifier in two contexts,
    // whereas different names create separate modifiers.
    std::map<std::string, GoldRewardModifier*> made;
    for (const auto& [name, factor] : c.modifiers) {
      // A reference into the map: a new name starts as null, and the assignment below stores the
      // modifier for later entries of the row.
      GoldRewardModifier*& modifier = made[name];
      if (modifier == nullptr) modifier = Gold(name, factor);
      Apply(modifier, killer);
    }
    EXPECT_EQ(Reward(c.base), c.reward);
    // Ends this row's contexts so that its factors do not leak into the next row; the base must
    // then pass through unchanged.
    killer->RemoveModifierContexts();
    EXPECT_EQ(Reward(c.base), c.base) << "no modifier listens after its context stopped";
  }
  // A factor of 0.5 reduces the reward and counts as negative; a factor of 1 changes nothing and
  // does not.
  EXPECT_TRUE(Gold("Probe", 0.5f)->IsNegative());
  EXPECT_FALSE(Gold("Probe", 1)->IsNegative());
}

TEST_F(EconomyModifierTest, AKillRewardIsMultipliedBeforeTheTurretLevelFactor) {
  auto* config = Make<CombatGoldConfig>("Gold");
  config->SetRewards(7, 0, 0, 0, 10);
  Apply(Gold("Greed", 1.5f), killer);
  Unit* victim = Fighter("Victim", 10);
  // The victim's kind selects the configured reward. The killer's modifier turns 7 into 10.5,
  // which is rounded down to 10.
  victim->SetTraits({ActorTrait::Unit});
  EXPECT_EQ(config->GetReward(killer, victim), 10);
}

TEST_F(EconomyModifierTest, LevelUpCostFactorsShareAKeyPerModifierAndMultiplyAcrossModifiers) {
  Block* block = MakeBlock("Archers", 50);
  auto* price = Make<BlockLevelUpCostConfig>("Price");
  price->SetCosts(10, 5);  // a level-0 block costs 15, a level-1 block 35
  struct Case {
    const char* name;
    std::vector<LevelUpCostModifier*> modifiers;
    int level, cost;
  };
  // Created once and shared by the rows, since the factor's key belongs to the modifier: listing
  // the same pointer twice must give two contexts that write one key.
  LevelUpCostModifier* discount = Cost("Discount", 0.5f);
  LevelUpCostModifier* guild = Cost("Guild", 0.8f);
  // Two modifiers multiply: 15 × 0.5 × 0.8 = 6. Two contexts of one modifier count once: 35 × 0.5
  // = 17.5, rounded down to 17; counted twice it would be 8.75.
  const Case cases[] = {
      {"none", {}, 0, 15},
      {"two modifiers", {discount, guild}, 0, 6},
      {"one modifier, two contexts", {discount, discount}, 1, 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    block->SetLevel(c.level);
    // The contexts are kept so that exactly these can be stopped after the price is read.
    std::vector<std::shared_ptr<ModifierContext>> contexts;
    for (LevelUpCostModifier* modifier : c.modifiers) contexts.push_back(Apply(modifier, block));
    EXPECT_EQ(price->GetCost(block), c.cost);
    for (const auto& context : contexts) {
      // Cancel followed by removal is the order a runner uses for an invalid context, so the
      // factor's clean-up has to tolerate being reached twice.
      context->CancelModification(block);
      block->RemoveModifierContext(context.get());
    }
  }
  // The block still has level 1 from the last row, so 35 is its full price.
  EXPECT_EQ(price->GetCost(block), 35) << "no factor is written once they stopped";
  // For prices the sign is the reverse of gold rewards: a factor above 1 makes levelling dearer
  // and is negative, while the discount is not.
  EXPECT_TRUE(Cost("Tax", 1.2f)->IsNegative());
  EXPECT_FALSE(discount->IsNegative());
}

/// A fighter with a running attack and a walk, for the trait disablers.
class TraitDisablerTest : public ModelTest {
 protected:
  // Must stay declared before the abilities, because members are initialised in declaration order
  // and both initialisers below use the unit.
  Unit* unit = Fighter("Soldier", 100);
  // The effects are endless, so an activated ability keeps running until something cancels it; a
  // cancel in the log therefore comes from a disabler.
  Ability* attack = AddAbility(unit, "Attack", 0, {EndlessEffect(unit, "Strike", {EffectTrait::Attack})});
  Ability* walk = AddAbility(unit, "Walk", 0, {EndlessEffect(unit, "Step", {EffectTrait::Moving})});

  void SetUp() override {
    world.Step();  // the delayed ability start
    // Both trait events and ability cancels go to one log, which lets the tests check their order
    // relative to each other.
    unit->DisabledTraitAdded.AddFunction(this, [this](Actor&, EffectTrait t) { log.Add("Disabled(" + engine::EnumName(t) + ")"); });
    unit->DisabledTraitRemoved.AddFunction(this, [this](Actor&, EffectTrait t) { log.Add("Lifted(" + engine::EnumName(t) + ")"); });
    unit->AbilityCanceled.AddFunction(this, [this](Actor&, AbilityActivationContext& c) { log.Add("Canceled(" + c.GetAbility()->Name() + ")"); });
  }
  // The default duration of 0 makes a disabler that does not expire on its own.
  TraitDisablerModifier* Disabler(const std::string& name, std::vector<EffectTrait> traits, float duration = 0) {
    auto* modifier = MakeModifier<TraitDisablerModifier>(name);
    modifier->SetDisabledTraits(std::move(traits));
    modifier->SetDuration(duration);
    return modifier;
  }
};

TEST_F(TraitDisablerTest, ADisablerCancelsAndForbidsTheTraitUntilItsDurationRunsOut) {
  // Both abilities run before the stun, so the log can show that only Attack is cancelled and the
  // walk goes on.
  ASSERT_TRUE(unit->ActivateAbility(attack));
  ASSERT_TRUE(unit->ActivateAbility(walk));
  TraitDisablerModifier* stun = Disabler("Stun", {EffectTrait::Attack}, 0.5f);
  EXPECT_TRUE(stun->IsNegative());
  auto context = Apply(stun, unit);
  // The running ability is cancelled before the trait is announced as disabled, so a listener to
  // the second event finds the attack already stopped.
  EXPECT_EQ(log.Take(), "Canceled(Attack) Disabled(Attack)");
  EXPECT_FALSE(unit->ActivateAbility(attack));
  // Stops one frame short of the duration. With a step of 0.02 s, for instance, 0.5 s is 25 frames
  // and this runs 24; the 3 frames after it carry the clock clearly past the end.
  world.Run(static_cast<int>(0.5f / world.FixedDelta()) - 1);
  EXPECT_EQ(log.Take(), "") << "still running just before its duration";
  world.Run(3);
  EXPECT_EQ(log.Take(), "Lifted(Attack)");
  EXPECT_TRUE(unit->ActivateAbility(attack));
}

TEST_F(TraitDisablerTest, EachDisablerLiftsItsOwnTraitsExactlyOnce) {
  auto first = Apply(Disabler("Fear", {EffectTrait::Attack}), unit);
  // Attack is listed twice on purpose. Each entry is counted, so together with the first disabler
  // the trait is held three times.
  auto second = Apply(Disabler("Silence", {EffectTrait::Attack, EffectTrait::Moving, EffectTrait::Attack}), unit);
  log.Take();
  // Cancelled, then ended: lifted at the cancel only.
  first->CancelModification(unit);
  unit->RemoveModifierContext(first.get());
  // The notice is raised for each hold that is released, even while others remain. A listener must
  // not take it to mean that the trait is usable again.
  EXPECT_EQ(log.Take(), "Lifted(Attack)");
  EXPECT_FALSE(unit->ActivateAbility(attack)) << "the second disabler still holds Attack";
  unit->RemoveModifierContext(second.get());
  // One notice per list entry, in list order and with the duplicate included; only then does the
  // count for Attack reach zero.
  EXPECT_EQ(log.Take(), "Lifted(Attack) Lifted(Moving) Lifted(Attack)");
  EXPECT_TRUE(unit->DisabledEffectTraits().empty());
  EXPECT_TRUE(unit->ActivateAbility(attack));
}

TEST_F(TraitDisablerTest, AnEndlessDisablerHoldsUntilItsTargetIsDismissedOrItsOwnerIsGone) {
  auto endless = Apply(Disabler("Curse", {EffectTrait::Moving}), unit);
  // Far more frames than the timed stun needed, to show that a duration of 0 does not run out.
  world.Run(100);
  EXPECT_FALSE(unit->ActivateAbility(walk));

  Unit* caster = Fighter("Caster", 10);
  Apply(Disabler("Hex", {EffectTrait::Attack}), unit, caster);
  log.Take();
  RunningZone()->RemoveActor(caster);
  world.Destroy(&caster->GetSceneObject());
  // Destruction takes effect at the end of a frame, so the runner needs a further frame to find
  // the owner gone, cancel the context and end it. The trait is still lifted only once.
  world.Run(2);
  EXPECT_EQ(log.Take(), "Lifted(Attack)") << "cancelled and ended once its owner is gone";

  // Dismissal ends the contexts still attached. Only Moving is left to lift, as Attack was
  // released with the caster.
  unit->Dismiss();
  EXPECT_EQ(log.Take(), "Lifted(Moving)");
  EXPECT_TRUE(unit->DisabledEffectTraits().empty());
}

TEST_F(TraitDisablerTest, ADestroyedDisablerLeavesNoTraitDisabled) {
  TraitDisablerModifier* stun = Disabler("Stun", {EffectTrait::Attack});
  auto context = Apply(stun, unit);
  log.Take();
  // Here the modifier itself goes, not its owner or target. The context must still release its
  // hold on Attack, or the unit could not attack again.
  world.Destroy(&stun->GetSceneObject());
  world.Run(2);
  EXPECT_EQ(log.Take(), "Lifted(Attack)");
  EXPECT_TRUE(unit->ModifierContexts().empty()) << "its context, now invalid, was dropped";
  EXPECT_TRUE(unit->ActivateAbility(attack));
}

}  // namespace
}  // namespace velmorratest

namespace velmorratest {
namespace {

using namespace velmorra;

class KindsRegistrationTest : public ModelTest {};

// Data refers to these kinds and fields by text, so renaming one in code without its registered
// name would break the lookup. The table checks that the listed fields exist and does not rule out
// others.
TEST_F(KindsRegistrationTest, ModifierAndCollectibleKindsAreRegisteredWithTheirDesignFields) {
  struct Expect {
    const char* type;
    std::vector<const char*> fields;
  };
  const Expect expected[] = {
      {"CombatStatsModifier", {"config"}},
      {"TimedCombatStatsModifier", {"amountPerSecondFactor", "config", "duration"}},
      {"ScaleDamageModifier", {"actorsTypeToApplyModifier", "scaleFactor"}},
      {"ToughnessBasedDamageModifier", {"targetRequiredTrait", "usesTargetToughness", "basedOnMissingToughness", "bonusDamagePercentage"}},
      {"ToughnessBonusModifier", {"bonus"}},
      {"ShieldModifier", {"amount", "ownerBasedAmountStats", "targetBasedAmountStats", "duration"}},
      {"LifestealModifier", {"enemyRequiredTrait", "percentageStolen"}},
      {"DamageOverTimeModifier", {"totalAmount", "ownerBasedAmountStats", "targetBasedAmountStats", "damageCategory", "duration"}},
      {"GoldRewardModifier", {"rewardFactor"}},
      {"LevelUpCostModifier", {"costFactor"}},
      {"TraitDisablerModifier", {"disabledTraits", "duration"}},
      {"GoldCollectible", {"goldPerSecond", "toughness"}},
      {"HealingCollectible", {"healingPerSecond", "requiredTargetTraits"}},
      {"ActivatedCollectible", {"collectibleAbility"}},
      {"ActorDataCollection", {"actors", "statNames"}},
  };
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.type);
    const engine::TypeInfo* type = engine::Reflection::Find(e.type);
    // An assertion that stops the test, because the next line dereferences the type. Missing
    // fields are only reported, so one run lists them all for a type.
    ASSERT_NE(type, nullptr);
    for (const char* field : e.fields) EXPECT_NE(type->FindField(field), nullptr) << field;
  }
}

TEST_F(KindsRegistrationTest, ACopiedModifierKeepsItsConfigurationAndCategory) {
  auto* banner = MakeModifier<CombatStatsModifier>("Banner");
  CombatStatModifierConfig config;
  config.SetStatName("Damage");
  config.SetAmount(5);
  config.SetStackingEnabled(true);
  banner->SetConfig(config);
  // Instantiate makes a second modifier from the first; the checks show that the nested config
  // came along with its stat name, amount and stacking flag.
  auto* copy = world.Instantiate(*banner);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->StatName(), "Damage");
  EXPECT_FLOAT_EQ(copy->Amount(), 5);
  EXPECT_TRUE(copy->Config().StackingEnabled());

  auto* regeneration = MakeModifier<DamageOverTimeModifier>("Regeneration");
  // A modifier left at its initial category deals damage, so Healing on the copy proves that the
  // value was carried over and not merely initialised.
  regeneration->SetDamageCategory(DamageOverTimeModifier::DamageCateogry::Healing);
  regeneration->SetDuration(3);
  auto* copied = world.Instantiate(*regeneration);
  EXPECT_EQ(copied->DamageCategory(), DamageOverTimeModifier::DamageCateogry::Healing);
  EXPECT_FLOAT_EQ(copied->Duration(), 3);
  EXPECT_EQ(engine::EnumName(DamageOverTimeModifier::DamageCateogry::Healing), "Healing");
}

}  // namespace
}  // namespace velmorratest

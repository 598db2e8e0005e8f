// Formula stats, the fold of damage packets and the damage, healing and over-time protocol
// as seen from the packet.

#include "tests/battle/model_fixtures.h"

#include "battle/model/CombatDamage.h"
#include "battle/model/CombatDamageOverTime.h"
#include "battle/model/CombatStatLogic.h"
#include "battle/model/CombatStatUtils.h"
#include "battle/model/ConvergingCombatStat.h"
#include "battle/model/PercentageCombatStat.h"
#include "battle/modifiers/DamageOverTimeModifier.h"

#include <cmath>

namespace velmorratest {
namespace {

using namespace velmorra;

class CombatStatsTest : public ModelTest {};

TEST_F(CombatStatsTest, PercentageStatWritesShareOfActorStatUnderItsOwnName) {
  struct Case {
    PercentageCombatStat::Operator op;
    float own;
    float actorStat;
    float expectedOffset;
    float expectedFactor;  // 0 when no factor is written
  };
  // The written amount is the formula's own value times the actor's stat: 0.5 × 40 = 20, as an
  // offset or as a factor. An entry that was not written reads back as 0, hence the zeros in the
  // other column.
  const Case cases[] = {
      {PercentageCombatStat::Operator::Offset, 0.5f, 40, 20, 0},
      {PercentageCombatStat::Operator::Factor, 0.5f, 40, 0, 20},
      // No scaling by 100: 0.1 adds a tenth.
      {PercentageCombatStat::Operator::Offset, 0.1f, 50, 5, 0},
  };
  auto* owner = Make<Unit>("Owner");
  AddStat(owner, "Strength", 0);
  // The owner is reused and only its base value changes from row to row. The attribute is new each
  // time, so no entry of an earlier row remains.
  for (const Case& c : cases) {
    owner->GetStat("Strength")->Amount().SetBaseValue(c.actorStat);
    auto* formula = FormulaStat<PercentageCombatStat>("Strength Bonus", c.own);
    formula->SetStatName("Strength");
    formula->SetApplyOperator(c.op);
    FloatLinearAttribute attribute(10);
    // The entry is named after the formula stat, "Strength Bonus", not after the "Strength" it
    // reads from the owner. The name matters because a later entry of the same name replaces the
    // earlier one.
    CombatStatUtils::SetupAttribute(&attribute, owner, formula);
    EXPECT_FLOAT_EQ(attribute.GetOffset("Strength Bonus"), c.expectedOffset);
    EXPECT_FLOAT_EQ(attribute.GetFactor("Strength Bonus"), c.expectedFactor);
  }
}

TEST_F(CombatStatsTest, FormulaStatsWithoutTheirStatLeaveTheValueUnchanged) {
  auto* owner = Make<Unit>("Owner");
  AddStat(owner, "Armor", 30);
  auto* missing = FormulaStat<PercentageCombatStat>("Missing", 1);
  missing->SetStatName("Strength");
  auto* unnamed = FormulaStat<PercentageCombatStat>("Unnamed", 1);
  auto* converging = FormulaStat<ConvergingCombatStat>("Converging", 100);
  converging->SetStatName("Strength");
  // Four ways of having nothing to apply: two stats name a Strength that the owner lacks, one
  // names no stat at all, and one entry is null. None of them may leave even a zero entry in the
  // attribute.
  std::vector<engine::Ref<CombatStat>> stats = {missing, unnamed, converging, nullptr};
  FloatLinearAttribute attribute(10);
  CombatStatUtils::SetupAttribute(&attribute, owner, &stats);
  EXPECT_FLOAT_EQ(attribute.CompositeValue(), 10);
  EXPECT_TRUE(attribute.Offsets().empty());
  EXPECT_TRUE(attribute.Factors().empty());
  // Missing arguments are no-ops too.
  CombatStatUtils::SetupAttribute(nullptr, owner, &stats);
  CombatStatUtils::SetupAttribute(&attribute, nullptr, &stats);
  // A bare nullptr would not say which overload is meant, the one for a single stat or the one for
  // a list; the cast picks the list.
  CombatStatUtils::SetupAttribute(&attribute, owner, static_cast<const std::vector<engine::Ref<CombatStat>>*>(nullptr));
}

TEST_F(CombatStatsTest, ConvergingStatFallsFromOneTowardsZero) {
  struct Case {
    float own;
    float actorStat;
    float expectedFactor;
  };
  // The factor is own / (own + actor stat): 100 / 200 = 0.5, 100 / 100 = 1 and 100 / 400 = 0.25.
  // More armor makes the factor smaller but, with a positive own value, does not bring it to 0.
  const Case cases[] = {{100, 100, 0.5f}, {100, 0, 1}, {100, 300, 0.25f}};
  auto* target = Make<Unit>("Target");
  AddStat(target, "Armor", 0);
  for (const Case& c : cases) {
    target->GetStat("Armor")->Amount().SetBaseValue(c.actorStat);
    auto* converging = FormulaStat<ConvergingCombatStat>("Armor Reduction", c.own);
    converging->SetStatName("Armor");
    FloatLinearAttribute attribute(80);
    converging->Apply(target, &attribute);
    EXPECT_FLOAT_EQ(attribute.GetFactor("Armor Reduction"), c.expectedFactor) << c.actorStat;
  }
}

TEST_F(CombatStatsTest, ConvergingStatWithZeroSumLeavesTheValueAlone) {
  auto* target = Make<Unit>("Target");
  AddStat(target, "Armor", 0);
  // Own value and armor are both 0, so the formula would divide 0 by 0 and give NaN. The value has
  // to stay at 80 instead.
  auto* converging = FormulaStat<ConvergingCombatStat>("Armor Reduction", 0);
  converging->SetStatName("Armor");
  FloatLinearAttribute attribute(80);
  converging->Apply(target, &attribute);
  EXPECT_FLOAT_EQ(attribute.CompositeValue(), 80);
  EXPECT_FALSE(std::isnan(attribute.CompositeValue()));
}

// The damage fold: owner-based percentage and target-based converging stats, then the events.
class DamageTest : public ModelTest {
 protected:
  void SetUp() override {
    // Both fighters are in combat from the start, which the packets need: a target out of combat
    // receives nothing.
    owner = Fighter("Owner", 100);
    target = Fighter("Target", 100);
    AddStat(owner, "Strength", 40);
    AddStat(target, "Armor", 100);
    packet = Make<CombatDamage>("Hit");
    packet->SetAmount(10);
  }
  // Kept apart from SetUp so that a test can first deal damage that should not appear in its log.
  void Record() {
    owner->WillDealDamage.AddFunction(this, [this](CombatActor&, CombatActor&, FloatLinearAttribute& d) {
      log.Add("WillDeal(" + LoggingModifier::Format(d.CompositeValue()) + ")");
    });
    owner->DidDealDamage.AddFunction(this, [this](CombatActor&, CombatActor&, FloatLinearAttribute&) { log.Add("DidDeal"); });
    target->WillTakeDamage.AddFunction(this, [this](CombatActor&, FloatLinearAttribute&) { log.Add("WillTake"); });
    target->DidTakeDamage.AddFunction(this, [this](CombatActor&, FloatLinearAttribute&, Context* c) {
      // Compares addresses, which shows that the packet hands on the very context it was given.
      log.Add(std::string("DidTake(") + (c == &source ? "source" : "other") + ")");
    });
    target->DidHeal.AddFunction(this, [this](CombatActor&, FloatLinearAttribute& h) {
      log.Add("DidHeal(" + LoggingModifier::Format(h.CompositeValue()) + ")");
    });
    owner->DidApplyHealing.AddFunction(this, [this](CombatActor&, CombatActor&, FloatLinearAttribute&) { log.Add("DidApplyHealing"); });
  }

  Unit* owner = nullptr;
  Unit* target = nullptr;
  CombatDamage* packet = nullptr;
  Context source;
};

TEST_F(DamageTest, OwnerAndTargetStatsFoldIntoTheHit) {
  auto* strength = FormulaStat<PercentageCombatStat>("Strength Share", 0.5f);
  strength->SetStatName("Strength");
  auto* armor = FormulaStat<ConvergingCombatStat>("Armor Reduction", 100);
  armor->SetStatName("Armor");
  packet->SetOwnerBasedStats({strength});
  packet->SetTargetBasedStats({armor});
  Record();
  // (10 + 40 × 0.5) × 100 / (100 + 100) = 15
  packet->ApplyDamage(owner, target, &source);
  // The dealer sees the finished 15 before the target hears of the hit, and the dealer's closing
  // event comes after the target's.
  EXPECT_EQ(log.Take(), "WillDeal(15) WillTake DidTake(source) DidDeal");
  EXPECT_FLOAT_EQ(target->CurrentToughness(), 85);
}

TEST_F(DamageTest, TargetBasedStatOfTheSameNameDecides) {
  AddStat(target, "Strength", 10);
  auto* ownerSide = FormulaStat<PercentageCombatStat>("Share", 1);
  ownerSide->SetStatName("Strength");
  auto* targetSide = FormulaStat<PercentageCombatStat>("Share", 1);
  targetSide->SetStatName("Strength");
  packet->SetOwnerBasedStats({ownerSide});
  packet->SetTargetBasedStats({targetSide});
  FloatLinearAttribute damage(packet->Amount());
  // The owner's share of 40 is written first under "Share", then the target's 10 replaces it.
  // Under two different names both would count, giving 10 + 40 + 10 = 60.
  packet->SetupAttribute(damage, owner, target);
  EXPECT_FLOAT_EQ(damage.CompositeValue(), 20);  // 10 + the target's 10, not the owner's 40
}

TEST_F(DamageTest, ZeroDamageRaisesEveryEventAndChangesNothing) {
  packet->SetAmount(0);
  Record();
  packet->ApplyDamage(owner, target, &source);
  // Zero goes all the way to the target, while a value below zero, as in the next test, stops
  // before the target's events.
  EXPECT_EQ(log.Take(), "WillDeal(0) WillTake DidTake(source) DidDeal");
  EXPECT_FLOAT_EQ(target->CurrentToughness(), 100);
}

TEST_F(DamageTest, NegativeDamageOnlyRaisesTheDealerEvents) {
  packet->SetAmount(-5);
  Record();
  packet->ApplyDamage(owner, target, &source);
  EXPECT_EQ(log.Take(), "WillDeal(-5) DidDeal");
  EXPECT_FLOAT_EQ(target->CurrentToughness(), 100);
}

TEST_F(DamageTest, APacketForATargetOutOfCombatRaisesNothing) {
  Record();
  RunningZone()->RemoveActor(target);  // no zone: out of combat
  packet->ApplyDamage(owner, target, &source);
  packet->ApplyHealing(owner, target, &source);
  // A null target or a null owner is ignored as well, without an event on the side that does
  // exist.
  packet->ApplyDamage(owner, nullptr, &source);
  packet->ApplyDamage(nullptr, target, &source);
  EXPECT_EQ(log.Take(), "");
}

TEST_F(DamageTest, HealingIgnoresTheStatListsAndIsClampedToToughness) {
  auto* strength = FormulaStat<PercentageCombatStat>("Strength Share", 1);
  strength->SetStatName("Strength");
  packet->SetOwnerBasedStats({strength});
  packet->SetTargetBasedStats({strength});
  // The hit brings the target to 70 and leaves room to heal. If the owner's Strength counted, 10 +
  // 40 would lift the target to its full 100 instead of 80.
  FloatLinearAttribute hit(30);
  owner->DealDamage(target, hit, nullptr);
  Record();
  packet->ApplyHealing(owner, target, &source);
  EXPECT_EQ(log.Take(), "DidHeal(10) DidApplyHealing");
  EXPECT_FLOAT_EQ(target->CurrentToughness(), 80);
  packet->SetAmount(500);
  packet->ApplyHealing(owner, target, &source);
  EXPECT_FLOAT_EQ(target->CurrentToughness(), 100);
}

TEST_F(DamageTest, OverTimePacketAttachesOneContextPerSurvivedHit) {
  auto* overTime = Make<CombatDamageOverTime>("Poison Hit");
  auto* poison = MakeModifier<DamageOverTimeModifier>("Poison");
  overTime->SetModifier(poison);
  overTime->SetAmount(10);
  overTime->ApplyDamage(owner, target, &source);
  // Two hits of 10 leave the target standing at 80, so each one attaches its own context; the
  // second neither refreshes nor replaces the first.
  overTime->ApplyDamage(owner, target, &source);
  ASSERT_EQ(target->ModifierContexts().size(), 2u);
  EXPECT_NE(target->ModifierContexts()[0], target->ModifierContexts()[1]);
  EXPECT_EQ(target->ModifierContexts()[0]->Owner(), owner);
  EXPECT_EQ(target->ModifierContexts()[0]->Target(), target);

  // A hit that defeats attaches nothing (the target is dismissed and holds no context).
  overTime->SetAmount(1000);
  overTime->ApplyDamage(owner, target, &source);
  EXPECT_FALSE(target->IsInCombat());
  // The two contexts of the earlier hits are gone as well, so a context does not outlast the
  // defeat of its target.
  EXPECT_TRUE(target->ModifierContexts().empty());

  // Without a modifier only the instant part runs.
  auto* plain = Make<CombatDamageOverTime>("Plain Hit");
  plain->SetAmount(5);
  Unit* other = Fighter("Other", 50);
  plain->ApplyDamage(owner, other, &source);
  EXPECT_FLOAT_EQ(other->CurrentToughness(), 45);
  EXPECT_TRUE(other->ModifierContexts().empty());
}

TEST_F(DamageTest, DefensiveStatLogicAppliesItsStatToIncomingDamage) {
  auto* logicObject = world.CreateObject("Defence");
  auto* stat = logicObject->AddComponent<PercentageCombatStat>();
  stat->SetStatName("Armor");
  stat->SetApplyOperator(PercentageCombatStat::Operator::Factor);
  stat->Amount().SetBaseValue(0.005f);  // 100 armour × 0.005 = factor 0.5
  auto* logic = logicObject->AddComponent<DefensiveStatLogic>();
  EXPECT_EQ(logic->Stat(), stat);  // found on its own object
  // From here the logic listens to the target's incoming damage and folds its stat into it: 10 ×
  // 0.5 = 5, which leaves 95.
  logic->BeginGameplay(target);
  packet->ApplyDamage(owner, target, &source);
  EXPECT_FLOAT_EQ(target->CurrentToughness(), 95);
  // A plain actor's Accept calls nothing, so nothing is listened to.
  logic->BeginGameplay(Make<Actor>("Plain"));
}

}  // namespace
}  // namespace velmorratest

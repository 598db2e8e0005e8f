// The shared shapes of the modifiers: a context that follows one event of its runner or
// target listens from its begin and stops at its release, before its modifier hears of the
// end; a context that applies a change takes it back once; the timed stat modifier reads the
// match clock of whatever controller its owner has.

#include "tests/battle/model_fixtures.h"
#include "tests/support/NamedCase.h"

#include "battle/gameplay/CombatGoldContext.h"
#include "battle/gameplay/MatchDurationTimer.h"
#include "battle/model/Team.h"
#include "battle/modifiers/DurationModifier.h"
#include "battle/modifiers/GoldRewardModifier.h"
#include "battle/modifiers/LevelUpCostModifier.h"
#include "battle/modifiers/LifestealModifier.h"
#include "battle/modifiers/ScaleDamageModifier.h"
#include "battle/modifiers/ShieldModifier.h"
#include "battle/modifiers/TimedCombatStatsModifier.h"
#include "battle/modifiers/ToughnessBasedDamageModifier.h"
#include "battle/modifiers/ToughnessBonusModifier.h"

#include <functional>

namespace velmorratest {
namespace {

using namespace velmorra;

class FollowingContextTest;

/// A modifier kind that follows one event of the actor it runs on.
struct FollowingCase : testsupport::NamedCase {
  /// A configured modifier of the kind.
  std::function<Modifier*(FollowingContextTest&)> make;
  /// How many handlers the followed event of the unit has.
  std::function<int(Unit&)> handlers;
  /// Whether a cancel alone stops listening (otherwise only the end does).
  bool cancelStops = true;
};

class FollowingContextTest : public ModelTest, public ::testing::WithParamInterface<FollowingCase> {
 public:
  // The fixture's factory is protected; the cases reach it through this.
  template <typename M>
  M* NewModifier(const std::string& name) {
    return MakeModifier<M>(name);
  }
};

template <typename M>
std::function<Modifier*(FollowingContextTest&)> Making(const char* name) {
  return [name](FollowingContextTest& test) { return test.NewModifier<M>(name); };
}

TEST_P(FollowingContextTest, ListensFromItsBeginUntilItsReleaseAndNeverAfter) {
  const FollowingCase& c = GetParam();
  Unit* unit = Fighter("Unit", 100);
  const int before = c.handlers(*unit);
  auto context = Apply(c.make(*this), unit);
  EXPECT_EQ(c.handlers(*unit), before + 1) << "the begin listens";
  context->CancelModification(unit);
  EXPECT_EQ(c.handlers(*unit), c.cancelStops ? before : before + 1);
  unit->RemoveModifierContext(context.get());  // the end that follows a cancel
  EXPECT_EQ(c.handlers(*unit), before) << "the end stops listening";
  context->EndModification(unit);
  EXPECT_EQ(c.handlers(*unit), before) << "a second end removes nothing else";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FollowingContextTest,
    ::testing::Values(
        FollowingCase{{"DurationFollowsTheRunnersAddedContexts"},
                      Making<DurationModifier>("Longer"),
                      [](Unit& u) { return u.ModifierContextAdded.HandlerCount(); }},
        FollowingCase{{"GoldRewardFollowsTheRunnersRewards"},
                      Making<GoldRewardModifier>("Bounty"),
                      [](Unit& u) { return u.WillGainGoldReward.HandlerCount(); }},
        FollowingCase{{"LevelUpCostFollowsTheRunnersPrices"},
                      Making<LevelUpCostModifier>("Dearer"),
                      [](Unit& u) { return u.WillComputeLevelUpCost.HandlerCount(); }},
        FollowingCase{{"LifestealFollowsTheRunnersDealtHits"},
                      Making<LifestealModifier>("Leech"),
                      [](Unit& u) { return u.DidDealDamage.HandlerCount(); }},
        FollowingCase{{"ToughnessBasedDamageFollowsTheRunnersHits"},
                      Making<ToughnessBasedDamageModifier>("Crush"),
                      [](Unit& u) { return u.WillDealDamage.HandlerCount(); }},
        FollowingCase{{"ShieldFollowsTheTargetsIncomingHits"},
                      [](FollowingContextTest& test) {
                        auto* shield = test.NewModifier<ShieldModifier>("Shield");
                        shield->SetAmount(50);  // a shield with nothing to absorb is spent at once
                        return shield;
                      },
                      [](Unit& u) { return u.WillTakeDamage.HandlerCount(); }},
        FollowingCase{{"ScaleDamageFollowsTheTargetsHitsUntilTheEnd"},
                      Making<ScaleDamageModifier>("Fury"),
                      [](Unit& u) { return u.WillDealDamage.HandlerCount(); },
                      false}),
    testsupport::CaseName());

class ModifierShapesTest : public ModelTest {};

TEST_F(ModifierShapesTest, AnEndingContextIsDeafToItsEventWhileItsModifierHearsOfTheEnd) {
  Unit* unit = Fighter("Unit", 100);
  auto* dearer = MakeModifier<LevelUpCostModifier>("Dearer");
  dearer->SetCostFactor(2);
  auto price = [unit] {
    FloatLinearAttribute cost(10);
    unit->WillComputeLevelUpCost.Raise(*unit, cost);
    return cost.CompositeValue();
  };
  dearer->ModifierContextEnded.AddFunction(this, [&, this](Modifier&) { log.Add("Ended, price " + LoggingModifier::Format(price())); });
  auto context = Apply(dearer, unit);
  EXPECT_FLOAT_EQ(price(), 20);
  unit->RemoveModifierContext(context.get());
  EXPECT_EQ(log.Take(), "Ended, price 10");
}

TEST_F(ModifierShapesTest, AReversibleContextTakesItsChangeBackOnceOverACancelAndTheEnd) {
  Unit* unit = Fighter("Unit", 100);
  auto* bonus = MakeModifier<ToughnessBonusModifier>("Bulwark");
  bonus->SetBonus(30);
  auto first = Apply(bonus, unit);
  auto second = Apply(bonus, unit);
  EXPECT_FLOAT_EQ(unit->Toughness(), 160);
  first->CancelModification(unit);
  first->EndModification(unit);
  first->EndModification(unit);
  EXPECT_FLOAT_EQ(unit->Toughness(), 130) << "the first context took back its own bonus once";
  unit->RemoveModifierContext(second.get());
  EXPECT_FLOAT_EQ(unit->Toughness(), 100);
}

TEST_F(ModifierShapesTest, TheTimedStatModifierReadsTheMatchClockOfAnyController) {
  // The stand-in controller is not the battle's controller: only its base answers the clock.
  auto* clock = Make<MatchDurationTimer>("Match Clock");
  controller->matchClock = clock;
  clock->SetTimeElapsed(50);
  Turret* turret = MakeTurret("Turret", {});
  Team* team = MakeTeam("Team", {turret});
  turret->SetTeam(team);
  team->SetGameplayController(controller);
  AddStat(turret, "Total Amount", 1);
  Unit* unit = Fighter("Unit", 100);
  CombatStat* damage = AddStat(unit, "Damage", 10);

  auto* frenzy = MakeModifier<TimedCombatStatsModifier>("Frenzy");
  frenzy->SetDuration(2);
  CombatStatModifierConfig config;
  config.SetStatName("Damage");
  config.SetAmount(10);
  frenzy->SetConfig(config);
  frenzy->SetAmountPerSecondFactor(0.02f);
  auto context = Apply(frenzy, unit, turret);
  EXPECT_FLOAT_EQ(dynamic_cast<TimedCombatStatsModifierContext&>(*context).GetMatchTimeFactor(), 2);
  EXPECT_FLOAT_EQ(damage->Amount().CompositeValue(), 30) << "10 + 10 x (1 + 50 x 0.02)";

  controller->matchClock = nullptr;
  EXPECT_FLOAT_EQ(dynamic_cast<TimedCombatStatsModifierContext&>(*context).GetMatchTimeFactor(), 1) << "no clock, no growth";
}

}  // namespace
}  // namespace velmorratest

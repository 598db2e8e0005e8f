// The modifier framework: plain and timed contexts driven by their runner, expiry, duration
// scaling by stats and by duration modifiers, and stacking identifiers.

#include "tests/battle/model_fixtures.h"

#include "battle/model/PercentageCombatStat.h"
#include "battle/modifiers/CombatStatModifierConfig.h"
#include "battle/modifiers/DurationModifier.h"
#include "battle/modifiers/TimedModifier.h"

#include "engine/math/Guid.h"

namespace velmorratest {
namespace {

using namespace velmorra;

/// A timed modifier that logs its hooks; negative when asked.
class LoggingTimedModifier : public TimedModifier {
 public:
  // May stay null: the hooks then skip logging and go straight to the base class.
  CallLog* log = nullptr;
  bool negative = false;
  bool IsNegative() const override { return negative; }
  // The name is logged before the base call, so anything the base raises in turn appears after
  // this entry. The logged time is what the context passed on, which can be less than the frame's
  // delta.
  void ContextUpdated(ModifierContext& context, float elapsed) override {
    if (log) log->Add(Name() + ".Updated(" + LoggingModifier::Format(elapsed) + ")");
    TimedModifier::ContextUpdated(context, elapsed);
  }
  void ContextEnded(ModifierContext& context) override {
    if (log) log->Add(Name() + ".Ended");
    TimedModifier::ContextEnded(context);
  }
  void ContextCanceled(ModifierContext& context) override {
    if (log) log->Add(Name() + ".Canceled");
    TimedModifier::ContextCanceled(context);
  }
};

// Applies logging timed modifiers to one fighter and reads the hook calls back from the shared
// log. Some tests call UpdateModification by hand to choose exact frame times; others step the
// world so that the runner does it.
class ModifierFrameworkTest : public ModelTest {
 protected:
  Unit* unit = Fighter("Unit", 50);

  // The modifier writes to the fixture's own log, so entries of several modifiers interleave in
  // call order and each Take() empties them all.
  LoggingTimedModifier* Timed(const std::string& name, float duration, bool negative = false) {
    auto* modifier = MakeModifier<LoggingTimedModifier>(name);
    modifier->SetDuration(duration);
    modifier->negative = negative;
    modifier->log = &log;
    return modifier;
  }
  // The cast is to a reference, so a context that is not timed throws std::bad_cast here instead
  // of yielding a null pointer.
  static TimedModifierContext& AsTimed(const std::shared_ptr<ModifierContext>& context) {
    return dynamic_cast<TimedModifierContext&>(*context);
  }
};

TEST_F(ModifierFrameworkTest, ATimedContextExpiresOnlyOnceElapsedExceedsItsDuration) {
  auto context = Apply(Timed("Stun", 2), unit);
  // 0.5 is exact in binary, so the additions reach exactly 2 and the comparison with the duration
  // is tested at equality, free of rounding.
  for (int i = 0; i < 4; ++i) context->UpdateModification(unit, 0.5f);
  EXPECT_EQ(log.Take(), "Stun.Updated(0.5) Stun.Updated(0.5) Stun.Updated(0.5) Stun.Updated(0.5)");
  EXPECT_FLOAT_EQ(AsTimed(context).Elapsed(), 2);
  EXPECT_TRUE(context->IsValid()) << "elapsed equal to the duration has not expired";
  // This frame would bring elapsed to 2.5, beyond 2. The remaining time is 2 − 2 = 0, so the hook
  // still runs once with 0 before the end, and the context leaves the unit by itself.
  context->UpdateModification(unit, 0.5f);
  EXPECT_EQ(log.Take(), "Stun.Updated(0) Stun.Ended") << "the last frame passes only what remained";
  EXPECT_TRUE(unit->ModifierContexts().empty());
}

TEST_F(ModifierFrameworkTest, TheLastFramePassesOnOnlyThePartUpToTheDuration) {
  auto context = Apply(Timed("Stun", 1), unit);
  context->UpdateModification(unit, 0.75f);
  // 0.75 + 0.75 = 1.5 exceeds the duration of 1, so only 1 − 0.75 = 0.25 is handed on. Effects
  // that pay out per second therefore cannot overshoot their total.
  context->UpdateModification(unit, 0.75f);
  EXPECT_EQ(log.Take(), "Stun.Updated(0.75) Stun.Updated(0.25) Stun.Ended");
}

TEST_F(ModifierFrameworkTest, ARunnerDrivesTimedContextsFrameByFrame) {
  const float delta = world.FixedDelta();
  // Two and a half frames: two pass a full delta, and the third has only half a delta left.
  auto* modifier = Timed("Stun", 2.5f * delta);
  Apply(modifier, unit);
  // Removal is logged next to the hooks to show the order: the modifier's end hook runs before the
  // actor announces that the context is gone.
  unit->ModifierContextRemoved.AddFunction(this, [this](Actor&, ModifierContext&) { log.Add("Removed"); });
  world.Run(2);
  // Drops the entries of the two full frames so that the next check sees the expiring frame alone.
  log.Take();
  world.Step();
  EXPECT_EQ(log.Take(), "Stun.Updated(" + LoggingModifier::Format(0.5f * delta) + ") Stun.Ended Removed");
}

TEST_F(ModifierFrameworkTest, NonPositiveDurationsNeverExpire) {
  auto zero = Apply(Timed("Endless", 0), unit);
  auto negative = Apply(Timed("Also Endless", -3), unit);
  // Each context receives 50 seconds in total, far beyond the size of either duration, so a
  // comparison against 0 or −3 would have ended them.
  for (int i = 0; i < 10; ++i) {
    zero->UpdateModification(unit, 5);
    negative->UpdateModification(unit, 5);
  }
  EXPECT_EQ(unit->ModifierContexts().size(), 2u);
  log.Take();
  unit->Dismiss();
  EXPECT_EQ(log.Take(), "Endless.Ended Also Endless.Ended") << "a dismissal ends without cancelling";
}

TEST_F(ModifierFrameworkTest, ANegativeOrNanFrameDeltaLeavesElapsedUnchanged) {
  auto context = Apply(Timed("Stun", 2), unit);
  context->UpdateModification(unit, 0.5f);
  // Neither bad delta reaches the hook, as the single log entry below shows. NaN compares false
  // with everything, so a plain "less than zero" test would let it through and spoil elapsed for
  // good.
  context->UpdateModification(unit, -1);
  context->UpdateModification(unit, std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(AsTimed(context).Elapsed(), 0.5f);
  EXPECT_EQ(log.Take(), "Stun.Updated(0.5)");
}

TEST_F(ModifierFrameworkTest, DurationsAreScaledByOwnerAndTargetStatsWhenTheContextBegins) {
  Unit* caster = Fighter("Caster", 10);
  AddStat(caster, "Focus", 2);
  AddStat(unit, "Tenacity", 0.5f);
  // The stat's value of 1 takes Focus in full, and with its operator left alone it is added: 4 + 2
  // = 6. The Tenacity stat below is switched to a factor and multiplies that sum.
  auto* focus = FormulaStat<PercentageCombatStat>("Focus Bonus", 1);
  focus->SetStatName("Focus");
  auto* tenacity = FormulaStat<PercentageCombatStat>("Tenacity Factor", 1);
  tenacity->SetStatName("Tenacity");
  tenacity->SetApplyOperator(PercentageCombatStat::Operator::Factor);
  auto* modifier = Timed("Stun", 4);
  modifier->SetOwnerBasedDurationStats({focus});
  modifier->SetTargetBasedDurationStats({tenacity});
  // GetActualDuration computes the value without creating a context; the context applied next must
  // arrive at the same 3 from the same owner and target.
  EXPECT_FLOAT_EQ(modifier->GetActualDuration(caster, unit), 3);  // (4 + 2) × 0.5
  auto context = Apply(modifier, unit, caster);
  EXPECT_FLOAT_EQ(AsTimed(context).Duration().CompositeValue(), 3);
  // Fixed when it began: later stat changes do not touch it.
  caster->GetStat("Focus")->Amount().SetBaseValue(100);
  EXPECT_FLOAT_EQ(AsTimed(context).Duration().CompositeValue(), 3);
}

TEST_F(ModifierFrameworkTest, CancelRaisesTheEndNoticeTwiceAndEndOnce) {
  auto* modifier = Timed("Stun", 5);
  int ended = 0;
  modifier->ModifierContextEnded.AddFunction(this, [&ended](Modifier&) { ++ended; });
  Unit* owner = Fighter("Owner", 10);
  Apply(modifier, unit, owner);
  // An owner that leaves the zone and is destroyed makes the context invalid. The runner then
  // cancels it and ends it, and each of the two steps raises the notice, hence 2.
  RunningZone()->RemoveActor(owner);
  world.Destroy(&owner->GetSceneObject());
  world.Run(2);
  EXPECT_EQ(ended, 2);
  // Ending directly, without a cancel before it, raises the notice once: 2 + 1 = 3. Listeners that
  // count endings must allow for both paths.
  Apply(modifier, unit)->EndModification(unit);
  EXPECT_EQ(ended, 3);
}

TEST_F(ModifierFrameworkTest, TimedContextsRefuseModifiersOfAnotherKind) {
  TimedModifierContext context;
  // The plain modifier is rejected and the context stays without one. The queries that follow must
  // cope with that null modifier: not expired, not valid, not negative, yet still continuous.
  context.SetModifier(MakeModifier("Plain"));
  EXPECT_EQ(context.Modifier(), nullptr);
  EXPECT_FALSE(context.IsExpired());
  EXPECT_FALSE(context.IsValid());
  EXPECT_FALSE(context.IsNegative());
  EXPECT_TRUE(context.IsContinuous());
  // A refused modifier does not block the context; a timed one is accepted afterwards and supplies
  // the sign.
  context.SetModifier(Timed("Stun", 1, true));
  EXPECT_TRUE(context.IsNegative());
}

TEST_F(ModifierFrameworkTest, ADurationModifierScalesOnlyLaterContextsOfTheKindsItAffects) {
  auto* slowTime = MakeModifier<DurationModifier>("Slow Time");
  slowTime->SetScaleFactor(0.5f);
  slowTime->SetAffectsNegativeModifiers(true);
  // Begun before the scaler exists, so its duration stays at 4: the factor is taken when a context
  // begins and is not applied to running ones.
  auto before = Apply(Timed("Early Curse", 4, true), unit);
  auto scaler = Apply(slowTime, unit);
  // Negative, so it begins with 4 × 0.5 = 2, while the positive blessing after it keeps 4.
  auto curse = Apply(Timed("Curse", 4, true), unit);
  auto blessing = Apply(Timed("Blessing", 4, false), unit);
  EXPECT_FLOAT_EQ(AsTimed(before).Duration().CompositeValue(), 4);
  EXPECT_FLOAT_EQ(AsTimed(curse).Duration().CompositeValue(), 2);
  EXPECT_FLOAT_EQ(AsTimed(blessing).Duration().CompositeValue(), 4);

  // A second duration modifier multiplies; after the first ends it scales nothing more,
  // and a context it scaled keeps its factor.
  auto* longer = MakeModifier<DurationModifier>("Long Curses");
  longer->SetScaleFactor(3);
  longer->SetAffectsNegativeModifiers(true);
  Apply(longer, unit);
  // Both factors are active here: 4 × 0.5 × 3 = 6.
  auto both = Apply(Timed("Hex", 4, true), unit);
  EXPECT_FLOAT_EQ(AsTimed(both).Duration().CompositeValue(), 6);
  // With the 0.5 gone, the next context gets 4 × 3 = 12, but the curse begun earlier stays at 2.
  unit->RemoveModifierContext(scaler.get());
  auto after = Apply(Timed("Late Hex", 4, true), unit);
  EXPECT_FLOAT_EQ(AsTimed(after).Duration().CompositeValue(), 12);
  EXPECT_FLOAT_EQ(AsTimed(curse).Duration().CompositeValue(), 2);
}

TEST_F(ModifierFrameworkTest, DurationModifierChoosesBySign) {
  auto* modifier = MakeModifier<DurationModifier>("Scale");
  struct Case {
    bool positive, negative, modifierNegative, expected;
  };
  const Case cases[] = {
      {true, false, false, true}, {true, false, true, false}, {false, true, true, true}, {false, true, false, false}, {false, false, false, false},
  };
  for (const Case& c : cases) {
    // Both flags are written for each row, because the one modifier is reused and would otherwise
    // carry settings over. With both off it affects neither sign.
    modifier->SetAffectsPositiveModifiers(c.positive);
    modifier->SetAffectsNegativeModifiers(c.negative);
    EXPECT_EQ(modifier->CanAffectModifier(Timed("Probe", 1, c.modifierNegative)), c.expected);
  }
  EXPECT_FALSE(modifier->CanAffectModifier(nullptr));
}

TEST_F(ModifierFrameworkTest, StackingIdsAreFreshGuidsOnlyWithStacking) {
  CombatStatModifierConfig config;
  EXPECT_EQ(config.GetStackingId(), "");
  config.SetStackingEnabled(true);
  // Each call makes a new identifier, so code that adds something under it must keep the returned
  // text to take the same entry away later.
  const std::string first = config.GetStackingId();
  const std::string second = config.GetStackingId();
  EXPECT_TRUE(engine::IsGuidText(first)) << first;
  EXPECT_TRUE(engine::IsGuidText(second));
  EXPECT_NE(first, second);
}

}  // namespace
}  // namespace velmorratest

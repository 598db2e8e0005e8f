// An actor's frame passes over its cooldowns and its modifier contexts: each runs over what the
// actor held when the pass began, skips what a handler removed earlier in the same pass and
// leaves what a handler added to the next frame.

#include "model_fixtures.h"

#include "battle/abilities/Ability.h"
#include "battle/abilities/AbilityCooldownContext.h"
#include "battle/modifiers/ModifierContext.h"
#include "tests/support/NamedCase.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace velmorratest {
namespace {

using velmorra::Ability;
using velmorra::AbilityCooldownContext;
using velmorra::Actor;
using velmorra::Unit;

/// What the first entry's handler does to the actor in the middle of the pass.
enum class Meddling { Nothing, RemovesALaterOne, CancelsALaterOne, AddsOne };

struct PassCase : testsupport::NamedCase {
  Meddling meddling;
  const char* firstFrame;
  const char* secondFrame;
  bool secondEntryAdvances = true;  // whether the second entry's own state moves in the first frame
};

// A unit with four abilities: A's cooldown runs out on its first update, B's, C's and D's
// last (practically) forever; A, B and C cool from the start.
class CoolingUnitTest : public ModelTest {
 protected:
  CoolingUnitTest() {
    for (Ability* ability : {a, b, c}) unit->AddAbilityCooldownContext(ability);
  }
  Ability* Cooling(const std::string& name, float length) {
    Ability* ability = AddAbility(unit, name, 0, {EndlessEffect(unit, name + " Effect")});
    ability->SetCooldown(length);
    return ability;
  }
  static std::string NameOf(AbilityCooldownContext& context) { return context.GetAbility()->Name(); }

  Unit* unit = Fighter("Unit", 10);
  Ability* a = Cooling("A", 0);
  Ability* b = Cooling("B", 1000);
  Ability* c = Cooling("C", 1000);
  Ability* d = Cooling("D", 1000);
};

class CooldownPassTest : public CoolingUnitTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(CooldownPassTest, RunsOverWhatWasHeldWhenItBegan) {
  const PassCase& pass = GetParam();
  const std::shared_ptr<AbilityCooldownContext> bCooldown = unit->GetAbilityCooldownContext(b)->shared_from_this();
  unit->AbilityCooldownUpdated.AddFunction(this, [&](Actor&, AbilityCooldownContext& x) { log.Add("Updated(" + NameOf(x) + ")"); });
  unit->AbilityCooldownCanceled.AddFunction(this, [&](Actor&, AbilityCooldownContext& x) { log.Add("Canceled(" + NameOf(x) + ")"); });
  unit->AbilityCooldownExpired.AddFunction(this, [&, pass](Actor&, AbilityCooldownContext& x) {
    log.Add("Expired(" + NameOf(x) + ")");
    if (x.GetAbility() != a) return;
    switch (pass.meddling) {
      case Meddling::Nothing: break;
      case Meddling::RemovesALaterOne: unit->RemoveAbilityCooldownContext(unit->GetAbilityCooldownContext(b)); break;
      case Meddling::CancelsALaterOne: unit->GetAbilityCooldownContext(b)->Cancel(); break;
      case Meddling::AddsOne: unit->AddAbilityCooldownContext(d); break;
    }
  });

  world.Step();
  EXPECT_EQ(log.Take(), pass.firstFrame);
  EXPECT_EQ(bCooldown->CooldownElapsed() > 0, pass.secondEntryAdvances) << "a cooldown removed earlier in the pass stands still";
  world.Step();
  EXPECT_EQ(log.Take(), pass.secondFrame);
}

INSTANTIATE_TEST_SUITE_P(
    Actor, CooldownPassTest,
    ::testing::Values(
        PassCase{{"Nothing"}, Meddling::Nothing, "Updated(A) Expired(A) Updated(B) Updated(C)", "Updated(B) Updated(C)"},
        PassCase{{"RemovesALaterOne"}, Meddling::RemovesALaterOne, "Updated(A) Expired(A) Updated(C)", "Updated(C)", false},
        PassCase{{"CancelsALaterOne"}, Meddling::CancelsALaterOne, "Updated(A) Expired(A) Canceled(B) Updated(C)",
                 "Updated(C)", false},
        PassCase{{"AddsOne"}, Meddling::AddsOne, "Updated(A) Expired(A) Updated(B) Updated(C)",
                 "Updated(B) Updated(C) Updated(D)"}),
    testsupport::CaseName());

/// A logging modifier that runs a function on every update of its contexts.
class MeddlingModifier : public LoggingModifier {
 public:
  std::function<void()> onUpdate;
  void ContextUpdated(velmorra::ModifierContext& context, float elapsed) override {
    if (log != nullptr) log->Add(Name() + ".Updated");
    velmorra::Modifier::ContextUpdated(context, elapsed);
    if (onUpdate) onUpdate();
  }
};

// A unit and four modifiers that log their updates (none applied yet).
class ModifiedUnitTest : public ModelTest {
 protected:
  MeddlingModifier* Logging(const std::string& name) {
    auto* modifier = MakeModifier<MeddlingModifier>(name);
    modifier->log = &log;
    return modifier;
  }

  Unit* unit = Fighter("Unit", 10);
  MeddlingModifier* first = Logging("First");
  MeddlingModifier* second = Logging("Second");
  MeddlingModifier* third = Logging("Third");
  MeddlingModifier* fourth = Logging("Fourth");
};

class ModifierPassTest : public ModifiedUnitTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(ModifierPassTest, RunsOverWhatWasHeldWhenItBegan) {
  const PassCase& c = GetParam();
  Apply(first, unit);
  std::shared_ptr<velmorra::ModifierContext> secondContext = Apply(second, unit);
  Apply(third, unit);
  bool done = false;
  first->onUpdate = [&, c] {
    if (std::exchange(done, true)) return;
    switch (c.meddling) {
      case Meddling::Nothing: break;
      case Meddling::RemovesALaterOne: unit->RemoveModifierContext(secondContext.get()); break;
      case Meddling::CancelsALaterOne:
        secondContext->CancelModification(unit);
        unit->RemoveModifierContext(secondContext.get());
        break;
      case Meddling::AddsOne: Apply(fourth, unit); break;
    }
  };
  log.Take();

  world.Step();
  EXPECT_EQ(log.Take(), c.firstFrame);
  world.Step();
  EXPECT_EQ(log.Take(), c.secondFrame);
}

INSTANTIATE_TEST_SUITE_P(
    Actor, ModifierPassTest,
    ::testing::Values(
        PassCase{{"Nothing"}, Meddling::Nothing, "First.Updated Second.Updated Third.Updated",
                 "First.Updated Second.Updated Third.Updated"},
        PassCase{{"RemovesALaterOne"}, Meddling::RemovesALaterOne, "First.Updated Second.Ended Third.Updated",
                 "First.Updated Third.Updated"},
        PassCase{{"CancelsALaterOne"}, Meddling::CancelsALaterOne,
                 "First.Updated Second.Canceled Second.Ended Third.Updated", "First.Updated Third.Updated"},
        PassCase{{"AddsOne"}, Meddling::AddsOne, "First.Updated Fourth.Began Second.Updated Third.Updated",
                 "First.Updated Second.Updated Third.Updated Fourth.Updated"}),
    testsupport::CaseName());

// What a handler lets go of in the middle of a pass stays alive until the pass is over (the
// pass holds no share of its entries, so nothing it still walks over may be freed, and no
// entry made later may take a freed one's place), and goes then. An entry added after it
// waits for the next frame.
using CooldownLetGoInAPassTest = CoolingUnitTest;
using ModifierContextLetGoInAPassTest = ModifiedUnitTest;

TEST_F(CooldownLetGoInAPassTest, LivesToThePassEndAndOneAddedWaits) {
  // Only the actor holds B's cooldown.
  const std::weak_ptr<AbilityCooldownContext> bCooldown = unit->GetAbilityCooldownContext(b)->weak_from_this();
  unit->AbilityCooldownUpdated.AddFunction(this, [&](Actor&, AbilityCooldownContext& x) {
    log.Add("Updated(" + NameOf(x) + ")");
    if (x.GetAbility() == c) log.Add(bCooldown.expired() ? "B-gone" : "B-alive");
  });
  unit->AbilityCooldownExpired.AddFunction(this, [&](Actor&, AbilityCooldownContext& x) {
    log.Add("Expired(" + NameOf(x) + ")");
    if (x.GetAbility() != a) return;
    unit->RemoveAbilityCooldownContext(unit->GetAbilityCooldownContext(b));
    unit->AddAbilityCooldownContext(d);
  });

  world.Step();
  EXPECT_EQ(log.Take(), "Updated(A) Expired(A) Updated(C) B-alive");
  EXPECT_TRUE(bCooldown.expired()) << "let go once the pass was over";
  world.Step();
  EXPECT_EQ(log.Take(), "Updated(C) B-gone Updated(D)");
}

TEST_F(ModifierContextLetGoInAPassTest, LivesToThePassEndAndOneAddedWaits) {
  Apply(first, unit);
  // Only the actor holds the second context.
  const std::weak_ptr<velmorra::ModifierContext> secondContext = Apply(second, unit);
  Apply(third, unit);
  bool done = false;
  first->onUpdate = [&] {
    if (std::exchange(done, true)) return;
    unit->RemoveModifierContext(secondContext.lock().get());
    Apply(fourth, unit);
  };
  third->onUpdate = [&] { log.Add(secondContext.expired() ? "Second-gone" : "Second-alive"); };
  log.Take();

  world.Step();
  EXPECT_EQ(log.Take(), "First.Updated Second.Ended Fourth.Began Third.Updated Second-alive");
  EXPECT_TRUE(secondContext.expired()) << "let go once the pass was over";
  world.Step();
  EXPECT_EQ(log.Take(), "First.Updated Third.Updated Second-gone Fourth.Updated");
}

}  // namespace
}  // namespace velmorratest

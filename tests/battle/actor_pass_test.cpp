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

class CooldownPassTest : public ModelTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(CooldownPassTest, RunsOverWhatWasHeldWhenItBegan) {
  const PassCase& c = GetParam();
  Unit* unit = Fighter("Unit", 10);
  auto cooling = [&](const std::string& name, float length) {
    Ability* ability = AddAbility(unit, name, 0, {EndlessEffect(unit, name + " Effect")});
    ability->SetCooldown(length);
    return ability;
  };
  Ability* a = cooling("A", 0);  // runs out on its first update
  Ability* b = cooling("B", 1000);
  Ability* c3 = cooling("C", 1000);
  Ability* d = cooling("D", 1000);
  for (Ability* ability : {a, b, c3}) unit->AddAbilityCooldownContext(ability);
  const std::shared_ptr<AbilityCooldownContext> bCooldown = unit->GetAbilityCooldownContext(b)->shared_from_this();
  auto name = [](AbilityCooldownContext& context) { return context.GetAbility()->Name(); };
  unit->AbilityCooldownUpdated.AddFunction(this, [&](Actor&, AbilityCooldownContext& x) { log.Add("Updated(" + name(x) + ")"); });
  unit->AbilityCooldownCanceled.AddFunction(this, [&](Actor&, AbilityCooldownContext& x) { log.Add("Canceled(" + name(x) + ")"); });
  unit->AbilityCooldownExpired.AddFunction(this, [&, c](Actor&, AbilityCooldownContext& x) {
    log.Add("Expired(" + name(x) + ")");
    if (x.GetAbility() != a) return;
    switch (c.meddling) {
      case Meddling::Nothing: break;
      case Meddling::RemovesALaterOne: unit->RemoveAbilityCooldownContext(unit->GetAbilityCooldownContext(b)); break;
      case Meddling::CancelsALaterOne: unit->GetAbilityCooldownContext(b)->Cancel(); break;
      case Meddling::AddsOne: unit->AddAbilityCooldownContext(d); break;
    }
  });

  world.Step();
  EXPECT_EQ(log.Take(), c.firstFrame);
  EXPECT_EQ(bCooldown->CooldownElapsed() > 0, c.secondEntryAdvances) << "a cooldown removed earlier in the pass stands still";
  world.Step();
  EXPECT_EQ(log.Take(), c.secondFrame);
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

class ModifierPassTest : public ModelTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(ModifierPassTest, RunsOverWhatWasHeldWhenItBegan) {
  const PassCase& c = GetParam();
  Unit* unit = Fighter("Unit", 10);
  auto modifier = [&](const std::string& name) {
    auto* m = MakeModifier<MeddlingModifier>(name);
    m->log = &log;
    return m;
  };
  MeddlingModifier* first = modifier("First");
  MeddlingModifier* second = modifier("Second");
  MeddlingModifier* third = modifier("Third");
  MeddlingModifier* fourth = modifier("Fourth");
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
using LetGoInAPassTest = ModelTest;

TEST_F(LetGoInAPassTest, CooldownLivesToThePassEndAndOneAddedWaits) {
  Unit* unit = Fighter("Unit", 10);
  auto cooling = [&](const std::string& name, float length) {
    Ability* ability = AddAbility(unit, name, 0, {EndlessEffect(unit, name + " Effect")});
    ability->SetCooldown(length);
    return ability;
  };
  Ability* a = cooling("A", 0);  // runs out on its first update
  Ability* b = cooling("B", 1000);
  Ability* c = cooling("C", 1000);
  Ability* d = cooling("D", 1000);
  for (Ability* ability : {a, b, c}) unit->AddAbilityCooldownContext(ability);
  // Only the actor holds B's cooldown.
  const std::weak_ptr<AbilityCooldownContext> bCooldown = unit->GetAbilityCooldownContext(b)->weak_from_this();
  auto name = [](AbilityCooldownContext& context) { return context.GetAbility()->Name(); };
  unit->AbilityCooldownUpdated.AddFunction(this, [&](Actor&, AbilityCooldownContext& x) {
    log.Add("Updated(" + name(x) + ")");
    if (x.GetAbility() == c) log.Add(bCooldown.expired() ? "B-gone" : "B-alive");
  });
  unit->AbilityCooldownExpired.AddFunction(this, [&](Actor&, AbilityCooldownContext& x) {
    log.Add("Expired(" + name(x) + ")");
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

TEST_F(LetGoInAPassTest, ModifierContextLivesToThePassEndAndOneAddedWaits) {
  Unit* unit = Fighter("Unit", 10);
  auto modifier = [&](const std::string& name) {
    auto* m = MakeModifier<MeddlingModifier>(name);
    m->log = &log;
    return m;
  };
  MeddlingModifier* first = modifier("First");
  MeddlingModifier* second = modifier("Second");
  MeddlingModifier* third = modifier("Third");
  MeddlingModifier* fourth = modifier("Fourth");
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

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
#include <vector>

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

// A cooldown asks whether its ability is still the actor's on every frame. The actor walks its
// list only when it changed since the cooldown last found the ability there; a destroyed
// ability fails the question whether or not the list changed.
enum class ListChange { ListedAgain, BLeft, BLeftAndCameBack, BDestroyed };

struct ListCase : testsupport::NamedCase {
  ListChange change;
  const char* secondFrame;
  const char* thirdFrame;
  bool bKept;
};

class CooldownAbilityListTest : public CoolingUnitTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(CooldownAbilityListTest, ACooldownWhoseAbilityLeftOrDiedGoesSilently) {
  const ListCase& param = GetParam();
  const std::vector<engine::Ref<Ability>> all = unit->Abilities();
  const std::vector<engine::Ref<Ability>> withoutB = {a, c, d};
  unit->AbilityCooldownUpdated.AddFunction(this, [&](Actor&, AbilityCooldownContext& x) { log.Add("Updated(" + NameOf(x) + ")"); });
  unit->AbilityCooldownCanceled.AddFunction(this, [&](Actor&, AbilityCooldownContext& x) { log.Add("Canceled(" + NameOf(x) + ")"); });
  unit->AbilityCooldownExpired.AddFunction(this, [&](Actor&, AbilityCooldownContext& x) { log.Add("Expired(" + NameOf(x) + ")"); });
  world.Step();
  EXPECT_EQ(log.Take(), "Updated(A) Expired(A) Updated(B) Updated(C)");

  switch (param.change) {
    case ListChange::ListedAgain: unit->SetAbilities(all); break;
    case ListChange::BLeft: unit->SetAbilities(withoutB); break;
    case ListChange::BLeftAndCameBack:
      unit->SetAbilities(withoutB);
      unit->SetAbilities(all);
      break;
    case ListChange::BDestroyed: world.Destroy(&b->GetSceneObject()); break;  // at the end of the next frame
  }
  world.Step();
  EXPECT_EQ(log.Take(), param.secondFrame);
  world.Step();
  EXPECT_EQ(log.Take(), param.thirdFrame);
  EXPECT_EQ(unit->AbilityCooldownContexts().size(), param.bKept ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Actor, CooldownAbilityListTest,
    ::testing::Values(ListCase{{"ListedAgain"}, ListChange::ListedAgain, "Updated(B) Updated(C)", "Updated(B) Updated(C)", true},
                      ListCase{{"BLeft"}, ListChange::BLeft, "Updated(C)", "Updated(C)", false},
                      ListCase{{"BLeftAndCameBack"}, ListChange::BLeftAndCameBack, "Updated(B) Updated(C)",
                               "Updated(B) Updated(C)", true},
                      ListCase{{"BDestroyed"}, ListChange::BDestroyed, "Updated(B) Updated(C)", "Updated(C)", false}),
    testsupport::CaseName());

// However many cooldowns the actor holds (its own copy of the first three, the stack for four,
// its storage for more), a pass runs over them in order and skips what a handler removed; the
// storage serves the next frame too.
struct CountCase : testsupport::NamedCase {
  int held;
  const char* removed;
  const char* firstFrame;
  const char* secondFrame;
};

class CooldownCountTest : public CoolingUnitTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(CooldownCountTest, RunsInOrderAndSkipsWhatWasRemoved) {
  const CountCase& param = GetParam();
  std::vector<Ability*> extra = {d, Cooling("E", 1000), Cooling("F", 1000), Cooling("G", 1000)};
  for (int i = 3; i < param.held; ++i) unit->AddAbilityCooldownContext(extra[static_cast<std::size_t>(i - 3)]);
  unit->AbilityCooldownUpdated.AddFunction(this, [&](Actor&, AbilityCooldownContext& x) { log.Add(NameOf(x)); });
  unit->AbilityCooldownExpired.AddFunction(this, [&](Actor&, AbilityCooldownContext& x) {
    log.Add("Expired(" + NameOf(x) + ")");
    for (const auto& [ability, context] : unit->AbilityCooldownContexts()) {
      if (ability->Name() == param.removed) {
        unit->RemoveAbilityCooldownContext(context.get());
        break;
      }
    }
  });
  world.Step();
  EXPECT_EQ(log.Take(), param.firstFrame);
  world.Step();
  EXPECT_EQ(log.Take(), param.secondFrame);
}

INSTANTIATE_TEST_SUITE_P(Actor, CooldownCountTest,
                         ::testing::Values(CountCase{{"ThreeAtHand"}, 3, "C", "A Expired(A) B", "B"},
                                           CountCase{{"FourOnTheStack"}, 4, "C", "A Expired(A) B D", "B D"},
                                           CountCase{{"SevenInStorage"}, 7, "F", "A Expired(A) B C D E G", "B C D E G"}),
                         testsupport::CaseName());

// An actor's frame: the passes run only with a zone, and ModifierContextsUpdated reaches its
// listeners after them, also when the actor holds nothing; without a listener and with
// nothing held, a frame does nothing.
struct FrameCase : testsupport::NamedCase {
  bool listens;
  bool listenerLeaves;
  bool inZone;
  bool cools;
  const char* frame;
};

class ActorFrameTest : public ModelTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(ActorFrameTest, PassesNeedAZoneAndTheEventItsListeners) {
  const FrameCase& param = GetParam();
  Unit* unit = Fighter("Unit", 10);
  Ability* slow = AddAbility(unit, "Slow", 0, {EndlessEffect(unit, "Slow Effect")});
  slow->SetCooldown(1000);
  if (param.cools) unit->AddAbilityCooldownContext(slow);
  unit->AbilityCooldownUpdated.AddFunction(this, [&](Actor&, AbilityCooldownContext&) { log.Add("Cooled"); });
  if (param.listens) unit->ModifierContextsUpdated.AddFunction(this, [&](Actor&) { log.Add("Pass"); });
  if (param.listenerLeaves) unit->ModifierContextsUpdated.RemoveAll(this);
  if (!param.inZone) unit->SetZone(nullptr);
  log.Take();
  world.Step();
  EXPECT_EQ(log.Take(), param.frame);
  world.Step();
  EXPECT_EQ(log.Take(), param.frame);
}

INSTANTIATE_TEST_SUITE_P(Actor, ActorFrameTest,
                         ::testing::Values(FrameCase{{"ListenerInAZone"}, true, false, true, false, "Pass"},
                                           FrameCase{{"ListenerWithoutAZone"}, true, false, false, false, ""},
                                           FrameCase{{"CooldownAndListener"}, true, false, true, true, "Cooled Pass"},
                                           FrameCase{{"CooldownWithoutAZone"}, false, false, false, true, ""},
                                           FrameCase{{"CooldownAlone"}, false, false, true, true, "Cooled"},
                                           FrameCase{{"ListenerLeft"}, true, true, true, false, ""}),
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

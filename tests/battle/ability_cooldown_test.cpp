// Cooldowns: timing of expiry, the fixed length, and the handlers that start cooldowns and
// react to their end.

#include "ability_TestWorld.h"

#include "battle/abilities/AbilityBeginGameplayHandler.h"
#include "battle/abilities/AbilityCompletionHandler.h"
#include "battle/abilities/AbilityCooldownContext.h"
#include "battle/abilities/AbilityCooldownExpirationHandler.h"
#include "battle/abilities/WaitingEffect.h"
#include "battle/model/CombatStat.h"
#include "battle/model/PercentageCombatStat.h"
#include "battle/modifiers/AbilityActivationModifier.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace velmorratest {
namespace {

using velmorra::Ability;
using velmorra::AbilityCooldownContext;
using velmorra::Unit;
using velmorra::WaitingEffect;

// Checks cooldowns on two levels, each with a one-ability actor. The first group makes a cooldown
// context, calls its Update by hand and reads back elapsed time, length and events, so the number
// of updates is exact. The second group attaches handlers to the ability, runs whole frames and
// compares the events the listeners append to one log string, which makes their order part of the
// expectation. Where a length or an elapsed time is measured in frames, the world must be stepped
// once before the frame delta is read.
class CooldownTest : public AbilityFixture {
 protected:
  // The initializers run in declaration order and build on one another: the effect needs the owner
  // and the ability needs the effect, so these three fields must keep their order.
  Unit* owner = MakeUnit("Owner");
  WaitingEffect* wait = Part<WaitingEffect>(owner, "Wait");
  Ability* ability = AddAbility(owner, "Strike", 0, {wait});

  // The length is written to the shared ability, not to the context, so a later call also changes
  // what an earlier context reads if that one has not fixed its length yet. The context only
  // refers to its owner and is not registered with it; the tests advance it by calling Update
  // themselves.
  std::shared_ptr<AbilityCooldownContext> NewCooldown(float length) {
    ability->SetCooldown(length);
    auto context = std::make_shared<AbilityCooldownContext>();
    context->SetAbility(ability);
    context->SetOwner(owner);
    return context;
  }
};

// Each update adds one frame delta d and then compares strictly. For a length of 2d the elapsed
// time is d, then 2d, which is not greater, then 3d, so expiry falls on update 3. For 2.5d it is
// also update 3, since 2d is still below it. Zero and negative lengths are already exceeded by the
// first d.
TEST_F(CooldownTest, ExpiresOnceOnTheFirstUpdateWhoseElapsedTimeExceedsTheLength) {
  world.Step();  // the clock now has its fixed delta
  const float d = Delta();
  struct Case {
    const char* name;
    float length;
    int expiringUpdate;
  };
  const Case cases[] = {
      {"zero", 0.0f, 1},
      {"below one frame", d / 2, 1},
      {"negative", -1.0f, 1},
      {"exactly two frames (equal is not expired)", 2 * d, 3},
      {"between two and three frames", 2.5f * d, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto context = NewCooldown(c.length);
    // Collecting update numbers instead of counting lets one comparison prove both that expiry
    // came once and on which update.
    std::vector<int> expiries;
    // Declared outside the loop because the listener captures it by reference and must see the
    // number of the update in progress.
    int update = 0;
    context->DidExpire.AddFunction(this, [&](AbilityCooldownContext&) { expiries.push_back(update); });
    // Six updates run well past the latest expected expiry, the third, so a repeated expiry would
    // show up as a second entry.
    for (update = 1; update <= 6; ++update) context->Update();
    EXPECT_EQ(expiries, std::vector<int>{c.expiringUpdate});
    // The listener refers to locals of this iteration, so it is taken off before they go out of
    // scope.
    context->DidExpire.RemoveAll(this);
  }
}

TEST_F(CooldownTest, LengthIsFixedOnTheFirstUpdateAndScaledByTheOwnersStats) {
  // The owner's "Haste" stat of 2 doubles the cooldown through a factor formula stat.
  engine::SceneObject* stats = world.CreateObject("Stats", &owner->GetSceneObject());
  // The scaling stat finds this one by name, so the object name here and the name given to
  // SetStatName must stay equal.
  velmorra::CombatStat* haste = world.CreateObject("Haste", stats)->AddComponent<velmorra::CombatStat>();
  haste->SetAmount(velmorra::FloatLinearAttribute(2));
  owner->SetStatsContainer(stats);
  auto* scaling = Part<velmorra::PercentageCombatStat>(owner, "Haste Scaling");
  scaling->SetStatName("Haste");
  scaling->SetApplyOperator(velmorra::PercentageCombatStat::Operator::Factor);
  // With an amount of 1 the factor equals the Haste value: 1 * 2 turns a length of 1.5 into 3, and
  // after the change to 10 a new cooldown gets 15.
  scaling->SetAmount(velmorra::FloatLinearAttribute(1));
  ability->SetCooldownScalingStats({engine::Ref<velmorra::CombatStat>(scaling)});

  world.Step();
  auto context = NewCooldown(1.5f);
  // This first update is what freezes the length; the change of Haste below must come after it to
  // prove anything.
  context->Update();
  EXPECT_FLOAT_EQ(context->Cooldown(), 3.0f);
  haste->SetAmount(velmorra::FloatLinearAttribute(10));
  EXPECT_FLOAT_EQ(context->Cooldown(), 3.0f) << "a running cooldown keeps its length";
  // This context is never updated, so its length is still worked out from the current stats when
  // asked for.
  EXPECT_FLOAT_EQ(NewCooldown(1.5f)->Cooldown(), 15.0f) << "the next cooldown reads the stat again";
}

TEST_F(CooldownTest, CancelledCooldownIgnoresUpdatesAndFurtherCancels) {
  world.Step();
  // A zero length would expire on the very next update, so the absence of an expiry below can only
  // come from the cancel.
  auto context = NewCooldown(0);
  int cancels = 0, expiries = 0;
  context->DidCancel.AddFunction(this, [&](AbilityCooldownContext&) { ++cancels; });
  context->DidExpire.AddFunction(this, [&](AbilityCooldownContext&) { ++expiries; });
  context->Cancel();
  context->Cancel();
  context->Update();
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(expiries, 0);
  EXPECT_FLOAT_EQ(context->CooldownElapsed(), 0);
}

TEST_F(CooldownTest, WithoutAbilityNothingHappensAndTheLengthIsZero) {
  auto context = std::make_shared<AbilityCooldownContext>();
  context->SetOwner(owner);
  world.Step();
  // With a length of zero, any time counted here would also mean expiry; the checks below show
  // that the update stops before counting.
  context->Update();
  EXPECT_FALSE(context->Expired());
  EXPECT_FLOAT_EQ(context->CooldownElapsed(), 0);
  EXPECT_FLOAT_EQ(context->Cooldown(), 0);
}

// An ability type with an update hook of its own.
class HookedAbility : public Ability {
 public:
  // May stay empty: calling an empty std::function throws, hence the test before the call.
  std::function<void()> onUpdate;
  void CooldownDidUpdate(AbilityCooldownContext&) override {
    if (onUpdate) onUpdate();
  }
};

TEST_F(CooldownTest, AnUpdateIsHeardByItsActorThenByItsListenersThenByTheAbilitysOwnHook) {
  auto* hooked = Part<HookedAbility>(owner, "Hooked");
  hooked->SetCooldown(10);
  // The hooked ability was made as a bare part, so it is listed on the owner by hand, together
  // with Strike.
  owner->SetAbilities({ability, hooked});
  world.Step();
  std::string log;
  owner->AbilityCooldownUpdated.AddFunction(this, [&](velmorra::Actor&, AbilityCooldownContext& x) {
    log += x.GetAbility() == hooked ? "actor(hooked) " : "actor(plain) ";
  });
  hooked->onUpdate = [&] { log += "hook "; };
  // The cast gives both list elements the same type, without which the loop's initializer list
  // cannot be deduced.
  for (Ability* cooling : {ability, static_cast<Ability*>(hooked)}) {
    ability->SetCooldown(10);
    owner->AddAbilityCooldownContext(cooling);
    AbilityCooldownContext* cooldown = owner->GetAbilityCooldownContext(cooling);
    ASSERT_NE(cooldown, nullptr);
    cooldown->DidUpdate.AddFunction(this, [&](AbilityCooldownContext&) { log += "listener "; });
    cooldown->Update();
    cooldown->Update();
  }
  EXPECT_EQ(log, "actor(plain) listener actor(plain) listener actor(hooked) listener hook actor(hooked) listener hook ");
  // A cooldown its actor let go of is no longer heard by the actor.
  const std::shared_ptr<AbilityCooldownContext> kept = owner->GetAbilityCooldownContext(hooked)->shared_from_this();
  // The shared pointer taken above keeps the context alive through this removal, so it can still
  // be updated and its remaining listeners heard.
  owner->RemoveAbilityCooldownContext(kept.get());
  log.clear();
  kept->Update();
  EXPECT_EQ(log, "listener hook ");
}

TEST_F(CooldownTest, WhatAnUpdateFoundAliveIsAskedAgainOnceAnythingIsTornDown) {
  // A cooldown reads its ability and its listening actor without their tokens while nothing
  // was torn down since it found them alive: each case changes something between two updates.
  world.Step();
  const float d = Delta();
  struct Case {
    const char* name;
    std::function<void(Ability* mine, AbilityCooldownContext&)> change;
    // 2 * d means the second update still counted, d that it did nothing because the ability was
    // gone.
    float elapsed;  // after the second update
  };
  const Case cases[] = {
      {"nothing", [](Ability*, AbilityCooldownContext&) {}, 2 * d},
      {"another object torn down", [&](Ability*, AbilityCooldownContext&) {
         world.Destroy(world.CreateObject("Passer-by"));
         // Destroy only takes effect when a frame ends, so the step is needed before the second
         // update. It does not advance the tested context, which no actor has registered.
         world.Step();
       }, 2 * d},
      {"its ability torn down", [&](Ability* mine, AbilityCooldownContext&) {
         world.Destroy(&mine->GetSceneObject());
         world.Step();
       }, d},
      {"its ability taken away", [](Ability*, AbilityCooldownContext& c) { c.SetAbility(nullptr); }, d},
      {"its ability replaced by another", [&](Ability*, AbilityCooldownContext& c) { c.SetAbility(ability); }, 2 * d},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case gets an ability of its own because one of them destroys it; the fixture's ability
    // stays intact to serve as the replacement in the last case.
    Ability* mine = AddAbility(owner, std::string("Own ") + c.name, 0, {wait});
    mine->SetCooldown(10);
    auto context = std::make_shared<AbilityCooldownContext>();
    context->SetAbility(mine);
    context->SetOwner(owner);
    context->Update();
    c.change(mine, *context);
    context->Update();
    EXPECT_FLOAT_EQ(context->CooldownElapsed(), c.elapsed);
  }

  // The actor that registered a cooldown stops hearing it once torn down, even while the
  // cooldown is still held elsewhere.
  Unit* mortal = MakeUnit("Mortal");
  Ability* strike = AddAbility(mortal, "Mortal Strike", 0, {Part<WaitingEffect>(mortal, "Mortal Wait")});
  strike->SetCooldown(10);
  world.Step();
  int heard = 0;
  mortal->AbilityCooldownUpdated.AddFunction(this, [&](velmorra::Actor&, AbilityCooldownContext&) { ++heard; });
  mortal->AddAbilityCooldownContext(strike);
  const std::shared_ptr<AbilityCooldownContext> kept = mortal->GetAbilityCooldownContext(strike)->shared_from_this();
  kept->Update();
  EXPECT_EQ(heard, 1);
  world.Destroy(&mortal->GetSceneObject());
  world.Step();
  kept->Update();
  // Still 1: neither the frame that tears the actor down nor the update after it reaches the
  // listener.
  EXPECT_EQ(heard, 1);
}

// --- handlers over whole abilities ---------------------------------------------------------

class HandlerTest : public AbilityFixture {
 protected:
  Unit* owner = MakeUnit("Owner");
  WaitingEffect* wait = Part<WaitingEffect>(owner, "Wait");
  Ability* ability = AddAbility(owner, "Strike", 0, {wait});

  // Appends the actor's cooldown events to the shared log in the order they fire. Call it before
  // the step under test, since earlier events are not recorded.
  void RecordCooldowns(velmorra::Actor* actor) {
    auto name = [](AbilityCooldownContext& c) { return c.GetAbility() ? c.GetAbility()->Name() : "?"; };
    // The naming helper is copied into each listener because the listeners outlive this call.
    actor->AbilityCooldownAdded.AddFunction(this, [this, name](velmorra::Actor&, AbilityCooldownContext& c) {
      log += "CooldownAdded(" + name(c) + ") ";
    });
    actor->AbilityCooldownExpired.AddFunction(this, [this, name](velmorra::Actor&, AbilityCooldownContext& c) {
      log += "CooldownExpired(" + name(c) + ") ";
    });
    actor->AbilityCooldownCanceled.AddFunction(this, [this, name](velmorra::Actor&, AbilityCooldownContext& c) {
      log += "CooldownCanceled(" + name(c) + ") ";
    });
  }
};

TEST_F(HandlerTest, CooldownOnBeginStartsTheFirstCooldownWhenTheAbilitiesBegin) {
  ability->SetBeginGameplayHandler(Part<velmorra::AbilityCooldownOnBeginHandler>(owner, "On Begin"));
  // Listening starts before the actor joins the zone, so a cooldown begun too early would spoil
  // the empty log expected next.
  RecordCooldowns(owner);
  zone->AddActor(owner);
  EXPECT_EQ(log, "") << "the abilities begin with the delayed start, not at once";
  world.Step();
  EXPECT_EQ(log, "CooldownAdded(Strike) ");
  EXPECT_NE(owner->GetAbilityCooldownContext(ability), nullptr);
  // No expiry has been logged, so the cooldown added during this frame is still running when the
  // activation is tried.
  EXPECT_FALSE(owner->ActivateAbility(ability)) << "a running cooldown forbids the activation";
}

TEST_F(HandlerTest, WithoutBeginHandlerTheAbilityIsActivatableAtOnce) {
  Ready(owner);
  EXPECT_EQ(owner->AbilityCooldownContexts().size(), 0u);
  EXPECT_TRUE(owner->ActivateAbility(ability));
}

TEST_F(HandlerTest, RepetitionCyclesCooldownActivationCooldown) {
  // The expiration handler needs its activation modifier to activate anything.
  auto* autoActivation = Part<velmorra::AbilityAutoActivationHandler>(owner, "Auto");
  autoActivation->SetModifier(Part<velmorra::AbilityActivationModifier>(owner, "Retry"));
  ability->SetBeginGameplayHandler(Part<velmorra::AbilityCooldownOnBeginHandler>(owner, "On Begin"));
  ability->SetCooldownExpirationHandler(autoActivation);
  ability->SetCompletionHandler(Part<velmorra::AbilityRepetitionHandler>(owner, "Repeat"));
  ability->SetCooldown(0);
  RecordCooldowns(owner);
  RecordActivations(owner);
  Ready(owner);  // the delayed ability start adds the first cooldown
  // Three frames leave the third cycle open: its Finished would only come at the start of a fourth
  // frame.
  world.Run(3);
  // Each frame the coordinator first completes the previous frame's activation (which cools
  // down again), then the actor's update expires the zero cooldown and activates anew.
  EXPECT_EQ(log,
            "CooldownAdded(Strike) CooldownExpired(Strike) Activated(Strike) Finished(Strike) "
            "CooldownAdded(Strike) CooldownExpired(Strike) Activated(Strike) Finished(Strike) "
            "CooldownAdded(Strike) CooldownExpired(Strike) Activated(Strike) ");
}

TEST_F(HandlerTest, AutoActivationWithoutModifierLeavesTheAbilityToInput) {
  ability->SetBeginGameplayHandler(Part<velmorra::AbilityCooldownOnBeginHandler>(owner, "On Begin"));
  ability->SetCooldownExpirationHandler(Part<velmorra::AbilityAutoActivationHandler>(owner, "Auto"));
  RecordActivations(owner);
  Ready(owner);
  world.Run(3);
  EXPECT_EQ(log, "");
  // Only activations are logged here, so this is what shows that the cooldown did expire and was
  // let go, not that it is still blocking.
  EXPECT_EQ(owner->AbilityCooldownContexts().size(), 0u);
  EXPECT_TRUE(owner->ActivateAbility(ability));
}

/// An activation modifier that logs each attempt of its contexts (their base update step).
class CountingRetry : public velmorra::AbilityActivationModifier {
 public:
  // Must be set before any context of this modifier is updated, as ContextUpdated writes through
  // it unchecked.
  std::string* log = nullptr;
  void ContextUpdated(velmorra::ModifierContext& context, float elapsed) override {
    *log += "Try ";
    // The base step makes the actual attempt. Logging ahead of it puts "Try" before the
    // "Activated" that a successful attempt causes.
    AbilityActivationModifier::ContextUpdated(context, elapsed);
  }
};

TEST_F(HandlerTest, AutoActivationOnACombatActorRetriesEveryFrameUntilTheActivationStarts) {
  // A stronger activation that completes on its third frame blocks the ability at expiry.
  auto* retry = Part<CountingRetry>(owner, "Retry");
  retry->log = &log;
  auto* autoActivation = Part<velmorra::AbilityAutoActivationHandler>(owner, "Auto");
  autoActivation->SetModifier(retry);
  ability->SetCooldownExpirationHandler(autoActivation);
  // Keeps Strike running once it starts, so the check after the loop can still find its
  // activation.
  wait->SetDelay(1000);
  auto* blocking = Part<CountingEffect>(owner, "Blocking");
  blocking->completeOn = 3;
  Ability* stronger = AddAbility(owner, "Stronger", 1, {blocking});
  Ready(owner);
  ASSERT_TRUE(owner->ActivateAbility(stronger));
  // Recording begins after the stronger activation has started, which keeps that start out of the
  // expected log.
  RecordCooldowns(owner);
  RecordActivations(owner);
  owner->ModifierContextAdded.AddFunction(this, [this](velmorra::Actor&, velmorra::ModifierContext&) { log += "RetryAdded "; });
  owner->ModifierContextRemoved.AddFunction(this, [this](velmorra::Actor&, velmorra::ModifierContext&) { log += "RetryRemoved "; });
  owner->AddAbilityCooldownContext(ability);  // a zero cooldown: it expires on the next update
  for (int frame = 0; frame < 5; ++frame) {
    world.Step();
    // Marks the end of each frame. In the third one the stronger activation finishes before the
    // retry is updated, so the attempt succeeds in that same frame, and the last two frames stay
    // silent.
    log += "| ";
  }
  EXPECT_EQ(log,
            "CooldownAdded(Strike) "
            "CooldownExpired(Strike) RetryAdded Try | "
            "Try | "
            "Finished(Stronger) Try Activated(Strike) RetryRemoved | "
            "| | ");
  EXPECT_NE(coordinator->GetActiveContext(owner, ability), nullptr);
  EXPECT_TRUE(owner->ModifierContexts().empty());
}

TEST_F(HandlerTest, ARetryWithoutAbilityLastsUntilItsRunnerIsDismissed) {
  auto* retry = Part<CountingRetry>(owner, "Retry");
  retry->log = &log;
  Ready(owner);
  // Built by hand with an owner and a target but no ability, so no attempt can succeed and end the
  // retry: three frames give three tries.
  std::shared_ptr<velmorra::ModifierContext> context = retry->CreateContext();
  context->SetOwner(owner);
  context->SetTarget(owner);
  owner->AddModifierContext(context);
  world.Run(3);
  EXPECT_EQ(log, "Try Try Try ");
  EXPECT_EQ(owner->ModifierContexts().size(), 1u);
  owner->Dismiss();
  EXPECT_TRUE(owner->ModifierContexts().empty());
}

TEST_F(HandlerTest, CancellationRunsTheCancelationHandlerInsteadOfTheCompletionHandler) {
  wait->SetDelay(100);
  ability->SetCompletionHandler(Part<velmorra::AbilityRepetitionHandler>(owner, "Repeat"));
  Ready(owner);
  RecordCooldowns(owner);
  ASSERT_TRUE(owner->ActivateAbility(ability));
  // Strike has priority 0, below the 1 passed here, so its activation is cancelled. The long delay
  // set above ensures it is still running.
  coordinator->CancelAbilityActivationContexts(owner, 1);
  EXPECT_EQ(log, "") << "no cancelation handler: nothing cools down";
  ASSERT_TRUE(owner->ActivateAbility(ability)) << "and the ability is activatable at once";

  // Set while the activation is already running, and still used: the handler is looked up when the
  // cancellation happens.
  ability->SetCancelationHandler(Part<velmorra::AbilityRepetitionHandler>(owner, "Repeat On Cancel"));
  coordinator->CancelAbilityActivationContexts(owner, 1);
  EXPECT_EQ(log, "CooldownAdded(Strike) ");
}

TEST_F(HandlerTest, ChainStartsTheChainedAbilitysCooldownOnlyWhenItCanCoolDown) {
  Ability* next = AddAbility(owner, "Next", 0, {Part<WaitingEffect>(owner, "Next Wait")});
  // Long enough to outlast both completions below, so the second one meets a cooldown that is
  // still running.
  next->SetCooldown(100);
  auto* chain = Part<velmorra::AbilityChainHandler>(owner, "Chain");
  chain->SetChainedAbility(next);
  ability->SetCompletionHandler(chain);
  RecordCooldowns(owner);
  Ready(owner);

  ASSERT_TRUE(owner->ActivateAbility(ability));
  world.Step();
  ASSERT_TRUE(owner->ActivateAbility(ability));
  world.Step();
  EXPECT_EQ(log, "CooldownAdded(Next) ") << "the second completion finds Next cooling down";

  Unit* stranger = MakeUnit("Stranger");
  Ability* foreign = AddAbility(stranger, "Foreign", 0, {Part<WaitingEffect>(stranger, "Foreign Wait")});
  chain->SetChainedAbility(foreign);
  ASSERT_TRUE(owner->ActivateAbility(ability));
  world.Step();
  EXPECT_EQ(log, "CooldownAdded(Next) ") << "an ability of another actor is not chained";
}

TEST_F(HandlerTest, DismissHandlerDismissesTheOwnerOnCompletion) {
  ability->SetCompletionHandler(Part<velmorra::AbilityActorDismissHandler>(owner, "Dismiss"));
  int dismissals = 0;
  owner->Dismissed.AddFunction(this, [&](velmorra::Actor&) { ++dismissals; });
  Ready(owner);
  ASSERT_TRUE(owner->ActivateAbility(ability));
  // This frame completes the wait, and the completion handler then dismisses the owner, which also
  // takes it out of its zone.
  world.Step();
  EXPECT_EQ(dismissals, 1);
  EXPECT_EQ(owner->Zone(), nullptr);
}

}  // namespace
}  // namespace velmorratest

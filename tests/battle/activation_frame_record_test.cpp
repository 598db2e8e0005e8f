// The coordinator's frame pass reads a small record for each activation that runs one effect
// (its effect, the effect's context and the life tokens that decide legality) instead of the
// activation itself. An activation on that path must behave exactly as one updated in full:
// the same updates and performs on the same frames, dropped on the same frame when something
// it needs is gone, and the path left whenever what the record read changes.

#include "ability_TestWorld.h"

#include "tests/support/NamedCase.h"

#include <any>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velmorratest {
namespace {

using velmorra::Ability;
using velmorra::AbilityActivationContext;
using velmorra::AbilityEffect;
using velmorra::AbilityEffectContext;
using velmorra::Unit;

/// Logs "Name " on every frame update (its own ContextUpdated, then the base one) and
/// "Name! " on every perform, after which it runs `onPerform`; completes on the `completeOn`-th perform (never for 0).
class TracingEffect : public AbilityEffect {
 public:
  std::string* log = nullptr;
  int completeOn = 0;
  int performs = 0;
  std::function<void()> onPerform;
  // Whether the context was still there right after the effect completed in Perform.
  bool contextHeldThroughCompletion = false;
  void ContextUpdated(AbilityEffectContext* context, AbilityActivationContext& activation) override {
    *log += Name() + " ";
    AbilityEffect::ContextUpdated(context, activation);
    // Still readable when Perform completed the effect (its context left the activation).
    if (context != nullptr && context->HasData("After")) *log += "? ";
  }
  void Perform(AbilityEffectContext& context, AbilityActivationContext& activation) override {
    ++performs;
    *log += Name() + "! ";
    if (onPerform) onPerform();
    if (completeOn > 0 && performs >= completeOn) {
      const std::weak_ptr<velmorra::Context> held = context.weak_from_this();
      activation.SetEffectCompleted(this);
      contextHeldThroughCompletion = !held.expired();
    }
  }
};

/// On its first perform starts `helper` beside itself in the same activation (as loops and
/// steps start their inner effects), then keeps running.
class StartingEffect : public TracingEffect {
 public:
  AbilityEffect* helper = nullptr;
  void Perform(AbilityEffectContext& context, AbilityActivationContext& activation) override {
    TracingEffect::Perform(context, activation);
    if (performs != 1) return;
    std::shared_ptr<AbilityEffectContext> started = helper->GetContext(activation);
    activation.SetEffectContext(helper, started);
    helper->ContextStarted(started.get(), activation);
  }
};

class FrameRecordTest : public AbilityFixture {
 public:
  /// A traced effect of `owner` that performs on the update after `frames` frames of waiting.
  TracingEffect* Effect(Unit* owner, const std::string& name, float frames, int completeOn = 0) {
    auto* effect = Part<TracingEffect>(owner, name);
    effect->log = &log;
    effect->SetDelay(frames * Delta());
    effect->completeOn = completeOn;
    return effect;
  }

  /// Runs `count` frames; what they logged, each frame ended by "| ".
  std::string Frames(int count) {
    log.clear();
    for (int i = 0; i < count; ++i) {
      world.Step();
      log += "| ";
    }
    return log;
  }

  /// Logs the owner's completions and cancellations as "Finished(ability) " and "Canceled(ability) ".
  void HearEndings(velmorra::Actor* actor) {
    actor->AbilityFinished.AddFunction(this, [this](velmorra::Actor&, AbilityActivationContext& c) {
      log += "Finished(" + c.GetAbility()->Name() + ") ";
    });
    actor->AbilityCanceled.AddFunction(this, [this](velmorra::Actor&, AbilityActivationContext& c) {
      log += "Canceled(" + c.GetAbility()->Name() + ") ";
    });
  }

  /// The waited time of the activation's context of `effect`.
  static float Waited(const AbilityActivationContext& activation, const AbilityEffect* effect) {
    return activation.GetEffectContext(effect)->GetFloat(AbilityEffect::DelayElapsedContextDataKey).value_or(-1);
  }
};

// --- three activations, one changed between frames ------------------------------------------

/// Three units each running one long activation (First, Second, Third, in that order).
struct Three {
  engine::World* world = nullptr;
  std::vector<Unit*> units;
  std::vector<Ability*> abilities;
  std::vector<TracingEffect*> effects;
  std::vector<std::shared_ptr<AbilityActivationContext>> activations;
};

struct ChangeCase : testsupport::NamedCase {
  void (*change)(Three&);
  const char* frames;  // what the next three frames log
  std::size_t runningAfter;
};

class ChangeBetweenFramesTest : public FrameRecordTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangeBetweenFramesTest, TheSecondActivationRunsOrIsDroppedAsAFullUpdateWould) {
  Three three;
  three.world = &world;
  for (const char* name : {"First", "Second", "Third"}) {
    Unit* unit = MakeUnit(std::string(name) + " Unit");
    TracingEffect* effect = Effect(unit, name, 1000);
    three.units.push_back(unit);
    three.effects.push_back(effect);
    three.abilities.push_back(AddAbility(unit, std::string(name) + " Ability", 0, {effect}));
    Ready(unit);
  }
  for (std::size_t i = 0; i < 3; ++i) {
    ASSERT_TRUE(three.units[i]->ActivateAbility(three.abilities[i]));
    three.activations.push_back(coordinator->GetActiveContext(three.units[i], three.abilities[i]));
    HearEndings(three.units[i]);
  }
  // Every activation has been met by a pass (and has its record) before the change.
  ASSERT_EQ(Frames(1), "First Second Third | ");

  GetParam().change(three);
  const std::string frames = Frames(3);
  EXPECT_EQ(frames, GetParam().frames);
  EXPECT_EQ(coordinator->AbilityActivationContextCount(), GetParam().runningAfter);
  // Each update of those still running went to their own context.
  for (const std::shared_ptr<AbilityActivationContext>& activation : coordinator->AbilityActivationContexts()) {
    const auto* effect = activation->EffectContexts().front().first.Get();
    int updates = 1;
    for (std::size_t at = frames.find(effect->Name() + " "); at != std::string::npos;
         at = frames.find(effect->Name() + " ", at + 1)) {
      ++updates;
    }
    EXPECT_FLOAT_EQ(Waited(*activation, effect), static_cast<float>(updates) * Delta()) << effect->Name();
  }
}

// A destruction asked for between frames happens at the end of the next one: the frame after
// it finds the second activation void, drops it silently and ends its run there, so the third
// one waits for the following frame.
INSTANTIATE_TEST_SUITE_P(
    Changes, ChangeBetweenFramesTest,
    ::testing::Values(
        ChangeCase{{"Nothing"}, [](Three&) {}, "First Second Third | First Second Third | First Second Third | ", 3},
        ChangeCase{{"EffectDestroyed"}, [](Three& t) { t.world->Destroy(t.effects[1]); },
                   "First Second Third | First | First Third | ", 2},
        ChangeCase{{"OwnerDestroyed"}, [](Three& t) { t.world->Destroy(t.units[1]); },
                   "First Second Third | First | First Third | ", 2},
        ChangeCase{{"AbilityDestroyed"}, [](Three& t) { t.world->Destroy(t.abilities[1]); },
                   "First Second Third | First | First Third | ", 2},
        // A list without the running effect (or with one that never started) voids it at once.
        ChangeCase{{"EffectsReplacedByAnother"},
                   [](Three& t) { t.abilities[1]->SetEffects({engine::Ref<AbilityEffect>(t.effects[0])}); },
                   "First | First Third | First Third | ", 2},
        ChangeCase{{"EffectsGainAnUnstartedOne"},
                   [](Three& t) {
                     t.abilities[1]->SetEffects(
                         {engine::Ref<AbilityEffect>(t.effects[1]), engine::Ref<AbilityEffect>(t.effects[2])});
                   },
                   "First | First Third | First Third | ", 2},
        ChangeCase{{"EffectsSetToTheSameList"},
                   [](Three& t) { t.abilities[1]->SetEffects({engine::Ref<AbilityEffect>(t.effects[1])}); },
                   "First Second Third | First Second Third | First Second Third | ", 3},
        // Cancelled and forgotten at once: the owner hears it, the others run on.
        ChangeCase{{"OwnerDismissed"}, [](Three& t) { t.units[1]->Dismiss(); },
                   "First Third | First Third | First Third | ", 2},
        // The effect's context replaced by a fresh one: the updates go to the new context.
        ChangeCase{{"ContextReplaced"},
                   [](Three& t) {
                     AbilityActivationContext& second = *t.activations[1];
                     auto fresh = std::make_shared<AbilityEffectContext>();
                     fresh->SetFloat(AbilityEffect::DelayElapsedContextDataKey, FrameRecordTest::Waited(second, t.effects[1]));
                     fresh->SetFloat(AbilityEffect::TotalDelayContextDataKey, 1000);
                     second.SetEffectContext(t.effects[1], fresh);
                   },
                   "First Second Third | First Second Third | First Second Third | ", 3}),
    testsupport::CaseName());

// --- one activation through its life -------------------------------------------------------

TEST_F(FrameRecordTest, AnEffectCompletingInPerformCompletesTheActivationOnItsDelayFrame) {
  Unit* unit = MakeUnit("Unit");
  HearEndings(unit);
  TracingEffect* strike = Effect(unit, "Strike", 2.5f, 1);
  Ability* ability = AddAbility(unit, "Strike Ability", 0, {strike});
  Ready(unit);
  ASSERT_TRUE(unit->ActivateAbility(ability));
  std::weak_ptr<AbilityActivationContext> activation = coordinator->GetActiveContext(unit, ability);
  std::weak_ptr<AbilityEffectContext> context = activation.lock()->GetEffectContext(strike);

  EXPECT_EQ(Frames(4), "Strike | Strike | Strike Strike! Finished(Strike Ability) | | ");
  EXPECT_TRUE(strike->contextHeldThroughCompletion) << "held for the rest of the effect's update";
  EXPECT_TRUE(context.expired());
  EXPECT_EQ(coordinator->AbilityActivationContextCount(), 0u);
  EXPECT_EQ(coordinator->GetActiveContext(unit, ability), nullptr);
  EXPECT_TRUE(activation.expired()) << "the coordinator lets it go";
}

TEST_F(FrameRecordTest, AWaitedTimeEditedBetweenFramesBringsThePerformForward) {
  // What the tap accelerator does: it adds to the waited time through the context's data.
  Unit* unit = MakeUnit("Unit");
  TracingEffect* strike = Effect(unit, "Strike", 100, 1);
  Ability* ability = AddAbility(unit, "Strike Ability", 0, {strike});
  Ready(unit);
  ASSERT_TRUE(unit->ActivateAbility(ability));
  std::shared_ptr<AbilityActivationContext> activation = coordinator->GetActiveContext(unit, ability);
  ASSERT_EQ(Frames(2), "Strike | Strike | ");

  std::shared_ptr<AbilityEffectContext> context = activation->GetEffectContext(strike);
  std::any& waited = context->Data()[AbilityEffect::DelayElapsedContextDataKey];
  waited = std::any_cast<float>(waited) + 97.5f * Delta();
  EXPECT_EQ(Frames(2), "Strike Strike! | | ");
  EXPECT_EQ(coordinator->AbilityActivationContextCount(), 0u);
}

TEST_F(FrameRecordTest, AContextOutlivingItsCoordinatorKeepsTheTimeItWaited) {
  // A record's clock holds the waited time while the record lasts; the coordinator gives it
  // back to the context when it goes, so the context still reads it afterwards.
  Unit* unit = MakeUnit("Unit");
  TracingEffect* strike = Effect(unit, "Strike", 100);
  Ability* ability = AddAbility(unit, "Strike Ability", 0, {strike});
  Ready(unit);
  ASSERT_TRUE(unit->ActivateAbility(ability));
  const std::shared_ptr<AbilityActivationContext> activation = coordinator->GetActiveContext(unit, ability);
  ASSERT_EQ(Frames(3), "Strike | Strike | Strike | ");
  const std::shared_ptr<AbilityEffectContext> context = activation->GetEffectContext(strike);
  ASSERT_NE(context, nullptr);
  EXPECT_FLOAT_EQ(Waited(*activation, strike), 3 * Delta());

  // Destroyed at the end of a frame whose pass still runs; nothing advances it afterwards.
  world.Destroy(&coordinator->GetSceneObject());
  world.Step();
  world.Step();
  EXPECT_FLOAT_EQ(context->GetFloat(AbilityEffect::DelayElapsedContextDataKey).value_or(-1), 4 * Delta());
  context->SetFloat(AbilityEffect::DelayElapsedContextDataKey, 7);
  const AbilityEffectContext& reader = *context;
  EXPECT_EQ(std::any_cast<float>(reader.Data().at(AbilityEffect::DelayElapsedContextDataKey)), 7.0f);
}

TEST_F(FrameRecordTest, AnActivationThatGainsASecondRunningEffectUpdatesEachOncePerFrame) {
  Unit* unit = MakeUnit("Unit");
  auto* starter = Part<StartingEffect>(unit, "Starter");
  starter->log = &log;
  // The helper performs on its second update and completes then.
  TracingEffect* helper = Effect(unit, "Helper", 1.5f, 1);
  starter->helper = helper;
  Ability* ability = AddAbility(unit, "Ability", 0, {starter});
  Ready(unit);
  ASSERT_TRUE(unit->ActivateAbility(ability));
  std::shared_ptr<AbilityActivationContext> activation = coordinator->GetActiveContext(unit, ability);

  // The starter performs on every frame; the helper started by the first perform first
  // updates on the next frame, and once it completed the starter runs alone again.
  EXPECT_EQ(Frames(4), "Starter Starter! | Starter Starter! Helper | Starter Starter! Helper Helper! | Starter Starter! | ");
  EXPECT_EQ(activation->EffectContexts().size(), 1u);
  EXPECT_FLOAT_EQ(Waited(*activation, starter), 4 * Delta());
  EXPECT_EQ(coordinator->AbilityActivationContextCount(), 1u) << "the starter still runs";
}

struct PairCase : testsupport::NamedCase {
  bool destroyCompleted;  // else the running one
};

class TopLevelPairTest : public FrameRecordTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(TopLevelPairTest, EveryTopLevelEffectDecidesLegality) {
  // Two top-level effects: the quick one completes on the first frame, the slow one runs on.
  // Once either component is gone the activation is void, as in a full update.
  Unit* unit = MakeUnit("Unit");
  HearEndings(unit);
  TracingEffect* quick = Effect(unit, "Quick", 0, 1);
  TracingEffect* slow = Effect(unit, "Slow", 1000);
  Ability* ability = AddAbility(unit, "Pair", 0, {quick, slow});
  Unit* later = MakeUnit("Later");
  TracingEffect* after = Effect(later, "After", 1000);
  Ability* laterAbility = AddAbility(later, "After Ability", 0, {after});
  Ready(unit);
  Ready(later);
  ASSERT_TRUE(unit->ActivateAbility(ability));
  ASSERT_TRUE(later->ActivateAbility(laterAbility));
  ASSERT_EQ(Frames(2), "Quick Quick! Slow After | Slow After | ");

  world.Destroy(GetParam().destroyCompleted ? quick : slow);
  EXPECT_EQ(Frames(3), "Slow After | | After | ");
  EXPECT_EQ(coordinator->GetActiveContext(unit, ability), nullptr);
  EXPECT_EQ(coordinator->AbilityActivationContextCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Pairs, TopLevelPairTest,
                         ::testing::Values(PairCase{{"CompletedOneDestroyed"}, true},
                                           PairCase{{"RunningOneDestroyed"}, false}),
                         testsupport::CaseName());

TEST_F(FrameRecordTest, AnActivationCancelledByAnEarlierPerformStillTakesItsTurnAndGoesAfterThePass) {
  // Both activations have run a frame (and have their records) when the first one's perform
  // cancels the other actor's one, which nothing else holds.
  Unit* owner = MakeUnit("Owner");
  Unit* other = MakeUnit("Other");
  HearEndings(other);
  TracingEffect* canceller = Effect(owner, "Canceller", 1.5f);
  TracingEffect* victim = Effect(other, "Victim", 1000);
  Ready(owner);
  Ready(other);
  ASSERT_TRUE(owner->ActivateAbility(AddAbility(owner, "First", 0, {canceller})));
  ASSERT_TRUE(other->ActivateAbility(AddAbility(other, "Second", 0, {victim})));
  std::weak_ptr<AbilityActivationContext> second = coordinator->GetAbilityActivationContexts(other).front();
  ASSERT_EQ(Frames(1), "Canceller Victim | ");

  canceller->onPerform = [&] {
    if (canceller->performs > 1) return;
    coordinator->CancelAbilityActivationContexts(other, INT_MAX);
    EXPECT_FALSE(second.expired());
    EXPECT_EQ(coordinator->AbilityActivationContexts().size(), 1u) << "no longer listed";
  };
  EXPECT_EQ(Frames(1), "Canceller Canceller! Canceled(Second) Victim | ");
  EXPECT_TRUE(second.expired());
  EXPECT_EQ(Frames(1), "Canceller Canceller! | ");
}

TEST_F(FrameRecordTest, APassRunFromInsideAnotherUpdatesTheHeldOnesAndKeepsTheRunningContext) {
  // The first activation's first perform runs a pass of its own, in which it performs again
  // and completes (its context leaves it while the outer update of it still runs), and the
  // second one completes too; the outer pass then meets the second one, done, and moves on.
  Unit* first = MakeUnit("First");
  Unit* second = MakeUnit("Second");
  HearEndings(first);
  HearEndings(second);
  TracingEffect* nester = Effect(first, "Nester", 0.5f, 2);
  TracingEffect* strike = Effect(second, "Strike", 0.5f, 1);
  Ready(first);
  Ready(second);
  ASSERT_TRUE(first->ActivateAbility(AddAbility(first, "A", 0, {nester})));
  ASSERT_TRUE(second->ActivateAbility(AddAbility(second, "B", 0, {strike})));
  nester->onPerform = [&] {
    if (nester->performs == 1) coordinator->UpdateAbilityActivationContexts();
  };

  EXPECT_EQ(Frames(2), "Nester Nester! Nester Nester! Finished(A) Strike Strike! Finished(B) | | ");
  EXPECT_TRUE(nester->contextHeldThroughCompletion);
  EXPECT_EQ(coordinator->AbilityActivationContextCount(), 0u);
}

TEST_F(FrameRecordTest, RecordsMoveWithTheirActivationsWhenTheListIsCompacted) {
  // 90 activations filed alternately for two actors, each waiting a little longer than the
  // one before; all have records after the first frame. Two of every three end on the second
  // frame (the list is compacted as that pass ends), and one actor's are then cancelled
  // between frames (compacted at once). The rest still update in order, each its own context.
  Unit* even = MakeUnit("Even");
  Unit* odd = MakeUnit("Odd");
  Ready(even);
  Ready(odd);
  std::vector<TracingEffect*> effects;
  for (int i = 0; i < 90; ++i) {
    Unit* actor = i % 2 == 0 ? even : odd;
    // Those that end perform on their second update; the others never perform.
    TracingEffect* effect = Effect(actor, "E" + std::to_string(i), i % 3 != 0 ? 1.5f : 1000.0f + static_cast<float>(i), 1);
    effects.push_back(effect);
    ASSERT_TRUE(actor->ActivateAbility(AddAbility(actor, "A" + std::to_string(i), 0, {effect})));
  }
  std::string all, ended, survivors, oddSurvivors;
  for (int i = 0; i < 90; ++i) {
    const std::string name = "E" + std::to_string(i);
    all += name + " ";
    ended += i % 3 != 0 ? name + " " + name + "! " : name + " ";
    if (i % 3 == 0) survivors += name + " ";
    if (i % 3 == 0 && i % 2 == 1) oddSurvivors += name + " ";
  }
  ASSERT_EQ(Frames(1), all + "| ");
  EXPECT_EQ(Frames(1), ended + "| ");
  EXPECT_EQ(coordinator->AbilityActivationContextCount(), 30u);
  EXPECT_EQ(Frames(1), survivors + "| ");

  even->Dismiss();
  EXPECT_EQ(coordinator->AbilityActivationContextCount(), 15u);
  EXPECT_EQ(Frames(1), oddSurvivors + "| ");
  for (const std::shared_ptr<AbilityActivationContext>& activation : coordinator->AbilityActivationContexts()) {
    const AbilityEffect* effect = activation->EffectContexts().front().first.Get();
    EXPECT_EQ(activation->GetAbility()->Effects().front().Get(), effect);
    EXPECT_FLOAT_EQ(Waited(*activation, effect), 4 * Delta()) << effect->Name();
  }
}

}  // namespace
}  // namespace velmorratest

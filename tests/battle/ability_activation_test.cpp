// Activation: legality, priorities, the coordinator's frame run, completion of activations
// with several or structured effects, cancellation by dismissal and by disabled traits.

#include "ability_TestWorld.h"

#include "battle/abilities/AbilityCompletionHandler.h"
#include "battle/abilities/LoopAbilityEffect.h"
#include "battle/abilities/SelfTargetingPolicy.h"
#include "battle/abilities/StepBasedAbilityEffect.h"
#include "battle/abilities/TargetingPolicy.h"
#include "battle/abilities/WaitingEffect.h"

#include <climits>

namespace velmorratest {
namespace {

using velmorra::Ability;
using velmorra::AbilityEffect;
using velmorra::Unit;
using Trait = velmorra::AbilityEffect::Trait;

// The owner is made while the fixture is constructed, after the base has set up world and
// coordinator. It stands in no zone until a test calls Ready, so abilities can be added first.
class ActivationTest : public AbilityFixture {
 protected:
  Unit* owner = MakeUnit("Owner");

  /// An ability whose single effect waits (practically) forever.
  Ability* Lasting(const std::string& name, int priority) {
    auto* wait = Part<velmorra::WaitingEffect>(owner, name + " Wait");
    wait->SetDelay(1000);
    return AddAbility(owner, name, priority, {wait});
  }

  /// Records completion and cancelation handler runs of `ability` as "Complete(x)" / "Cancel(x)".
  void RecordHandlers(Ability* ability) {
    // The two handlers are of the same class and differ only in their text, which is how the log
    // shows whether completion or cancelation ran. Both write to the string that RecordActivations
    // uses, so the order between events and handlers can be checked too.
    auto* complete = Part<LoggingHandler>(owner, ability->Name() + " Complete");
    complete->log = &log;
    complete->text = "Complete(" + ability->Name() + ") ";
    auto* cancel = Part<LoggingHandler>(owner, ability->Name() + " Cancel");
    cancel->log = &log;
    cancel->text = "Cancel(" + ability->Name() + ") ";
    ability->SetCompletionHandler(complete);
    ability->SetCancelationHandler(cancel);
  }

  // The pointer must be set before the handler can run, as it is dereferenced unchecked. The text
  // is fixed in advance, so the handler does not need its context argument.
  class LoggingHandler : public velmorra::AbilityCompletionHandler {
   public:
    std::string* log = nullptr;
    std::string text;
    void AbilityDidComplete(velmorra::AbilityActivationContext*) override { *log += text; }
  };
};

TEST_F(ActivationTest, EqualPrioritiesCoexistAHigherOneCancelsThemALowerOneIsRefused) {
  Ability* a = Lasting("A", 1);
  Ability* b = Lasting("B", 1);
  Ability* low = Lasting("Low", 0);
  Ability* high = Lasting("High", 2);
  Ready(owner);
  RecordActivations(owner);

  EXPECT_TRUE(owner->ActivateAbility(a));
  EXPECT_TRUE(owner->ActivateAbility(b));
  EXPECT_TRUE(owner->ActivateAbility(a)) << "an ability may run again beside its earlier activation";
  // Priority 0 is below the running 1, so the request is refused and leaves no trace in the log.
  EXPECT_FALSE(owner->ActivateAbility(low));
  EXPECT_TRUE(owner->ActivateAbility(high));
  // The weaker activations are canceled in the order they began, A, B, A, and before High reports
  // its own activation.
  EXPECT_EQ(log, "Activated(A) Activated(B) Activated(A) Canceled(A) Canceled(B) Canceled(A) Activated(High) ");
  EXPECT_EQ(coordinator->GetAbilityActivationContexts(owner).size(), 1u);
}

// Room is made for the stronger ability before it is known whether its effects can start. Strong
// (3) therefore cancels Weak (0), then fails for lack of targets, and nothing is left running.
TEST_F(ActivationTest, AFailedCreationStillCancelsTheWeakerActivations) {
  Ability* weak = Lasting("Weak", 0);
  auto* blind = Part<velmorra::WaitingEffect>(owner, "Blind");
  blind->SetTargeting(Part<velmorra::TargetingPolicy>(owner, "Nothing"));  // answers no targets
  auto* needsTargets = Part<CountingEffect>(owner, "Needs Targets");
  // Blind belongs to no ability; it only carries the targeting policy that both effects share.
  needsTargets->SetTargeting(blind->Targeting());
  Ability* strong = AddAbility(owner, "Strong", 3, {needsTargets});
  Ready(owner);
  RecordActivations(owner);
  ASSERT_TRUE(owner->ActivateAbility(weak));
  EXPECT_FALSE(owner->ActivateAbility(strong));
  EXPECT_EQ(log, "Activated(Weak) Canceled(Weak) ");
  EXPECT_FALSE(owner->ActivateAbility(AddAbility(owner, "Empty", 9, {}))) << "no effects: no activation";
}

TEST_F(ActivationTest, RefusedWithoutCoordinatorZoneToughnessOrWhileTheStartIsDelayed) {
  Ability* a = Lasting("A", 0);
  EXPECT_FALSE(owner->ActivateAbility(a)) << "no zone, no coordinator";
  // The delay is set before the owner joins the zone, because joining is what sets the delayed
  // ability start going.
  owner->SetAbilityBeginDelay(0.5f);
  zone->AddActor(owner);
  EXPECT_FALSE(owner->ActivateAbility(a)) << "ability start pending";
  // StepUntil gives up after 600 frames; if the delay were still pending then, the next
  // expectation would fail instead of the test hanging.
  StepUntil([&] { return !owner->IsDelayingAbilityBegin(); });
  EXPECT_TRUE(owner->ActivateAbility(a));
  EXPECT_FALSE(owner->ActivateAbility(nullptr));
  Unit* other = MakeUnit("Other");
  EXPECT_FALSE(owner->ActivateAbility(AddAbility(other, "Foreign", 0, {Part<CountingEffect>(other, "X")})))
      << "not one of the owner's abilities";
}

// Quick completes on its 1st frame and Slow on its 3rd. Five frames are run so that the two spare
// ones would reveal a further perform or a second Finished.
TEST_F(ActivationTest, TwoTopLevelEffectsCompleteTheActivationOnlyWhenBothHave) {
  auto* quick = Part<CountingEffect>(owner, "Quick");
  auto* slow = Part<CountingEffect>(owner, "Slow");
  slow->completeOn = 3;
  Ability* ability = AddAbility(owner, "Both", 0, {quick, slow});
  RecordHandlers(ability);
  Ready(owner);
  RecordActivations(owner);
  ASSERT_TRUE(owner->ActivateAbility(ability));
  world.Run(5);
  EXPECT_EQ(quick->performs, 1) << "a completed effect is no longer updated";
  EXPECT_EQ(slow->performs, 3);
  EXPECT_EQ(log, "Activated(Both) Finished(Both) Complete(Both) ");
}

TEST_F(ActivationTest, EventsOfOneActivationInOrder) {
  auto* first = Part<CountingEffect>(owner, "First");
  auto* second = Part<CountingEffect>(owner, "Second");
  Ability* ability = AddAbility(owner, "Pair", 0, {first, second});
  RecordHandlers(ability);
  Ready(owner);
  RecordActivations(owner);
  // The effects start after AbilityActivated is raised, so listeners attached to the activation
  // inside that event still catch both Started entries. Attached after ActivateAbility returned,
  // they could come too late.
  owner->AbilityActivated.AddFunction(this, [this](velmorra::Actor&, velmorra::AbilityActivationContext& c) {
    c.EffectActivated.AddFunction(this, [this](velmorra::AbilityActivationContext&, AbilityEffect& e,
                                               velmorra::AbilityEffectContext&) { log += "Started(" + e.Name() + ") "; });
    c.EffectCompleted.AddFunction(this, [this](velmorra::AbilityActivationContext&, AbilityEffect& e) {
      log += "Completed(" + e.Name() + ") ";
    });
  });
  ASSERT_TRUE(owner->ActivateAbility(ability));
  // One frame is enough, since both effects complete on their first perform. The activation
  // finishes after the second one, and its handler runs after the Finished event.
  world.Step();
  EXPECT_EQ(log,
            "Activated(Pair) Started(First) Started(Second) Completed(First) Completed(Second) Finished(Pair) "
            "Complete(Pair) ");
}

TEST_F(ActivationTest, StructuredSingleEffectCompletesTheActivationOnce) {
  // A step whose sub-effects act on the owner, and a loop whose inner effect finds no target.
  auto* self = Part<velmorra::SelfTargetingPolicy>(owner, "Self");
  auto* sub1 = Part<CountingEffect>(owner, "Sub 1");
  auto* sub2 = Part<CountingEffect>(owner, "Sub 2");
  auto* step = Part<velmorra::StepBasedAbilityEffect>(owner, "Step");
  step->SetTargeting(self);
  step->SetEffects({engine::Ref<AbilityEffect>(sub1), engine::Ref<AbilityEffect>(sub2)});
  Ability* stepped = AddAbility(owner, "Stepped", 0, {step});
  RecordHandlers(stepped);

  auto* inner = Part<CountingEffect>(owner, "Inner");
  // The plain policy answers no targets, so the inner effect cannot run and the loop is done at
  // once.
  inner->SetTargeting(Part<velmorra::TargetingPolicy>(owner, "Nothing"));
  auto* loop = Part<velmorra::LoopAbilityEffect>(owner, "Loop");
  loop->SetEffect(inner);
  Ability* looped = AddAbility(owner, "Looped", 0, {loop});
  RecordHandlers(looped);

  Ready(owner);
  RecordActivations(owner);
  ASSERT_TRUE(owner->ActivateAbility(looped));  // completes while it starts
  ASSERT_TRUE(owner->ActivateAbility(stepped));
  world.Run(4);
  EXPECT_EQ(sub1->performs, 1);
  EXPECT_EQ(sub2->performs, 1);
  // Looped has finished before Stepped is even activated, hence the two groups do not mix. Each
  // name appears once under Finished and Complete, though the step has two sub-effects.
  EXPECT_EQ(log, "Activated(Looped) Finished(Looped) Complete(Looped) Activated(Stepped) Finished(Stepped) Complete(Stepped) ");
  EXPECT_TRUE(coordinator->AbilityActivationContexts().empty());
}

// Dismissal spares activations of priority INT_MAX, however many there are: both of Top survive
// and only A is canceled.
TEST_F(ActivationTest, DismissalCancelsEveryActivationButOneOfTheLargestPriority) {
  Ability* a = Lasting("A", 0);
  Ability* top = Lasting("Top", INT_MAX);
  RecordHandlers(a);
  RecordHandlers(top);
  Ready(owner);
  ASSERT_TRUE(owner->ActivateAbility(top));
  ASSERT_TRUE(owner->ActivateAbility(top));
  // ActivateAbility would refuse A (0) beside Top (INT_MAX), so the context is given to the
  // coordinator directly.
  coordinator->AddAbilityActivationContext(owner, a);  // beside it, bypassing the priority rule
  // Recording starts only now, which keeps the earlier activations out of the log. The cancel
  // event comes before the cancelation handler.
  RecordActivations(owner);
  owner->Dismiss();
  EXPECT_EQ(log, "Canceled(A) Cancel(A) ");
  EXPECT_EQ(coordinator->GetAbilityActivationContexts(owner).size(), 2u);
}

// The doomed activation is started first so that it comes before the later one in the
// coordinator's run. In the opposite order Later would perform before the run reached the void
// entry, and its count would not show the stop.
TEST_F(ActivationTest, AVoidActivationIsDroppedSilentlyAndEndsThatFramesRun) {
  Unit* doomed = Ready(MakeUnit("Doomed"));
  auto* doomedEffect = Part<CountingEffect>(doomed, "Doomed Effect");
  // With 0 the effect does not complete by itself, so the activation can end only through the loss
  // of its owner.
  doomedEffect->completeOn = 0;
  Ability* doomedAbility = AddAbility(doomed, "Doomed Ability", 0, {doomedEffect});
  auto* later = Part<CountingEffect>(owner, "Later");
  later->completeOn = 0;
  Ability* laterAbility = AddAbility(owner, "Later Ability", 0, {later});
  RecordHandlers(doomedAbility);
  Ready(owner);
  ASSERT_TRUE(doomed->ActivateAbility(doomedAbility));
  ASSERT_TRUE(owner->ActivateAbility(laterAbility));
  RecordActivations(doomed);
  world.Step();
  ASSERT_EQ(later->performs, 1);

  world.Destroy(&doomed->GetSceneObject());
  world.Step();  // destroyed at the end of this frame, after both updated
  ASSERT_EQ(later->performs, 2);
  // The void entry is met first: it is removed and the run ends there, so Later stays at 2 for
  // this one frame. The next frame finds only Later's activation and brings it to 3.
  world.Step();
  EXPECT_EQ(later->performs, 2) << "the run stopped at the void activation";
  EXPECT_EQ(coordinator->AbilityActivationContexts().size(), 1u);
  world.Step();
  EXPECT_EQ(later->performs, 3);
  EXPECT_EQ(log, "") << "no event and no handler for a dropped activation";
}

// Three activations of equal priority run side by side: a step around an Attack effect, a loop
// around one, and Calm with no trait set. Only the step passes its sub-effect's trait upward, so
// only it is canceled.
TEST_F(ActivationTest, DisablingATraitCancelsActivationsWhoseStepUsesItButNotALoopAroundIt) {
  auto* self = Part<velmorra::SelfTargetingPolicy>(owner, "Self");
  auto* strike = Part<CountingEffect>(owner, "Strike");
  strike->SetTraits({Trait::Attack});
  strike->SetDelay(1000);
  auto* step = Part<velmorra::StepBasedAbilityEffect>(owner, "Step");
  step->SetTargeting(self);
  step->SetEffects({engine::Ref<AbilityEffect>(strike)});
  Ability* stepped = AddAbility(owner, "Stepped", 0, {step});

  auto* hit = Part<CountingEffect>(owner, "Hit");
  hit->SetTraits({Trait::Attack});
  // The loop's inner effect needs a target here; without one the loop would complete while
  // starting and there would be nothing left to compare.
  hit->SetTargeting(self);
  hit->completeOn = 0;
  auto* loop = Part<velmorra::LoopAbilityEffect>(owner, "Loop");
  loop->SetEffect(hit);
  Ability* looped = AddAbility(owner, "Looped", 0, {loop});
  Ability* calm = Lasting("Calm", 0);
  Ready(owner);
  ASSERT_TRUE(owner->ActivateAbility(stepped));
  ASSERT_TRUE(owner->ActivateAbility(looped));
  ASSERT_TRUE(owner->ActivateAbility(calm));
  RecordActivations(owner);

  // Disabling is counted: two calls bring Attack to 2, but the second finds nothing more to
  // cancel. One removal leaves 1, so Stepped is still refused, and the second brings it to 0 and
  // allows it again.
  owner->AddDisabledEffectTrait(Trait::Attack);
  owner->AddDisabledEffectTrait(Trait::Attack);
  // A step answers for its sub-effects' traits; a loop only for its own (none here).
  EXPECT_EQ(log, "Canceled(Stepped) ");
  EXPECT_NE(coordinator->GetActiveContext(owner, looped), nullptr);
  log.clear();
  owner->RemoveDisabledEffectTrait(Trait::Attack);
  EXPECT_FALSE(owner->ActivateAbility(stepped)) << "disabled twice, lifted once";
  owner->RemoveDisabledEffectTrait(Trait::Attack);
  EXPECT_TRUE(owner->ActivateAbility(stepped));
}

TEST_F(ActivationTest, EffectContextByTraitsAnswersForTheSubEffectsOfAStep) {
  auto* self = Part<velmorra::SelfTargetingPolicy>(owner, "Self");
  auto* pick = Part<CountingEffect>(owner, "Pick");
  pick->SetTraits({Trait::CollectiblePickUp});
  pick->SetDelay(1000);
  auto* step = Part<velmorra::StepBasedAbilityEffect>(owner, "Step");
  step->SetTargeting(self);
  step->SetEffects({engine::Ref<AbilityEffect>(pick)});
  Ability* ability = AddAbility(owner, "Gather", 0, {step});
  Ready(owner);
  ASSERT_TRUE(owner->ActivateAbility(ability));
  auto activation = coordinator->GetActiveContext(owner, ability);
  ASSERT_NE(activation, nullptr);
  // The trait is set on Pick, yet the lookup returns the context of the step that holds it. A
  // trait found nowhere in the activation gives null.
  EXPECT_EQ(activation->GetEffectContextByTraits({Trait::CollectiblePickUp}), activation->GetEffectContext(step));
  EXPECT_EQ(activation->GetEffectContextByTraits({Trait::Attack}), nullptr);
  EXPECT_TRUE(activation->IsEffectTraitActive(Trait::CollectiblePickUp)) << "the running sub-effect's own trait";
  // One context belongs to the step and one to its running sub-effect. No frame has run since
  // ActivateAbility, so both were created by the activation itself.
  EXPECT_EQ(activation->EffectContexts().size(), 2u);
}

}  // namespace
}  // namespace velmorratest

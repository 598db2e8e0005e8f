// The coordinator files running activations by owner: cancellations, priority checks and
// queries of one actor answer in registration order, untouched by other actors' activations
// filed in between, by removals from the middle and by the list being compacted.

#include "ability_TestWorld.h"

#include "battle/abilities/AbilityCompletionHandler.h"
#include "battle/abilities/WaitingEffect.h"
#include "tests/support/NamedCase.h"

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace velmorratest {
namespace {

using velmorra::Ability;
using velmorra::Unit;

/// Appends "Name " to a log on every perform frame; completes on the first one when `quick`.
class LoggingEffect : public velmorra::AbilityEffect {
 public:
  std::string* log = nullptr;
  bool quick = false;
  std::function<void()> onPerform;
  void Perform(velmorra::AbilityEffectContext&, velmorra::AbilityActivationContext& activation) override {
    *log += Name() + " ";
    if (onPerform) onPerform();
    if (quick) activation.SetEffectCompleted(this);
  }
};

/// Runs a function when an activation completes or is cancelled.
class CallingHandler : public velmorra::AbilityCompletionHandler {
 public:
  std::function<void()> call;
  void AbilityDidComplete(velmorra::AbilityActivationContext*) override {
    if (call) call();
  }
};

class FilingTest : public AbilityFixture {
 protected:
  Unit* owner = MakeUnit("Owner");
  Unit* other = MakeUnit("Other");

  /// An ability of `actor` whose single effect waits (practically) forever.
  Ability* Lasting(Unit* actor, const std::string& name, int priority) {
    auto* wait = Part<velmorra::WaitingEffect>(actor, name + " Wait");
    wait->SetDelay(1000);
    return AddAbility(actor, name, priority, {wait});
  }

  /// The abilities of the actor's running activations, in the coordinator's order.
  std::string Running(const velmorra::Actor* actor) const {
    std::string text;
    for (const auto& context : coordinator->GetAbilityActivationContexts(actor)) text += context->GetAbility()->Name() + " ";
    return text;
  }
};

struct PriorityCase : testsupport::NamedCase {
  int priority;
  bool activates;
  const char* log;
  const char* runningAfter;
};

class PriorityFilingTest : public FilingTest, public ::testing::WithParamInterface<PriorityCase> {};

TEST_P(PriorityFilingTest, ANewActivationCancelsTheOwnersWeakerOnesInRegistrationOrder) {
  const PriorityCase& c = GetParam();
  // The owner's activations are filed between the other actor's, and one of them has ended.
  Ability* low1 = Lasting(owner, "Low 1", 0);
  Ability* mid1 = Lasting(owner, "Mid 1", 1);
  Ability* gone = Lasting(owner, "Gone", 1);
  Ability* low2 = Lasting(owner, "Low 2", 0);
  Ability* mid2 = Lasting(owner, "Mid 2", 1);
  Ability* theirs = Lasting(other, "Theirs", 0);
  Ability* theirsToo = Lasting(other, "Theirs Too", 0);
  Ability* fresh = Lasting(owner, "New", c.priority);
  Ready(owner);
  Ready(other);
  // Filed side by side, bypassing the priority rule.
  for (auto [actor, ability] : {std::pair{owner, low1}, {other, theirs}, {owner, mid1}, {owner, gone}, {owner, low2},
                                {other, theirsToo}, {owner, mid2}}) {
    ASSERT_NE(coordinator->AddAbilityActivationContext(actor, ability), nullptr);
  }
  coordinator->RemoveAbilityActivationContext(coordinator->GetActiveContext(owner, gone).get());
  ASSERT_EQ(Running(owner), "Low 1 Mid 1 Low 2 Mid 2 ");
  RecordActivations(owner);
  RecordActivations(other);

  EXPECT_EQ(owner->ActivateAbility(fresh), c.activates);
  EXPECT_EQ(log, c.log);
  EXPECT_EQ(Running(owner), c.runningAfter);
  EXPECT_EQ(Running(other), "Theirs Theirs Too ") << "another actor's activations are never touched";
}

INSTANTIATE_TEST_SUITE_P(
    Coordinator, PriorityFilingTest,
    ::testing::Values(
        PriorityCase{{"BelowEveryOneIsRefused"}, -1, false, "", "Low 1 Mid 1 Low 2 Mid 2 "},
        PriorityCase{{"BelowTheHighestIsRefused"}, 0, false, "", "Low 1 Mid 1 Low 2 Mid 2 "},
        PriorityCase{{"EqualToTheHighestCancelsTheLowerOnesInOrder"}, 1, true,
                     "Canceled(Low 1) Canceled(Low 2) Activated(New) ", "Mid 1 Mid 2 New "},
        PriorityCase{{"AboveEveryOneCancelsThemAllInOrder"}, 2, true,
                     "Canceled(Low 1) Canceled(Mid 1) Canceled(Low 2) Canceled(Mid 2) Activated(New) ", "New "}),
    testsupport::CaseName());

TEST_F(FilingTest, AnActivationCancelledFromAnotherOnesCancelationIsCancelledOnce) {
  Ability* first = Lasting(owner, "First", 0);
  Ability* second = Lasting(owner, "Second", 0);
  Ability* third = Lasting(owner, "Third", 0);
  auto* handler = Part<CallingHandler>(owner, "Cancel Third");
  // The first one's cancelation cancels the owner's third one ahead of the running pass.
  handler->call = [this, third] {
    log += "Handler ";
    coordinator->GetActiveContext(owner, third)->Cancel();
  };
  first->SetCancelationHandler(handler);
  Ready(owner);
  ASSERT_TRUE(owner->ActivateAbility(first));
  ASSERT_TRUE(owner->ActivateAbility(second));
  ASSERT_TRUE(owner->ActivateAbility(third));
  RecordActivations(owner);

  owner->Dismiss();
  EXPECT_EQ(log, "Canceled(First) Handler Canceled(Third) Canceled(Second) ");
  EXPECT_EQ(coordinator->AbilityActivationContextCount(), 0u);
}

TEST_F(FilingTest, TheFramePassKeepsRegistrationOrderThroughRemovalsAndCompaction) {
  // 90 activations filed alternately for two actors; two of every three end on their first
  // frame, which leaves most of the list empty and has it compacted.
  std::vector<Ability*> abilities;
  std::string first, second;
  for (int i = 0; i < 90; ++i) {
    Unit* actor = i % 2 == 0 ? owner : other;
    auto* effect = Part<LoggingEffect>(actor, "E" + std::to_string(i));
    effect->log = &log;
    effect->quick = i % 3 != 0;
    abilities.push_back(AddAbility(actor, "A" + std::to_string(i), 0, {effect}));
    first += effect->Name() + " ";
    if (!effect->quick) second += effect->Name() + " ";
  }
  Ready(owner);
  Ready(other);
  for (int i = 0; i < 90; ++i) ASSERT_TRUE((i % 2 == 0 ? owner : other)->ActivateAbility(abilities[static_cast<std::size_t>(i)]));

  world.Step();
  EXPECT_EQ(log, first);
  EXPECT_EQ(coordinator->AbilityActivationContextCount(), 30u);
  log.clear();
  auto* late = Part<LoggingEffect>(other, "Late");
  late->log = &log;
  ASSERT_TRUE(other->ActivateAbility(AddAbility(other, "Late Ability", 0, {late})));
  world.Step();
  EXPECT_EQ(log, second + "Late ");
  EXPECT_EQ(Running(owner), "A0 A6 A12 A18 A24 A30 A36 A42 A48 A54 A60 A66 A72 A78 A84 ");
  EXPECT_EQ(Running(other), "A3 A9 A15 A21 A27 A33 A39 A45 A51 A57 A63 A69 A75 A81 A87 Late Ability ");
  std::string all;
  for (const auto& context : coordinator->AbilityActivationContexts()) all += context->GetAbility()->Name() + " ";
  EXPECT_EQ(all, "A0 A3 A6 A9 A12 A15 A18 A21 A24 A27 A30 A33 A36 A39 A42 A45 A48 A51 A54 A57 A60 A63 A66 A69 A72 A75 "
                 "A78 A81 A84 A87 Late Ability ");
}

TEST_F(FilingTest, AnActivationRemovedDuringThePassStillTakesItsTurnAndGoesAfterIt) {
  // The first activation's perform cancels the other actor's one, which nothing else holds:
  // it is still updated in its turn of the same pass (and still legal), and let go after it.
  auto* canceller = Part<LoggingEffect>(owner, "Canceller");
  canceller->log = &log;
  auto* victim = Part<LoggingEffect>(other, "Victim");
  victim->log = &log;
  Ready(owner);
  Ready(other);
  ASSERT_TRUE(owner->ActivateAbility(AddAbility(owner, "First", 0, {canceller})));
  ASSERT_TRUE(other->ActivateAbility(AddAbility(other, "Second", 0, {victim})));
  std::weak_ptr<velmorra::AbilityActivationContext> second = coordinator->GetAbilityActivationContexts(other).front();
  bool cancelled = false;
  canceller->onPerform = [&] {
    if (cancelled) return;
    cancelled = true;
    coordinator->CancelAbilityActivationContexts(other, INT_MAX);
    EXPECT_FALSE(second.expired());
  };
  world.Step();
  EXPECT_EQ(log, "Canceller Victim ");
  EXPECT_EQ(Running(other), "");
  EXPECT_TRUE(second.expired());
  log.clear();
  world.Step();
  EXPECT_EQ(log, "Canceller ");
}

TEST_F(FilingTest, AnActivationRunsInOneCoordinatorOnly) {
  Ability* ability = Lasting(owner, "Held", 0);
  auto* second = world.CreateObject("Second Coordinator")->AddComponent<velmorra::AbilityActivationCoordinator>();
  Ready(owner);
  auto context = coordinator->CreateActivationContext(owner, ability);
  coordinator->AddAbilityActivationContext(context);
  coordinator->AddAbilityActivationContext(context);
  second->AddAbilityActivationContext(context);
  EXPECT_EQ(coordinator->AbilityActivationContextCount(), 1u) << "added once";
  EXPECT_EQ(second->AbilityActivationContextCount(), 0u);
  second->RemoveAbilityActivationContext(context.get());
  EXPECT_EQ(coordinator->GetActiveContext(owner, ability), context) << "another coordinator cannot drop it";

  // Once the battle's coordinator is gone, the activation may join another one.
  world.Destroy(&coordinator->GetSceneObject());
  world.Step();
  second->AddAbilityActivationContext(context);
  EXPECT_EQ(second->GetActiveContext(owner, ability), context);
}

TEST_F(FilingTest, TheHolderHearsOfAnEndBeforeTheActivationsOwnHandlers) {
  // The coordinator is told directly, ahead of whoever listens to the activation's events:
  // by then the activation is no longer held and its owner was told.
  auto* quick = Part<LoggingEffect>(owner, "Quick");
  quick->log = &log;
  quick->quick = true;
  Ability* completing = AddAbility(owner, "Completing", 0, {quick});
  Ability* cancelled = Lasting(owner, "Cancelled", 0);
  Ready(owner);
  std::string heard;
  auto listen = [&](velmorra::AbilityActivationContext& context, const char* what) {
    heard += std::string(what) + (coordinator->AbilityActivationContextCount() == 0 ? "(let go) " : "(held) ");
    EXPECT_EQ(coordinator->GetActiveContext(owner, context.GetAbility()), nullptr);
  };
  auto first = coordinator->AddAbilityActivationContext(owner, completing);
  ASSERT_NE(first, nullptr);
  first->DidComplete.AddFunction(this, [&](velmorra::AbilityActivationContext& c) { listen(c, "Completed"); });
  world.Step();
  auto second = coordinator->AddAbilityActivationContext(owner, cancelled);
  ASSERT_NE(second, nullptr);
  second->DidCancel.AddFunction(this, [&](velmorra::AbilityActivationContext& c) { listen(c, "Cancelled"); });
  second->Cancel();
  EXPECT_EQ(heard, "Completed(let go) Cancelled(let go) ");
  EXPECT_EQ(coordinator->OwnerListCount(), 1u);
}

TEST_F(FilingTest, AnOwnersEmptiedListIsKeptForItsNextActivation) {
  Ability* first = Lasting(owner, "First", 0);
  Ability* second = Lasting(owner, "Second", 0);
  Ready(owner);
  ASSERT_NE(coordinator->AddAbilityActivationContext(owner, first), nullptr);
  coordinator->RemoveAbilityActivationContext(coordinator->GetActiveContext(owner, first).get());
  EXPECT_EQ(coordinator->OwnerListCount(), 1u) << "the emptied list stays";
  // An emptied list answers as no list at all.
  EXPECT_EQ(Running(owner), "");
  EXPECT_EQ(coordinator->GetActiveContext(owner, first), nullptr);
  EXPECT_FALSE(coordinator->HasActivationAbovePriority(owner, -1));
  coordinator->CancelAbilityActivationContexts(owner, 10);
  EXPECT_EQ(coordinator->AbilityActivationContextCount(), 0u);

  ASSERT_NE(coordinator->AddAbilityActivationContext(owner, second), nullptr);
  ASSERT_NE(coordinator->AddAbilityActivationContext(owner, first), nullptr);
  EXPECT_EQ(coordinator->OwnerListCount(), 1u) << "reused, not made again";
  EXPECT_EQ(Running(owner), "Second First ");
  EXPECT_TRUE(coordinator->HasActivationAbovePriority(owner, -1));
  coordinator->CancelAbilityActivationContexts(owner, 10);
  EXPECT_EQ(Running(owner), "");
  EXPECT_EQ(coordinator->OwnerListCount(), 1u);
}

struct EmptyListsCase : testsupport::NamedCase {
  int busy;  // owners whose activation still runs
  int idle;  // owners whose activation ended
  std::size_t listsAfterNewcomer;
};

class EmptyListsTest : public FilingTest, public ::testing::WithParamInterface<EmptyListsCase> {};

TEST_P(EmptyListsTest, EmptiedListsAreDroppedAllAtOnceWhenTheyOutnumberTheOthers) {
  const EmptyListsCase& c = GetParam();
  auto activate = [&](const std::string& name) {
    Unit* unit = MakeUnit(name);
    Ability* ability = Lasting(unit, name, 0);
    Ready(unit);
    EXPECT_NE(coordinator->AddAbilityActivationContext(unit, ability), nullptr);
    return std::pair{unit, ability};
  };
  for (int i = 0; i < c.busy; ++i) activate("Busy " + std::to_string(i));
  std::vector<std::pair<Unit*, Ability*>> idle;
  for (int i = 0; i < c.idle; ++i) {
    idle.push_back(activate("Idle " + std::to_string(i)));
    coordinator->RemoveAbilityActivationContext(coordinator->GetActiveContext(idle.back().first, idle.back().second).get());
  }
  const std::size_t owners = static_cast<std::size_t>(c.busy + c.idle);
  EXPECT_EQ(coordinator->OwnerListCount(), owners) << "lists are dropped only when one is to be made";
  // The idle owners strike again into their kept lists, and stop again.
  for (auto [unit, ability] : idle) {
    ASSERT_NE(coordinator->AddAbilityActivationContext(unit, ability), nullptr);
    coordinator->RemoveAbilityActivationContext(coordinator->GetActiveContext(unit, ability).get());
  }
  EXPECT_EQ(coordinator->OwnerListCount(), owners);

  auto [newcomer, ability] = activate("Newcomer");
  EXPECT_EQ(coordinator->OwnerListCount(), c.listsAfterNewcomer);
  EXPECT_EQ(coordinator->AbilityActivationContextCount(), static_cast<std::size_t>(c.busy + 1));
  EXPECT_EQ(Running(newcomer), "Newcomer ");
  // An idle owner whose list was dropped gets a new one.
  ASSERT_NE(coordinator->AddAbilityActivationContext(idle.front().first, idle.front().second), nullptr);
  EXPECT_EQ(Running(idle.front().first), idle.front().second->Name() + " ");
}

INSTANTIATE_TEST_SUITE_P(
    Coordinator, EmptyListsTest,
    ::testing::Values(EmptyListsCase{{"AFewEmptiedListsAreAlwaysKept"}, 4, 15, 20},
                      EmptyListsCase{{"AsManyAsTheLiveOnesAreKept"}, 16, 16, 33},
                      EmptyListsCase{{"MoreThanTheLiveOnesAreDropped"}, 4, 16, 5},
                      EmptyListsCase{{"AllDroppedWhenNoneRuns"}, 0, 16, 1}),
    testsupport::CaseName());

}  // namespace
}  // namespace velmorratest

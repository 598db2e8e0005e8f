// Actors and combat actors: the damage, death, healing and toughness protocol, gameplay
// begin and end, activation legality, cooldown bookkeeping, modifier contexts and traits.

#include "tests/battle/model_fixtures.h"

#include "battle/abilities/AbilityCooldownContext.h"
#include "battle/abilities/AbilityCooldownExpirationHandler.h"

#include <limits>

namespace velmorratest {
namespace {

using namespace velmorra;

// Drives actors through their public calls and compares the events they raise, in order, with an
// exact string. Handlers from the Record helpers and from the tests' own lambdas append to one
// shared log; Take returns its entries joined by spaces and empties it, so a comparison covers
// just what happened since the previous Take. A unit from Fighter is already in combat, while one
// from MakeUnit has no zone yet. Abilities begin in a later frame than gameplay, so the world must
// step before an activation can succeed.
class CombatProtocolTest : public ModelTest {
 protected:
  Unit* dealer = Fighter("Dealer", 100);
  Unit* target = Fighter("Target", 30);
};

TEST_F(CombatProtocolTest, FatalHitRaisesTheWholeChainInOrder) {
  // The target runs an activation, cools another ability down and holds a modifier context,
  // so its dismissal has something to cancel and remove.
  Ability* strike = AddAbility(target, "Strike", 0, {EndlessEffect(target, "Swing")});
  Ability* guard = AddAbility(target, "Guard", 0, {EndlessEffect(target, "Block")});
  world.Step();  // the delayed ability start runs
  ASSERT_TRUE(target->ActivateAbility(strike));
  // Guard is cooling down but not running, and Strike is running but not cooling down, so the log
  // can tell a canceled activation from a canceled cooldown.
  target->AddAbilityCooldownContext(guard);
  Apply(MakeModifier("Slow"), target, dealer);
  RecordCombatEvents(dealer);
  RecordCombatEvents(target);
  RecordAbilityEvents(target);
  RecordZone(RunningZone(), "Zone");
  // Drops what the preparation may have logged, so the comparison starts at the hit.
  log.Take();

  FloatLinearAttribute damage(45);
  // The hit of 45 exceeds the toughness of 30, which stops at 0 instead of -15. The target's whole
  // death and dismissal run inside this call, which is why the dealer's DidDealDamage comes last,
  // after the target has left its zone.
  dealer->DealDamage(target, damage, nullptr);
  EXPECT_EQ(log.Take(),
            "Dealer.WillDealDamage(Target) Target.WillTakeDamage Target.WillSetToughness Target.DidSetToughness(0) "
            "Target.DidTakeDamage Target.PutOutOfCombat(Dealer) Dealer.DidDefeatTarget(Target) "
            "Canceled(Strike) CooldownCanceled(Guard) ContextRemoved(Slow) Dismissed(Target) Zone.ActorRemoved(Target) "
            "Dealer.DidDealDamage(Target)");
  EXPECT_FLOAT_EQ(target->CurrentToughness(), 0);
  EXPECT_EQ(target->Zone(), nullptr);
  EXPECT_TRUE(target->AbilityCooldownContexts().empty());

  // Out of combat now: takes no damage, heals no more, cannot die or activate again.
  target->Heal(damage);
  EXPECT_FALSE(target->ActivateAbility(strike));
  // The dealer still raises its own two events around the attempt; the target adds none, as its
  // death step is not run a second time.
  dealer->Kill(target);
  EXPECT_EQ(log.Take(), "Dealer.WillKill(Target) Dealer.DidKill(Target)");
}

TEST_F(CombatProtocolTest, AShieldThatTurnsDamageNegativeStopsTheHit) {
  // The handler gets the damage by reference and can change it before it is applied: 10 with an
  // offset of -100 is negative. The target then stops after WillTakeDamage, with no toughness
  // events, but the dealer still reports DidDealDamage.
  target->WillTakeDamage.AddFunction(this, [](CombatActor&, FloatLinearAttribute& d) { d.SetOffset("Shield", -100); });
  RecordCombatEvents(target);
  RecordCombatEvents(dealer);
  FloatLinearAttribute damage(10);
  dealer->DealDamage(target, damage, nullptr);
  EXPECT_EQ(log.Take(), "Dealer.WillDealDamage(Target) Target.WillTakeDamage Dealer.DidDealDamage(Target)");
  EXPECT_FLOAT_EQ(target->CurrentToughness(), 30);
}

TEST_F(CombatProtocolTest, DealersModifiersChangeTheDamageBeforeTheTargetSeesIt) {
  // The factor doubles 10 to 20 before the target takes it, leaving 30 - 20 = 10. Without the
  // dealer's handler 20 would be left.
  dealer->WillDealDamage.AddFunction(this, [](CombatActor&, CombatActor&, FloatLinearAttribute& d) { d.SetFactor("Rage", 2); });
  FloatLinearAttribute damage(10);
  dealer->DealDamage(target, damage, nullptr);
  EXPECT_FLOAT_EQ(target->CurrentToughness(), 10);
  dealer->DealDamage(nullptr, damage, nullptr);  // a null target is ignored
}

// Killing goes through WillDie and DidDie rather than the damage events, so damage handlers have
// no say in it. The instigator passed along is what earns the dealer DidDefeatTarget, raised
// before its closing DidKill.
TEST_F(CombatProtocolTest, KillingRunsTheDeathStepWithCredit) {
  RecordCombatEvents(dealer);
  RecordCombatEvents(target);
  dealer->Kill(target);
  EXPECT_EQ(log.Take(),
            "Dealer.WillKill(Target) Target.WillDie Target.WillSetToughness Target.DidSetToughness(0) Target.DidDie "
            "Target.PutOutOfCombat(Dealer) Dealer.DidDefeatTarget(Target) Dealer.DidKill(Target)");
  // Dying without an instigator credits nobody.
  Unit* other = Fighter("Other", 5);
  RecordCombatEvents(other);
  other->Die(nullptr);
  EXPECT_EQ(log.Take(), "Other.WillDie Other.WillSetToughness Other.DidSetToughness(0) Other.DidDie Other.PutOutOfCombat(null)");
}

TEST_F(CombatProtocolTest, HealingAtFullToughnessStillRaisesItsEvents) {
  RecordCombatEvents(dealer);
  RecordCombatEvents(target);
  FloatLinearAttribute healing(10);
  dealer->ApplyHealing(target, healing);
  // Toughness is set to min(30 + 10, 30) = 30, and the events are raised although the value is the
  // same. Listeners can't take DidSetToughness as proof of a change.
  EXPECT_EQ(log.Take(), "Target.WillSetToughness Target.DidSetToughness(30) Target.DidHeal Dealer.DidApplyHealing(Target)");
  FloatLinearAttribute negative(-10);
  dealer->ApplyHealing(target, negative);
  EXPECT_EQ(log.Take(), "Dealer.DidApplyHealing(Target)") << "negative healing is ignored by the target";
}

TEST_F(CombatProtocolTest, MaximumToughnessChanges) {
  struct Case {
    const char* name;
    float damageFirst;
    float add;
    float remove;
    float expectedToughness;
    float expectedCurrent;
  };
  // Rows start from a maximum and current toughness of 30. In the first, damage leaves 20, then
  // adding 20 raises both values, to 50 and 40. In the second, the maximum falls to 5 and pulls
  // the current value down with it. In the third, damage leaves 10, which already fits under the
  // new maximum of 15 and stays.
  const Case cases[] = {
      {"add fills the current toughness too", 10, 20, 0, 50, 40},
      {"remove clamps the current toughness", 0, 0, 25, 5, 5},
      {"remove keeps a lower current toughness", 20, 0, 15, 15, 10},
      {"zero and negative amounts are ignored", 0, -5, -5, 30, 30},
  };
  for (const Case& c : cases) {
    // All rows share one test, so the trace names the row that a failure belongs to.
    SCOPED_TRACE(c.name);
    // A new unit for each row, because changes to the maximum would carry over into the next one.
    Unit* unit = Fighter("Unit", 30);
    FloatLinearAttribute damage(c.damageFirst);
    dealer->DealDamage(unit, damage, nullptr);
    unit->AddToughness(c.add);
    unit->RemoveToughness(c.remove);
    EXPECT_FLOAT_EQ(unit->Toughness(), c.expectedToughness);
    EXPECT_FLOAT_EQ(unit->CurrentToughness(), c.expectedCurrent);
    EXPECT_TRUE(unit->IsInCombat()) << "removing toughness never puts an actor out of combat";
  }
}

// Only the current toughness has a floor at 0. The maximum is plain subtraction, 30 - 40 = -10, so
// code that divides by it or clamps to it must expect values below zero.
TEST_F(CombatProtocolTest, RemovingMoreThanTheMaximumNeverLeavesANegativeCurrentToughness) {
  Unit* unit = Fighter("Unit", 30);
  unit->RemoveToughness(40);
  EXPECT_FLOAT_EQ(unit->Toughness(), -10);
  EXPECT_FLOAT_EQ(unit->CurrentToughness(), 0);
}

// Units under test start outside a zone here, so a test decides when their gameplay begins.
class ActorGameplayTest : public ModelTest {};

// Covers both ways into gameplay on one unit. Without a zone the level bonus of 10 is left out and
// no event is raised; entering the running zone begins gameplay by itself, applies the bonus (40 +
// 10 = 50) and refills to the new maximum.
TEST_F(ActorGameplayTest, BeginningWithoutAZoneOnlyRefillsToughness) {
  Unit* unit = MakeUnit("Unit", 40);
  ActorLevelConfig* level0 = AddLevel(unit, "Level 0");
  AddToughnessBonus(level0, 10);
  unit->GameplayBegan.AddFunction(this, [this](Actor&) { log.Add("GameplayBegan"); });
  unit->BeginGameplay();
  EXPECT_FLOAT_EQ(unit->CurrentToughness(), 40);
  EXPECT_FLOAT_EQ(unit->Toughness(), 40) << "no level configuration without a zone";
  EXPECT_FALSE(unit->IsDelayingAbilityBegin());
  EXPECT_EQ(log.Take(), "");
  EXPECT_FALSE(unit->IsInCombat());

  // With a zone: the current level's configuration, GameplayBegan, the delayed start.
  RunningZone()->AddActor(unit);
  EXPECT_FLOAT_EQ(unit->Toughness(), 50);
  EXPECT_FLOAT_EQ(unit->CurrentToughness(), 50);
  EXPECT_EQ(log.Take(), "GameplayBegan");
  EXPECT_TRUE(unit->IsDelayingAbilityBegin());
}

TEST_F(ActorGameplayTest, AbilitiesBeginAfterTheBeginDelay) {
  Unit* unit = MakeUnit("Unit", 40);
  Ability* strike = AddAbility(unit, "Strike", 0, {EndlessEffect(unit, "Swing")});
  const float delta = world.FixedDelta();
  // Halfway between two frames, so the result doesn't hang on an exact float comparison: after two
  // steps 2.0 of 2.5 frames have passed and the start is still pending, after the third it is due.
  unit->SetAbilityBeginDelay(2.5f * delta);
  RunningZone()->AddActor(unit);
  EXPECT_FALSE(unit->ActivateAbility(strike)) << "refused while the start is delayed";
  world.Step();
  world.Step();
  EXPECT_FALSE(unit->ActivateAbility(strike));
  world.Step();
  EXPECT_FALSE(unit->IsDelayingAbilityBegin());
  EXPECT_TRUE(unit->ActivateAbility(strike));
}

TEST_F(ActorGameplayTest, AStartDelayedPastTheEndOfGameplayDoesNothing) {
  Unit* unit = MakeUnit("Unit", 40);
  int begun = 0;
  // Counts how often the ability is begun, then calls the base so that it still begins normally.
  struct CountingAbility : Ability {
    int* count = nullptr;
    void BeginGameplay(Actor& actor) override {
      ++*count;
      Ability::BeginGameplay(actor);
    }
  };
  auto* ability = Make<CountingAbility>("Counting", &unit->GetSceneObject());
  // Must be set before the ability can begin, since BeginGameplay dereferences the pointer.
  ability->count = &begun;
  unit->SetAbilities({ability});
  RunningZone()->AddActor(unit);
  // Ends gameplay before any frame has run, while the delayed start is still pending. The three
  // frames that follow give it the chance to fire, and the count must stay 0.
  unit->EndGameplay();
  world.Run(3);
  EXPECT_EQ(begun, 0);
  RunningZone()->AddActor(Fighter("Other", 1));
  // Ending gameplay took the unit out of its zone. SetZone is followed by an explicit
  // BeginGameplay, and the final count of exactly 1 shows that the abandoned start didn't run as
  // well.
  unit->SetZone(RunningZone());
  unit->BeginGameplay();
  world.Run(2);
  EXPECT_EQ(begun, 1);
}

class ActivationRulesTest : public ModelTest {
 protected:
  void SetUp() override {
    unit = Fighter("Unit", 40);
    // Lets the delayed ability start pass; until then the unit refuses activations, whatever rule
    // a test is about.
    world.Step();
    RecordAbilityEvents(unit);
  }
  // The effect never finishes by itself, so an activation keeps running until something cancels it
  // and a test can observe who did.
  Ability* Endless(const std::string& name, int priority, std::vector<AbilityEffect::Trait> traits = {}) {
    return AddAbility(unit, name, priority, {EndlessEffect(unit, name + " Effect", std::move(traits))});
  }
  Unit* unit = nullptr;
};

TEST_F(ActivationRulesTest, PriorityDecidesWhichActivationsRun) {
  Ability* low = Endless("Low", 1);
  Ability* lowToo = Endless("Low Too", 1);
  Ability* high = Endless("High", 5);
  Ability* empty = AddAbility(unit, "Empty", 9, {});
  EXPECT_TRUE(unit->ActivateAbility(low));
  EXPECT_TRUE(unit->ActivateAbility(lowToo)) << "equal priorities run together";
  EXPECT_TRUE(unit->ActivateAbility(low)) << "nothing forbids the same ability twice";
  EXPECT_EQ(log.Take(), "Activated(Low) Activated(Low Too) Activated(Low)");
  // Priority 5 beats 1, so the three running activations are canceled in the order they were
  // started, the repeated one included, before High is activated.
  EXPECT_TRUE(unit->ActivateAbility(high));
  EXPECT_EQ(log.Take(), "Canceled(Low) Canceled(Low Too) Canceled(Low) Activated(High)");
  EXPECT_FALSE(unit->ActivateAbility(low)) << "refused while a higher priority runs";
  // An ability that cannot create its activation still cancels the weaker ones first.
  EXPECT_FALSE(unit->ActivateAbility(empty));
  EXPECT_EQ(log.Take(), "Canceled(High)");
}

// Separates the two outcomes of a dismissal: priority 3 is canceled, once per running activation,
// while the largest int survives. The coordinator is asked afterwards because the activations are
// kept there, per actor, and the survivor is still listed after its actor was dismissed.
TEST_F(ActivationRulesTest, ADismissalCancelsEverythingButTheHighestPriority) {
  Ability* normal = Endless("Normal", 3);
  ASSERT_TRUE(unit->ActivateAbility(normal));
  ASSERT_TRUE(unit->ActivateAbility(normal));
  Unit* other = Fighter("Other", 40);
  world.Step();
  RecordAbilityEvents(other);
  Ability* top = AddAbility(other, "Top", std::numeric_limits<int>::max(), {EndlessEffect(other, "Top Effect")});
  ASSERT_TRUE(other->ActivateAbility(top));
  log.Take();
  unit->Dismiss();
  other->Dismiss();
  EXPECT_EQ(log.Take(), "Canceled(Normal) Canceled(Normal) Dismissed(Unit) Dismissed(Other)");
  AbilityActivationCoordinator* coordinator = controller->AbilityActivationCoordinator();
  EXPECT_TRUE(coordinator->GetAbilityActivationContexts(unit).empty());
  EXPECT_EQ(coordinator->GetAbilityActivationContexts(other).size(), 1u);
}

TEST_F(ActivationRulesTest, ARunningCooldownForbidsActivationAndNeverStacks) {
  Ability* strike = Endless("Strike", 0);
  strike->SetCooldown(1000);
  unit->AddAbilityCooldownContext(strike);
  // The second call finds a cooldown for the same ability and is ignored: one event, one context.
  unit->AddAbilityCooldownContext(strike);
  EXPECT_EQ(log.Take(), "CooldownAdded(Strike)");
  EXPECT_EQ(unit->AbilityCooldownContexts().size(), 1u);
  EXPECT_FALSE(unit->ActivateAbility(strike));
  // An ability the actor does not have gets no cooldown.
  Ability* foreign = Make<Ability>("Foreign");
  unit->AddAbilityCooldownContext(foreign);
  EXPECT_EQ(unit->GetAbilityCooldownContext(foreign), nullptr);
}

TEST_F(ActivationRulesTest, ACooldownWhoseAbilityLeftTheActorIsDroppedSilently) {
  Ability* strike = Endless("Strike", 0);
  strike->SetCooldown(1000);
  unit->AddAbilityCooldownContext(strike);
  log.Take();
  // Takes the ability away while its cooldown is still running. The next frame drops the context,
  // and the empty log shows that neither an expiry nor a cancellation is reported, so listeners
  // can't count on a closing event here.
  unit->SetAbilities({});
  world.Step();
  EXPECT_TRUE(unit->AbilityCooldownContexts().empty());
  EXPECT_EQ(log.Take(), "");
}

TEST_F(ActivationRulesTest, AnExpiredCooldownLetsTheAbilityActivateInTheSameFrame) {
  Ability* strike = Endless("Strike", 0);
  // A cooldown of 0 still needs a frame: it is added as a running context and expires in the next
  // step.
  strike->SetCooldown(0);
  unit->AbilityCooldownExpired.AddFunction(this, [this, strike](Actor&, AbilityCooldownContext&) {
    log.Add(unit->ActivateAbility(strike) ? "ActivatedInHandler" : "Refused");
  });
  unit->AddAbilityCooldownContext(strike);
  log.Take();
  world.Step();
  // Raised before the removal of the context, so an activation from the event is refused;
  // the ability's own expiration handler runs after the removal (tested with the handlers).
  EXPECT_EQ(log.Take(), "CooldownExpired(Strike) Refused");
  EXPECT_TRUE(unit->ActivateAbility(strike));
}

// The handler set on the ability is called once the context has left the actor's list, so the
// activation that is refused from the AbilityCooldownExpired event succeeds here, without waiting
// for another frame.
TEST_F(ActivationRulesTest, TheAbilitysExpirationHandlerFindsItActivatable) {
  struct ActivateOnExpiry : AbilityCooldownExpirationHandler {
    void CooldownDidExpire(AbilityCooldownContext* context) override {
      // Owner and ability are read from the context, which is still usable after its removal from
      // the actor.
      if (context && context->Owner()) context->Owner()->ActivateAbility(context->GetAbility());
    }
  };
  Ability* strike = Endless("Strike", 0);
  strike->SetCooldown(0);
  strike->SetCooldownExpirationHandler(Make<ActivateOnExpiry>("On Expiry", &unit->GetSceneObject()));
  unit->AddAbilityCooldownContext(strike);
  log.Take();
  world.Step();
  EXPECT_EQ(log.Take(), "CooldownExpired(Strike) Activated(Strike)") << "within the frame of the expiry";
}

// Disabling a trait is counted. Two additions and one removal leave a count of 1, so Attack stays
// forbidden until the second removal. Activations that carry the trait are canceled before
// DisabledTraitAdded is raised, and Walk, with another trait, is untouched.
TEST_F(ActivationRulesTest, DisabledTraitsCancelAndForbidActivations) {
  Ability* attack = Endless("Attack", 0, {AbilityEffect::Trait::Attack});
  Ability* walk = Endless("Walk", 0, {AbilityEffect::Trait::Moving});
  ASSERT_TRUE(unit->ActivateAbility(attack));
  ASSERT_TRUE(unit->ActivateAbility(walk));
  unit->DisabledTraitAdded.AddFunction(this, [this](Actor&, AbilityEffect::Trait) { log.Add("TraitAdded"); });
  unit->DisabledTraitRemoved.AddFunction(this, [this](Actor&, AbilityEffect::Trait) { log.Add("TraitRemoved"); });
  log.Take();
  unit->AddDisabledEffectTrait(AbilityEffect::Trait::Attack);
  EXPECT_EQ(log.Take(), "Canceled(Attack) TraitAdded");
  unit->AddDisabledEffectTrait(AbilityEffect::Trait::Attack);
  unit->RemoveDisabledEffectTrait(AbilityEffect::Trait::Attack);
  EXPECT_TRUE(unit->IsAnyTraitDisabled(attack)) << "disabled twice, lifted once";
  EXPECT_FALSE(unit->ActivateAbility(attack));
  EXPECT_FALSE(unit->IsAnyTraitDisabled(walk));
  unit->RemoveDisabledEffectTrait(AbilityEffect::Trait::Attack);
  EXPECT_TRUE(unit->ActivateAbility(attack));
}

// Unlike a dismissal, ending gameplay leaves modifier contexts on the actor; cooldowns are
// canceled with an event and the zone is cleared.
TEST_F(ActivationRulesTest, EndingGameplayCancelsCooldownsAndLeavesTheZone) {
  Ability* strike = Endless("Strike", 0);
  strike->SetCooldown(1000);
  unit->AddAbilityCooldownContext(strike);
  auto context = Apply(MakeModifier("Haste"), unit);
  log.Take();
  unit->EndGameplay();
  EXPECT_EQ(log.Take(), "CooldownCanceled(Strike)");
  EXPECT_EQ(unit->Zone(), nullptr);
  EXPECT_TRUE(unit->AbilityCooldownContexts().empty());
  EXPECT_EQ(unit->ModifierContexts().size(), 1u) << "modifier contexts stay, no longer updated";
}

class ModifierRunTest : public ModelTest {
 protected:
  LoggingModifier* modifier = nullptr;
  Unit* unit = nullptr;
  void SetUp() override {
    modifier = MakeModifier("Aura");
    // Points the modifier at the shared log before a context begins, so that Began is recorded
    // too.
    modifier->log = &log;
    unit = Fighter("Unit", 10);
  }
};

TEST_F(ModifierRunTest, ContextsBeginOnceUpdateEachFrameAndEndOnRemoval) {
  unit->ModifierContextsUpdated.AddFunction(this, [this](Actor&) { log.Add("Pass"); });
  auto context = Apply(modifier, unit);
  // Adding the same context again, or null, changes nothing, so Began is logged once. Update
  // handlers run before the event that closes the pass.
  unit->AddModifierContext(context);
  unit->AddModifierContext(nullptr);
  EXPECT_EQ(log.Take(), "Aura.Began");
  world.Step();
  EXPECT_EQ(log.Take(), "Aura.Updated(" + LoggingModifier::Format(world.FixedDelta()) + ") Pass");
  EXPECT_EQ(unit->GetModifierContext(modifier), context);
  EXPECT_EQ(unit->GetModifierContext(nullptr), nullptr);
  unit->RemoveModifierContext(context.get());
  // The local pointer keeps the context alive after the first removal, so the repeated call passes
  // a valid address and is ignored.
  unit->RemoveModifierContext(context.get());
  EXPECT_EQ(log.Take(), "Aura.Ended");
}

// Destruction takes effect at the end of a frame, so the first step still updates the context. The
// second finds the owner gone and closes the context instead of updating it: canceled, ended, then
// reported as removed.
TEST_F(ModifierRunTest, AContextWhoseOwnerWasDestroyedIsCanceledThenEnded) {
  Unit* owner = Make<Unit>("Owner");
  Apply(modifier, unit, owner);
  unit->ModifierContextRemoved.AddFunction(this, [this](Actor&, ModifierContext&) { log.Add("Removed"); });
  log.Take();
  world.Destroy(&owner->GetSceneObject());
  world.Step();  // destroyed at the end of this frame
  EXPECT_EQ(log.Take(), "Aura.Updated(" + LoggingModifier::Format(world.FixedDelta()) + ")");
  world.Step();
  EXPECT_EQ(log.Take(), "Aura.Canceled Aura.Ended Removed");
  EXPECT_TRUE(unit->ModifierContexts().empty());
}

// Beginning is tied to being added, updating to being in a zone: two frames add nothing to the
// log.
TEST_F(ModifierRunTest, ContextsOfAnActorWithoutZoneBeginButAreNotUpdated) {
  Unit* idle = MakeUnit("Idle", 10);
  Apply(modifier, idle);
  world.Run(2);
  EXPECT_EQ(log.Take(), "Aura.Began");
  // Dismissal ends them without cancelling.
  idle->Dismiss();
  EXPECT_EQ(log.Take(), "Aura.Ended");
}

// Depends on cooldowns being handled before modifiers within a frame. The zero cooldown expires
// first and its handler dismisses the unit, which ends the context; the modifier pass that follows
// must not update it.
TEST_F(ModifierRunTest, AContextEndedEarlierInTheSamePassIsNotUpdated) {
  world.Step();  // abilities begin
  Ability* strike = AddAbility(unit, "Strike", 0, {EndlessEffect(unit, "Swing")});
  strike->SetCooldown(0);
  unit->AddAbilityCooldownContext(strike);
  Apply(modifier, unit);
  // The cooldown's expiry, in the cooldown pass, dismisses the unit before the modifier pass.
  unit->AbilityCooldownExpired.AddFunction(this, [this](Actor&, AbilityCooldownContext&) { unit->Dismiss(); });
  log.Take();
  world.Step();
  EXPECT_EQ(log.Take(), "Aura.Ended");
}

// HasTraits asks for all the listed traits, so Block and Unit together fail on a unit that lacks
// Block. An empty list and a null pointer both mean no requirement and match.
TEST_F(ModifierRunTest, TraitsOfActorsForTargeting) {
  unit->SetTraits({ActorTrait::Unit, ActorTrait::Collectible});
  const std::vector<ActorTrait> both = {ActorTrait::Unit, ActorTrait::Collectible};
  const std::vector<ActorTrait> block = {ActorTrait::Block, ActorTrait::Unit};
  const std::vector<ActorTrait> none = {};
  EXPECT_TRUE(unit->HasTraits(&both));
  EXPECT_FALSE(unit->HasTraits(&block));
  EXPECT_TRUE(unit->HasTraits(&none));
  EXPECT_TRUE(unit->HasTraits(nullptr));
  EXPECT_TRUE(unit->HasTrait(ActorTrait::Unit));
  EXPECT_FALSE(unit->HasTrait(ActorTrait::Block));
}

}  // namespace
}  // namespace velmorratest

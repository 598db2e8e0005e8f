// Collectibles in a running battle: the peasant's pick-up portions granted to its real turret,
// gathering that starts the pick-up once and waits only while nothing is in sight, the
// generator's weighted table and its generation effect, and the tap accelerator's count.

#include "tests/battle/model_fixtures.h"

#include "battle/abilities/AbilityBeginGameplayHandler.h"
#include "battle/abilities/AbilityCooldownExpirationHandler.h"
#include "battle/abilities/AbilityEffectContext.h"
#include "battle/abilities/CollectibleGatheringEffect.h"
#include "battle/abilities/CollectibleGenerationEffect.h"
#include "battle/abilities/GlobalTargetingPolicy.h"
#include "battle/abilities/LoopAbilityEffect.h"
#include "battle/abilities/OneSetTargetTargetingPolicy.h"
#include "battle/abilities/TapAbilityAccelerator.h"
#include "battle/model/ActivatedCollectibleContext.h"
#include "battle/model/Collectible.h"
#include "battle/model/CollectibleGenerator.h"
#include "battle/model/PercentageCombatStat.h"
#include "battle/modifiers/AbilityActivationModifier.h"

#include "engine/core/Log.h"
#include "engine/math/Random.h"

#include <functional>
#include <limits>

namespace velmorratest {
namespace {

using namespace velmorra;
using EffectTrait = AbilityEffect::Trait;

/// A collectible that stores what it grants as the turret's power-up, so that the turret's
/// total shows the granted amounts.
class StoredCollectible : public Collectible {
 public:
  // The collectible passes itself as the source of the power-up, so what it granted can be read
  // back from the turret. Without a turret nothing is stored, and the turret's power-up context
  // stays null unless something else fills it.
  void GrantPowerUp(Turret* turret, float amount) override {
    if (turret != nullptr) turret->AddPowerUp(this, amount);
  }
};

/// A running battle: a turret whose "Peasants" block holds the units that pick up, and a
/// neutral "Field" for the collectibles.
class CollectibleTest : public ModelTest {
 protected:
  // Members are initialised in declaration order: the blocks must stand before the turret that
  // takes them, the turret before the team.
  Block* base = MakeBlock("Base", 50, true);
  Block* peasants = MakeBlock("Peasants", 50);
  Turret* turret = MakeTurret("Turret", {base, peasants});
  Team* team = MakeTeam("Team", {turret});
  NeutralZone* field = MakeNeutralZone("Field");
  Unit* peasant = MakeUnit("Peasant", 10);

  // The battle begins before the peasant joins its block, so the peasant enters a battle that is
  // already running. The step afterwards lets its start complete before a test body adds or
  // activates abilities.
  void SetUp() override {
    controller->BeginBattle();
    peasants->AddActor(peasant);
    world.Step();  // the delayed ability start
  }

  /// A stored collectible of `stock` placed in the field (in combat at once: the battle runs).
  StoredCollectible* Place(const std::string& name, float stock) {
    // Toughness is the stock itself: each portion taken lowers it, and at zero the collectible
    // leaves the field. Stock and trait are set before AddActor because adding the actor puts it
    // into combat straight away.
    auto* collectible = Make<StoredCollectible>(name);
    collectible->SetToughness(stock);
    collectible->SetTraits({ActorTrait::Collectible});
    field->AddActor(collectible);
    return collectible;
  }
  /// A policy that answers exactly these targets.
  OneSetTargetTargetingPolicy* Fixed(const std::string& name, std::vector<CombatActor*> targets) {
    // The range constructor turns the raw pointers into the references the policy stores. No
    // selection is applied here, so a test can also hand the effect a target that is no
    // collectible.
    auto* policy = Make<OneSetTargetTargetingPolicy>(name, &peasant->GetSceneObject());
    policy->SetTargets(std::vector<engine::Ref<CombatActor>>(targets.begin(), targets.end()));
    return policy;
  }
  /// Every collectible of the neutral zones, as the peasants look for them.
  GlobalTargetingPolicy* CollectiblesInSight(const std::string& name) {
    // The trait and the neutral zones together describe what Place() puts into the field. Targets
    // are searched for anew as the battle changes, unlike the list given to Fixed(), so an
    // exhausted collectible drops out.
    auto* policy = Make<GlobalTargetingPolicy>(name, &peasant->GetSceneObject());
    TargetSelection selection;
    selection.requiredTraits = {ActorTrait::Collectible};
    selection.neutralZones = true;
    policy->SetSelection(selection);
    return policy;
  }
  // Builds a pick-up whose portion is rate × delay, for example 2 × 1.5 = 3. Targeting is left to
  // the caller, who must set it before the ability is activated, directly or inside a loop. The
  // trait is what a gathering effect uses to recognise a pick-up.
  CollectiblePickUpEffect* PickUp(const std::string& name, float rate, float delay) {
    auto* effect = Make<CollectiblePickUpEffect>(name, &peasant->GetSceneObject());
    effect->SetTraits({EffectTrait::CollectiblePickUp});
    effect->SetPickUpRate(rate);
    effect->SetDelay(delay);
    return effect;
  }
  // A turret that was never granted anything has no power-up context, which counts as 0 here.
  float StoredTotal() const { return turret->PowerUpContext() ? turret->PowerUpContext()->TotalAmount() : 0; }
  // An ability counts as running for as long as the coordinator holds an active context for
  // exactly this owner and ability.
  bool Running(Actor* owner, Ability* ability) const {
    return controller->AbilityActivationCoordinator()->GetActiveContext(owner, ability) != nullptr;
  }
  // The condition is checked before each step, so the result is the number of frames for which it
  // held. The limit ends the loop when the condition never turns false, so an ability that does
  // not finish fails an expectation instead of hanging the test.
  int StepWhile(const std::function<bool()>& condition, int limit = 1000) {
    int frames = 0;
    while (condition() && frames < limit) {
      world.Step();
      ++frames;
    }
    return frames;
  }
};

TEST_F(CollectibleTest, APickUpTakesRateTimesBaseDelayAtMostTheStockForTheTurret) {
  // The peasant's "Slow" stat lengthens the pick-up's wait through a delay stat; the portion
  // still counts the base delay only.
  CombatStat* slow = AddStat(peasant, "Slow", 0);
  // Both credits go to the shared log. The third case takes the whole stock and so exhausts its
  // collectible, which is where a kill credit would show up.
  peasant->DidDefeatTarget.AddFunction(this, [this](CombatActor&, CombatActor&) { log.Add("Peasant credited"); });
  turret->ActorDefeatedTarget.AddFunction(this, [this](ICombatZone&, CombatActor&, CombatActor&) { log.Add("Turret credited"); });
  // This stat reads "Slow" by name. With a base value of 1.5 the pick-up of 1.5 s has to last
  // longer than 3 s, while the portion stays at 2 × 1.5 = 3.
  auto* lengthen = FormulaStat<PercentageCombatStat>("Slow Delay", 1);
  lengthen->SetStatName("Slow");
  struct Case {
    const char* name;
    float rate, delay, slowStat, stock;
    float granted;
  };
  const Case cases[] = {
      {"rate 2 for 1.5 s asks for 3", 2, 1.5f, 0, 10, 3},
      {"a longer wait takes the same portion", 2, 1.5f, 1.5f, 10, 3},
      {"only what is left", 2, 1.5f, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The stat is written in every round, before the activation, so the 1.5 of the second case
    // does not leak into the third.
    slow->Amount().SetBaseValue(c.slowStat);
    StoredCollectible* collectible = Place(c.name, c.stock);  // a new kind: a new stored total
    CollectiblePickUpEffect* effect = PickUp(c.name, c.rate, c.delay);
    effect->SetOwnerDelayStats({engine::Ref<CombatStat>(lengthen)});
    effect->SetTargeting(Fixed(c.name, {collectible}));
    Ability* ability = AddAbility(peasant, c.name, 0, {effect});
    ASSERT_TRUE(peasant->ActivateAbility(ability));
    const int frames = StepWhile([&] { return Running(peasant, ability); });
    // The bound is strict and adds the slow value: more than 1.5 s in the first and third case,
    // more than 3 s in the second.
    EXPECT_GT(frames * world.FixedDelta(), c.delay + c.slowStat) << "performs only after the lengthened delay";
    EXPECT_FLOAT_EQ(StoredTotal(), c.granted);
    EXPECT_FLOAT_EQ(collectible->CurrentToughness(), c.stock - c.granted);
    // The exact float comparison is sound because both sides are small literals from the table.
    // Only the third row has them equal, so only there must the zone be null.
    EXPECT_EQ(collectible->Zone() == nullptr, c.granted == c.stock) << "an exhausted collectible leaves the field";
    EXPECT_EQ(log.Take(), "") << "its own instigator: neither the peasant nor its turret is credited";
  }
}

TEST_F(CollectibleTest, APickUpWithoutCollectibleOrTurretCompletesWithoutEffect) {
  StoredCollectible* collectible = Place("Herb", 5);
  Unit* stranger = MakeUnit("Stranger", 5);
  field->AddActor(stranger);
  // A unit of the neutral "Arena" has no turret to grant anything to.
  Unit* loner = Fighter("Loner", 10);
  // Both neutral actors and the loner get a frame in the battle before an ability is activated on
  // them.
  world.Step();
  struct Case {
    const char* name;
    Unit* owner;
    CombatActor* target;
  };
  const Case cases[] = {
      {"first target not a collectible", peasant, stranger},
      {"owner without turret", loner, collectible},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The effect is built by hand because PickUp() attaches its effect to the peasant, while the
    // owner changes from case to case here. With no delay set, a single step is enough for the
    // ability to finish.
    auto* effect = Make<CollectiblePickUpEffect>(c.name, &c.owner->GetSceneObject());
    effect->SetPickUpRate(2);
    auto* policy = Make<OneSetTargetTargetingPolicy>(std::string(c.name) + " Policy", &c.owner->GetSceneObject());
    policy->SetTargets({engine::Ref<CombatActor>(c.target)});
    effect->SetTargeting(policy);
    Ability* ability = AddAbility(c.owner, c.name, 0, {effect});
    RecordAbilityEvents(c.owner);
    ASSERT_TRUE(c.owner->ActivateAbility(ability));
    world.Step();
    EXPECT_EQ(log.Take(), "Activated(" + std::string(c.name) + ") Finished(" + c.name + ")");
    EXPECT_FLOAT_EQ(collectible->CurrentToughness(), 5);
    EXPECT_FLOAT_EQ(stranger->CurrentToughness(), 5);
    // A null context says more than a total of 0: AddPowerUp was not reached at all.
    EXPECT_EQ(turret->PowerUpContext(), nullptr);
  }
}

TEST_F(CollectibleTest, GatheringStartsThePickUpOnceAndWaitsOnlyWhileNothingIsInSight) {
  // The pick-up loops portions of 2 × 0.25 = 0.5 until its collectible is gone; both
  // abilities have the same priority, so they run side by side.
  auto* portion = PickUp("Portion", 2, 0.25f);
  portion->SetTargeting(CollectiblesInSight("Portion Sight"));
  auto* loop = Make<LoopAbilityEffect>("Pick Loop", &peasant->GetSceneObject());
  loop->SetEffect(portion);
  Ability* pickUp = AddAbility(peasant, "Pick Up", 0, {loop});
  auto* gathering = Make<CollectibleGatheringEffect>("Gathering", &peasant->GetSceneObject());
  gathering->SetTraits({EffectTrait::CollectibleSearching});
  gathering->SetTargeting(CollectiblesInSight("Sight"));
  // The gathering does not pick up anything itself; it starts this separate ability, whose loop
  // then takes the portions.
  gathering->SetPickUpAbility(pickUp);
  gathering->SetWaitingTime(0.5f);
  Ability* gather = AddAbility(peasant, "Gather", 0, {gathering});
  EXPECT_EQ(gathering->PickUpEffect(), nullptr) << "the portion sits inside the loop, which has no trait of its own";
  loop->SetTraits({EffectTrait::CollectiblePickUp});
  EXPECT_EQ(gathering->PickUpEffect(), loop);

  StoredCollectible* first = Place("Gold", 1);
  RecordAbilityEvents(peasant);
  ASSERT_TRUE(peasant->ActivateAbility(gather));
  // Reads the elapsed wait from the running gathering's effect context. A result of -1 means that
  // the gathering no longer runs or has not written the value, so 0 proves both that it is still
  // active and that it has not waited.
  auto waited = [&] {
    auto activation = controller->AbilityActivationCoordinator()->GetActiveContext(peasant, gather);
    auto context = activation ? activation->GetEffectContext(gathering) : nullptr;
    return context ? context->GetFloat(CollectibleGatheringEffect::WaitElapsedContextDataKey).value_or(-1) : -1;
  };
  // One step covers both activations: the gathering finds the collectible and starts the pick-up
  // in the same frame.
  world.Step();
  EXPECT_EQ(log.Take(), "Activated(Gather) Activated(Pick Up)");

  StepWhile([&] { return Running(peasant, pickUp); });
  EXPECT_EQ(log.Take(), "Finished(Pick Up)") << "the loop ends when the exhausted collectible is no longer found";
  EXPECT_FLOAT_EQ(StoredTotal(), 1) << "two portions of 0.5";
  EXPECT_EQ(first->Zone(), nullptr);
  EXPECT_FLOAT_EQ(waited(), 0) << "no waiting while the collectible was in sight";

  // A second collectible in sight: no second pick-up in this gathering, and no waiting.
  StoredCollectible* second = Place("Silver", 3);
  // The gathering lives on through these frames although its pick-up has ended. Silver keeps its
  // whole stock of 3 because the pick-up is not started again.
  world.Run(60);
  EXPECT_EQ(log.Take(), "");
  EXPECT_FLOAT_EQ(waited(), 0);
  EXPECT_FLOAT_EQ(second->CurrentToughness(), 3);

  // Out of sight again: the wait counts frame by frame up to the waiting time.
  second->Dismiss();
  const int frames = StepWhile([&] { return Running(peasant, gather); });
  // The expected count is found by adding the frame time repeatedly, not by dividing 0.5 by it.
  // The sum then collects the same float rounding as a frame-by-frame wait, and the counts can be
  // compared exactly.
  float sum = 0;
  int expected = 0;
  while (sum < 0.5f) {
    sum += world.FixedDelta();
    ++expected;
  }
  EXPECT_EQ(frames, expected);
  EXPECT_EQ(log.Take(), "Finished(Gather)");
}

// --- the generator ------------------------------------------------------------------------------

class GeneratorTest : public CollectibleTest {
 protected:
  CollectibleGenerator* generator = Make<CollectibleGenerator>("Generator");
  // Templates stay outside every zone. They only serve as the source for copies, so their own
  // stock is not touched by the battle.
  Collectible* gold = Template("Gold", 4);
  Collectible* herb = Template("Herb", 2);

  /// A collectible template (not in any zone).
  Collectible* Template(const std::string& name, float stock) {
    auto* collectible = Make<Collectible>(name);
    collectible->SetToughness(stock);
    collectible->SetTraits({ActorTrait::Collectible});
    return collectible;
  }
  // Nothing is filtered here, because tests below need entries with a null template and with zero
  // or negative weights.
  static CollectibleTableEntry Entry(Collectible* prefab, int weight) {
    CollectibleTableEntry entry;
    entry.SetCollectiblePrefab(prefab);
    entry.SetWeight(weight);
    return entry;
  }
  // Names come in the order of the zone's actors, so a comparison also pins where a new
  // collectible is placed. A null reference shows as "null" instead of being dereferenced.
  std::vector<std::string> FieldNames() const {
    std::vector<std::string> names;
    for (const auto& actor : field->Actors()) names.push_back(actor ? actor->Name() : "null");
    return names;
  }
};

TEST_F(GeneratorTest, AWeightedDrawPicksTheFirstEntryWhoseRunningSumExceedsTheNumberDrawn) {
  // The running sums are 3 and 4: the numbers 0, 1 and 2 fall to Gold, and 3 falls to Herb.
  generator->SetCollectibleTable({Entry(gold, 3), Entry(herb, 1)});
  EXPECT_EQ(generator->AvailableCollectiblesTotalWeight(), 4);
  // Without these flags a sequence that only ever drew Gold would pass and leave the second entry
  // untested.
  bool sawFirst = false, sawSecond = false;
  for (int draw = 0; draw < 40; ++draw) {
    // Copying the random source leaves the world's own state untouched, so the copy yields the
    // number the generator draws next. This holds only while a draw takes exactly one Range(0, 4)
    // from that source; an extra random call in the generator would break the match.
    engine::Random probe = world.GetRandom();  // a fork: the number the generator will draw
    const int r = probe.Range(0, 4);
    const CollectibleTableEntry* entry = generator->GetRandomAvailableCollectibleEntry();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Name(), r < 3 ? "Gold" : "Herb") << "r = " << r;
    (r < 3 ? sawFirst : sawSecond) = true;
  }
  EXPECT_TRUE(sawFirst && sawSecond) << "both ends of the table were drawn";

  // Built once: a later table does not change what is available.
  generator->SetCollectibleTable({Entry(herb, 0)});
  // The new table has one entry of weight 0, yet the two entries and the total of 4 from the first
  // use remain.
  EXPECT_EQ(generator->AvailableCollectibles().size(), 2u);
  EXPECT_EQ(generator->AvailableCollectiblesTotalWeight(), 4);
}

TEST_F(GeneratorTest, ACopiedGeneratorKeepsItsTable) {
  // The second entry has no template, which covers reading a name where there is nothing to take
  // it from.
  generator->SetCollectibleTable({Entry(gold, 3), Entry(nullptr, 1)});
  CollectibleGenerator* copy = world.Instantiate(*generator);
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->CollectibleTable().size(), 2u);
  EXPECT_EQ(copy->CollectibleTable()[0].CollectiblePrefab(), gold) << "a template outside the copied tree";
  EXPECT_EQ(copy->CollectibleTable()[0].Weight(), 3);
  EXPECT_EQ(copy->CollectibleTable()[1].Name(), "") << "no template, no name";
}

TEST_F(GeneratorTest, TablesThatYieldNothing) {
  struct Case {
    const char* name;
    std::vector<CollectibleTableEntry> table;
  };
  // The last table has a positive weight, but 2 - 2 = 0 leaves no range to draw from, so its Gold
  // entry must not be picked either.
  const Case cases[] = {
      {"no entries", {}},
      {"weight 0", {Entry(gold, 0)}},
      {"weights summing below 1", {Entry(gold, 2), Entry(herb, -2)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs its own generator because the available entries are built only once. It is
    // placed in the field so that GenerateCollectible() fails for lack of an entry and not for
    // lack of a zone.
    auto* fresh = Make<CollectibleGenerator>(c.name);
    fresh->SetCollectibleTable(c.table);
    field->AddActor(fresh);
    EXPECT_EQ(fresh->GetRandomAvailableCollectibleEntry(), nullptr);
    fresh->GenerateCollectible();
  }
  // Each of the three cases adds one generator, so a single generated collectible would raise the
  // count to 4.
  EXPECT_EQ(field->Actors().size(), 3u) << "only the generators";
}

TEST_F(GeneratorTest, WeightsBeyondTheIntegerRangeAreCappedNotOverflowed) {
  constexpr int most = std::numeric_limits<int>::max();
  generator->SetCollectibleTable({Entry(gold, most), Entry(herb, most)});
  // The capture must exist before the total is first asked for, since that call sums the weights
  // and logs the cap.
  engine::LogCapture capture;
  EXPECT_EQ(generator->AvailableCollectiblesTotalWeight(), most);
  EXPECT_TRUE(capture.Contains("Generator"));
  const CollectibleTableEntry* entry = generator->GetRandomAvailableCollectibleEntry();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->Name(), "Gold") << "the first weight alone already covers the capped total";
}

TEST_F(GeneratorTest, GenerationPlacesACopyNamedAfterTheEntryInTheGeneratorsZone) {
  // A single entry of weight 1 makes the draw certain, so the results below depend only on the
  // zone.
  generator->SetCollectibleTable({Entry(gold, 1)});
  generator->GenerateCollectible();
  EXPECT_TRUE(FieldNames().empty()) << "a generator in no zone generates nothing";

  auto* generation = Make<CollectibleGenerationEffect>("Generate", &generator->GetSceneObject());
  Ability* ability = AddAbility(generator, "Generation", 0, {generation});
  field->AddActor(generator);
  world.Step();
  RecordAbilityEvents(generator);
  ASSERT_TRUE(generator->ActivateAbility(ability));
  world.Step();
  EXPECT_EQ(log.Take(), "Activated(Generation) Finished(Generation)");
  ASSERT_EQ(FieldNames(), (std::vector<std::string>{"Generator", "Gold"}));
  // The copy is appended behind the generator, which is why the last actor is the one to examine.
  auto* made = dynamic_cast<Collectible*>(field->Actors().back().Get());
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made, gold);
  EXPECT_TRUE(made->IsInCombat()) << "begins at once in a running battle";
  EXPECT_FLOAT_EQ(made->CurrentToughness(), 4);
  EXPECT_EQ(gold->Zone(), nullptr) << "the template stays out of the battle";

  // Only a generator can run the effect.
  auto* foreign = Make<CollectibleGenerationEffect>("Foreign Generate", &peasant->GetSceneObject());
  EXPECT_FALSE(peasant->ActivateAbility(AddAbility(peasant, "Foreign", 0, {foreign})));
}

TEST_F(GeneratorTest, AnAutomaticGenerationRefusedAtExpiryIsNotRetried) {
  // A generator is no combat actor: its expired cooldown tries the activation once.
  generator->SetCollectibleTable({Entry(gold, 1)});
  auto* generation = Make<CollectibleGenerationEffect>("Generate", &generator->GetSceneObject());
  // The Basic trait is the handle by which the test below switches this effect off and on again.
  generation->SetTraits({EffectTrait::Basic});
  Ability* ability = AddAbility(generator, "Generation", 0, {generation});
  auto* autoActivation = Make<AbilityAutoActivationHandler>("Auto", &generator->GetSceneObject());
  // This modifier is what a retry would leave on the owner, so the empty list of modifier contexts
  // further down shows that no retry was set up.
  autoActivation->SetModifier(Make<AbilityActivationModifier>("Retry"));
  ability->SetCooldownExpirationHandler(autoActivation);
  field->AddActor(generator);
  world.Step();
  RecordAbilityEvents(generator);

  // The trait is disabled before the cooldown is added, so the activation tried at expiry is
  // refused. It is enabled again only afterwards, and the next three frames would reveal a late
  // attempt.
  generator->AddDisabledEffectTrait(EffectTrait::Basic);
  generator->AddAbilityCooldownContext(ability);
  world.Step();
  generator->RemoveDisabledEffectTrait(EffectTrait::Basic);
  world.Run(3);
  EXPECT_EQ(log.Take(), "CooldownAdded(Generation) CooldownExpired(Generation)") << "no retrying context, no later activation";
  EXPECT_TRUE(generator->ModifierContexts().empty());

  // With the trait enabled, a second cooldown expires and activates. This shows that the handler
  // works and that the disabled trait caused the earlier refusal.
  generator->AddAbilityCooldownContext(ability);
  world.Run(2);
  EXPECT_EQ(log.Take(), "CooldownAdded(Generation) CooldownExpired(Generation) Activated(Generation) Finished(Generation)");
  EXPECT_EQ(FieldNames(), (std::vector<std::string>{"Generator", "Gold"}));
}

// --- the tap accelerator ------------------------------------------------------------------------

TEST_F(CollectibleTest, TapsCountOnlyWhileThePeasantPicksUpAndCompleteSeries) {
  auto* accelerator = Make<TapAbilityAccelerator>("Accelerator");
  accelerator->SetGameplayController(controller);
  accelerator->AbilityAccellerated.AddFunction(this, [this](TapAbilityAccelerator&) { log.Add("Accellerated"); });
  // The tap travels as a message sent by method name to the scene object. The count is logged
  // after every tap, including ignored ones, so an unchanged number marks a tap that did not
  // count.
  auto tap = [&](bool pickingUp) {
    controller->peasantPickingUp = pickingUp;
    accelerator->GetSceneObject().SendMessage(TapAbilityAccelerator::TapMethodName, {});
    log.Add(std::to_string(accelerator->TapsExecuted()));
  };

  accelerator->SetNumberOfTaps(3);
  tap(true);
  tap(false);
  tap(true);
  tap(false);
  tap(true);
  tap(true);
  // The taps give 1, ignored at 1, 2, ignored at 2, then the third counted tap raises the event
  // before the 0 is logged, and the last one starts a new series at 1.
  EXPECT_EQ(log.Take(), "1 1 2 2 Accellerated 0 1") << "a full series raises once and counts again from 0";

  // A series length of 0 or below has no end to reach, so five counted taps raise nothing.
  for (int series : {0, -1}) {
    SCOPED_TRACE(series);
    auto* endless = Make<TapAbilityAccelerator>("Endless");
    endless->SetGameplayController(controller);
    endless->SetNumberOfTaps(series);
    endless->AbilityAccellerated.AddFunction(this, [this](TapAbilityAccelerator&) { log.Add("Accellerated"); });
    controller->peasantPickingUp = true;
    for (int i = 0; i < 5; ++i) endless->OnClick();
    EXPECT_EQ(log.Take(), "");
  }

  auto* unbound = Make<TapAbilityAccelerator>("Unbound");
  unbound->SetNumberOfTaps(1);
  unbound->OnClick();
  EXPECT_EQ(unbound->TapsExecuted(), 0) << "without a controller nothing is counted";
}

}  // namespace
}  // namespace velmorratest

// Targeting policies: what each answers from the lists of the source's zone.

#include "ability_TestWorld.h"

#include "battle/abilities/AutoTargetingPolicy.h"
#include "battle/abilities/GlobalTargetingPolicy.h"
#include "battle/abilities/OneSetTargetTargetingPolicy.h"
#include "battle/abilities/RandomTargetingPolicy.h"
#include "battle/abilities/SelfTargetingPolicy.h"
#include "foundation/LinearAttribute.h"

#include <set>

namespace velmorratest {
namespace {

using velmorra::ActorTrait;
using velmorra::CombatActor;
using velmorra::CombatActorList;
using velmorra::OptionalCombatActorList;
using velmorra::TargetSelection;
using velmorra::Unit;

// The source is also put in the allied list by SetUp, so self exclusion has something to remove.
// The other five units stand in the lists of one zone while being added to another, which lets the
// tests show that answers come from the lists of the source's zone.
class TargetingTest : public AbilityFixture {
 protected:
  // Must stay above the units: member initialisers run in declaration order, and Join dereferences
  // this pointer while a1 to n1 are being built.
  TestZone* elsewhere = MakeZone("Elsewhere");
  Unit* source = Ready(MakeUnit("Source"));
  Unit* a1 = Join(MakeUnit("A1"), {ActorTrait::Block});
  Unit* a2 = Join(MakeUnit("A2"), {ActorTrait::Unit});
  Unit* o1 = Join(MakeUnit("O1"), {ActorTrait::Block});
  Unit* o2 = Join(MakeUnit("O2"), {ActorTrait::Unit});
  Unit* n1 = Join(MakeUnit("N1"), {ActorTrait::Collectible});
  // The policies are attached to the source, so they have to be declared after it for the same
  // reason.
  velmorra::GlobalTargetingPolicy* global = Part<velmorra::GlobalTargetingPolicy>(source, "Global");
  velmorra::RandomTargetingPolicy* random = Part<velmorra::RandomTargetingPolicy>(source, "Random");

  // The order inside each list matters, because the expected strings spell the targets in that
  // order.
  void SetUp() override {
    zone->allied = CombatActorList{source, a1, a2};
    zone->opposing = CombatActorList{o1, o2};
    zone->neutral = CombatActorList{n1};
  }

  // Gives a candidate exactly the traits the filter tests count on: a1 and o1 are blocks, a2 and
  // o2 units, n1 a collectible.
  Unit* Join(Unit* unit, std::vector<ActorTrait> traits) {
    unit->SetTraits(std::move(traits));
    elsewhere->AddActor(unit);
    return unit;
  }

  // Keeps three outcomes apart that a plain size check would blur: "null" for no list at all, an
  // empty string for a list without entries, and "(null) " for an entry that is a null pointer.
  // Each entry ends with a space, hence the trailing spaces in the expectations.
  static std::string Names(const OptionalCombatActorList& targets) {
    if (!targets) return "null";
    std::string text;
    for (CombatActor* t : *targets) text += (t ? t->Name() : std::string("(null)")) + " ";
    return text;
  }
};

TEST_F(TargetingTest, GlobalGathersAlliedThenOpposingThenNeutral) {
  struct Case {
    const char* name;
    TargetSelection selection;
    int max;
    const char* expected;
  };
  // Each selection reads: required traits, exclude self, allied, opposing, neutral. The cap counts
  // after self exclusion, so a cap of two gives A1 A2 and not Source A1. A candidate needs all the
  // required traits: no unit here has both Block and Unit, so that case ends in an empty list.
  const Case cases[] = {
      {"no group", {{}, true, false, false, false}, 0, "null"},
      {"allied without self", {{}, true, true, false, false}, 0, "A1 A2 "},
      {"allied with self", {{}, false, true, false, false}, 0, "Source A1 A2 "},
      {"self excluded before the opposing join", {{}, true, true, true, false}, 0, "A1 A2 O1 O2 "},
      {"every group", {{}, true, true, true, true}, 0, "A1 A2 O1 O2 N1 "},
      {"capped to two", {{}, true, true, true, true}, 2, "A1 A2 "},
      {"negative cap answers all", {{}, true, true, true, true}, -1, "A1 A2 O1 O2 N1 "},
      {"required trait", {{ActorTrait::Block}, true, true, true, true}, 0, "A1 O1 "},
      {"no candidate passes: empty, not null", {{ActorTrait::Block, ActorTrait::Unit}, true, true, true, true}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    global->SetSelection(c.selection);
    global->SetMaxNumberOfTargets(c.max);
    EXPECT_EQ(Names(global->GetTargets(source)), c.expected);
  }
  // The cast chooses between the overloads for an actor and for a zone; a bare nullptr would be
  // ambiguous.
  EXPECT_EQ(Names(global->GetTargets(static_cast<CombatActor*>(nullptr))), "null");
}

TEST_F(TargetingTest, GlobalFromAZoneUsesTheZonesListsWithoutSelfExclusion) {
  // Self exclusion is switched on here, yet Source stays in the answer, since a call with a zone
  // names no actor to leave out.
  global->SetSelection({{}, true, true, false, true});
  EXPECT_EQ(Names(global->GetTargets(static_cast<velmorra::ICombatZone*>(zone))), "Source A1 A2 N1 ");
  EXPECT_EQ(Names(global->GetTargets(static_cast<velmorra::ICombatZone*>(nullptr))), "null");
  EXPECT_EQ(Names(random->GetTargets(static_cast<velmorra::ICombatZone*>(zone))), "null") << "only global answers a zone";
}

TEST_F(TargetingTest, CandidatesOutOfCombatAreSkipped) {
  // Zones keep destroyed blocks in their lists; no heal or shield goes to them.
  a1->Kill(a1);
  o1->Kill(o1);
  global->SetSelection({{}, true, true, true, false});
  EXPECT_EQ(Names(global->GetTargets(source)), "A2 O2 ");
  // The two blocks are the killed a1 and o1, so the random policy has nothing to draw from and
  // answers null, while the automatic policy below answers an empty list for its dead target.
  random->SetSelection({{ActorTrait::Block}, true, true, true, false});
  random->SetHowMany(1);
  EXPECT_EQ(Names(random->GetTargets(source)), "null");
  zone->autoTarget = o1;
  auto* autoPolicy = Part<velmorra::AutoTargetingPolicy>(source, "Auto");
  EXPECT_EQ(Names(autoPolicy->GetTargets(source)), "");
}

TEST_F(TargetingTest, RandomDrawsDistinctCandidatesAndStopsWhenNoneAreLeft) {
  random->SetSelection({{}, true, true, true, true});
  const std::set<std::string> all{"A1", "A2", "O1", "O2", "N1"};
  // Six actors minus the source leave five candidates: a draw of 5 takes them exactly, and a draw
  // of 9 must stop there too.
  for (int howMany : {5, 9}) {
    SCOPED_TRACE(howMany);
    random->SetHowMany(howMany);
    OptionalCombatActorList drawn = random->GetTargets(source);
    ASSERT_TRUE(drawn);
    std::set<std::string> names;
    for (CombatActor* t : *drawn) names.insert(t->Name());
    // The size and the set are checked together: a repeated draw would make the list longer than
    // the set or leave a name out.
    EXPECT_EQ(drawn->size(), 5u);
    EXPECT_EQ(names, all);
  }
  random->SetHowMany(2);
  EXPECT_EQ(random->GetTargets(source)->size(), 2u);
  // A negative count gives an empty list, but a count of 0 gives null; callers that test for null
  // see the two differently.
  random->SetHowMany(-1);
  EXPECT_EQ(Names(random->GetTargets(source)), "");
  random->SetHowMany(0);
  EXPECT_EQ(Names(random->GetTargets(source)), "null");
  random->SetHowMany(1);
  random->SetSelection({{}, true, false, false, false});
  EXPECT_EQ(Names(random->GetTargets(source)), "null");
  random->SetSelection({{ActorTrait::Block, ActorTrait::Unit}, true, true, true, true});
  EXPECT_EQ(Names(random->GetTargets(source)), "null") << "no candidate: null, unlike the global policy";
}

TEST_F(TargetingTest, RandomDamagedNeverPicksACandidateAtFullToughness) {
  auto* damaged = Part<velmorra::RandomDamagedTargetingPolicy>(source, "Damaged");
  damaged->SetSelection({{}, true, true, true, true});
  damaged->SetHowMany(5);
  EXPECT_EQ(Names(damaged->GetTargets(source)), "null");
  // One hit of 3 makes o2 the sole damaged candidate, so a policy asked for five targets answers
  // one.
  velmorra::FloatLinearAttribute hit(3);
  o2->TakeDamage(nullptr, hit, nullptr);
  EXPECT_EQ(Names(damaged->GetTargets(source)), "O2 ");
}

TEST_F(TargetingTest, AutoSelfAndFixedPolicies) {
  auto* autoPolicy = Part<velmorra::AutoTargetingPolicy>(source, "Auto");
  EXPECT_EQ(Names(autoPolicy->GetTargets(source)), "null") << "no auto target";
  zone->autoTarget = o1;
  EXPECT_EQ(Names(autoPolicy->GetTargets(source)), "O1 ");
  autoPolicy->SetRequiredTraits({ActorTrait::Unit});
  EXPECT_EQ(Names(autoPolicy->GetTargets(source)), "") << "lacks the trait: an empty list";

  auto* self = Part<velmorra::SelfTargetingPolicy>(source, "Self");
  EXPECT_EQ(Names(self->GetTargets(source)), "Source ");
  EXPECT_EQ(Names(self->GetTargets(static_cast<CombatActor*>(nullptr))), "null");

  auto* selfZone = Part<velmorra::SelfZoneTargetingPolicy>(source, "Self Zone");
  EXPECT_EQ(Names(selfZone->GetTargets(source)), "(null) ") << "a zone that is no combat actor";
  // The same call now finds an actor behind the zone, so the null entry gives way to A1.
  zone->self = a1;
  EXPECT_EQ(Names(selfZone->GetTargets(source)), "A1 ");
  EXPECT_EQ(Names(selfZone->GetTargets(MakeUnit("Homeless"))), "null");

  auto* fixed = Part<velmorra::OneSetTargetTargetingPolicy>(source, "Fixed");
  fixed->SetTargets({engine::Ref<CombatActor>(o2), engine::Ref<CombatActor>(a2)});
  OptionalCombatActorList copy = fixed->GetTargets(source);
  // Clearing the returned list must leave the policy's own targets alone, which the next call
  // proves.
  copy->clear();
  EXPECT_EQ(Names(fixed->GetTargets(source)), "O2 A2 ") << "callers get a copy";
  EXPECT_EQ(Names(fixed->GetTargets(static_cast<CombatActor*>(nullptr))), "null");
}

}  // namespace
}  // namespace velmorratest

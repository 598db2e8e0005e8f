// Ability effects: the base delay, traits, the structural effects and every kind that acts
// on targets.

#include "ability_TestWorld.h"

#include "battle/abilities/AbilityCompletionHandler.h"
#include "battle/abilities/ActorDismissEffect.h"
#include "battle/abilities/CollectibleGatheringEffect.h"
#include "battle/abilities/LoopAbilityEffect.h"
#include "battle/abilities/ModifierEffect.h"
#include "battle/abilities/OneSetTargetTargetingPolicy.h"
#include "battle/abilities/SelfTargetingPolicy.h"
#include "battle/abilities/StatSetterEffect.h"
#include "battle/abilities/StepBasedAbilityEffect.h"
#include "battle/abilities/UnitAttackEffect.h"
#include "battle/abilities/UnitCreationEffect.h"
#include "battle/abilities/WaitingEffect.h"
#include "battle/model/CombatDamage.h"
#include "battle/model/CombatStat.h"
#include "battle/model/PercentageCombatStat.h"
#include "battle/modifiers/Modifier.h"
#include "battle/modifiers/ModifierContext.h"
#include "foundation/LinearAttribute.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace velmorratest {
namespace {

using velmorra::Ability;
using velmorra::AbilityEffect;
using velmorra::CombatActor;
using velmorra::Unit;
using Trait = velmorra::AbilityEffect::Trait;

// Fixture shared by the effect tests: three units built by the base fixture's helpers, plus
// shortcuts for targeting, logging and readying them. Tests configure their effects first, then
// call Ready or ReadyAll, then activate. What happens is read from the units' toughness or from
// the shared log string, where order counts as much as content.
class EffectTest : public AbilityFixture {
 protected:
  Unit* owner = MakeUnit("Owner", 20);
  // Both possible victims start at toughness 10, and the figures in the tests follow from that: 4
  // damage leaves 6, 1 damage leaves 9.
  Unit* foe = MakeUnit("Foe", 10);
  Unit* other = MakeUnit("Other", 10);

  // Builds a policy on the owner that selects exactly the given actors. An empty list is valid and
  // gives an empty selection, which can be filled later by calling SetTargets on the returned
  // policy.
  velmorra::OneSetTargetTargetingPolicy* Foes(std::vector<CombatActor*> targets) {
    auto* policy = Part<velmorra::OneSetTargetTargetingPolicy>(owner, "Foes");
    // SetTargets works on engine references, so the raw pointers are converted here and tests can
    // write a plain list such as {foe, other}.
    std::vector<engine::Ref<CombatActor>> refs(targets.begin(), targets.end());
    policy->SetTargets(refs);
    return policy;
  }

  // Appends its text to a string it does not own. The log pointer has to be set before the handler
  // can run, because it is dereferenced without a check.
  class LoggingHandler : public velmorra::AbilityCompletionHandler {
   public:
    std::string* log = nullptr;
    std::string text;
    void AbilityDidComplete(velmorra::AbilityActivationContext*) override { *log += text; }
  };
  // Gives the ability one handler for completion and one for cancelation, both writing to the same
  // log. Each text ends in a space, so repeated calls stay countable: two cancelations read
  // "Cancel Cancel ". Comparing the whole string therefore also proves that nothing else was
  // reported.
  void RecordHandlers(Ability* ability) {
    auto* complete = Part<LoggingHandler>(owner, "Complete Log");
    complete->log = &log;
    complete->text = "Complete ";
    auto* cancel = Part<LoggingHandler>(owner, "Cancel Log");
    cancel->log = &log;
    cancel->text = "Cancel ";
    ability->SetCompletionHandler(complete);
    ability->SetCancelationHandler(cancel);
  }
  void ReadyAll() {
    Ready(owner);
    Ready(foe);
    Ready(other);
  }
};

// Each case gets its own effect and ability and counts the frames until the effect performs. The
// comparison with the delay is strict: with a delay of 2 × d, the elapsed time is d after frame 1
// and 2 × d after frame 2, which only equals the delay, so the effect performs on frame 3.
TEST_F(EffectTest, PerformsOnTheFirstFrameWhoseElapsedTimeExceedsTheDelay) {
  // The owner's "Slow" stat of 3 adds an offset of 3 × 1 to the delay; a negative one would
  // shorten it, which is never allowed.
  engine::SceneObject* stats = world.CreateObject("Stats", &owner->GetSceneObject());
  auto* slow = world.CreateObject("Slow", stats)->AddComponent<velmorra::CombatStat>();
  owner->SetStatsContainer(stats);
  // Names the stat to look up and how much of it to take. With an amount of 1 the stat's full
  // value is added, so a stat of 2 × d on a delay of 0 behaves like a plain delay of 2 × d.
  auto* lengthen = Part<velmorra::PercentageCombatStat>(owner, "Slow Delay");
  lengthen->SetStatName("Slow");
  lengthen->SetAmount(velmorra::FloatLinearAttribute(1));
  world.Step();
  const float d = Delta();
  struct Case {
    const char* name;
    float delay;
    float slowStat;
    // Counted from 1, where 1 is the first step after activation. Without a delay that first step
    // already has an elapsed time above 0, so the effect performs in it.
    int performFrame;
  };
  const Case cases[] = {
      {"no delay", 0, 0, 1},
      {"exactly two frames", 2 * d, 0, 3},
      {"lengthened by a stat", 0, 2 * d, 3},
      {"never shortened", 2 * d, -5, 3},
  };
  Ready(owner);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same stat object serves every case, so its amount has to be set before the case's
    // ability is activated.
    slow->SetAmount(velmorra::FloatLinearAttribute(c.slowStat));
    auto* effect = Part<CountingEffect>(owner, c.name);
    effect->SetDelay(c.delay);
    effect->SetOwnerDelayStats({engine::Ref<velmorra::CombatStat>(lengthen)});
    Ability* ability = AddAbility(owner, c.name, 0, {effect});
    ASSERT_TRUE(owner->ActivateAbility(ability));
    // The limit of 10 steps ends the wait if the effect does not perform; the largest frame number
    // expected here is 3.
    int frames = StepUntil([&] { return effect->performs > 0; }, 10);
    EXPECT_EQ(frames, c.performFrame);
  }
}

// Each case starts from a float of 1 that already has a kept place, applies one edit, and then
// reads the value by name and through the slot. Both must give the expected value, or both must
// report that there is none.
TEST(EffectContextData, NamedFloatsReadTheSameInTheirKeptPlacesAsByName) {
  // An effect finds its entries by name once and then reads them in place; every way of
  // editing the values leaves the kept places and the named lookups in agreement.
  using velmorra::AbilityEffectContext;
  const std::string delay = "Delay";
  struct Case {
    const char* name;
    std::function<void(AbilityEffectContext&)> edit;
    // No value means that the name no longer leads to a float, either because the entry is gone or
    // because it now holds another type.
    std::optional<float> expected;
  };
  const Case cases[] = {
      {"overwritten by SetFloat", [&](AbilityEffectContext& c) { c.SetFloat(delay, 2); }, 2.0f},
      {"written in place", [&](AbilityEffectContext& c) { *c.FloatSlot(delay) = 3; }, 3.0f},
      {"erased", [&](AbilityEffectContext& c) { c.Data().erase(delay); }, std::nullopt},
      {"replaced by another kind", [&](AbilityEffectContext& c) { c.Data()[delay] = true; }, std::nullopt},
      {"replaced by a float through the map", [&](AbilityEffectContext& c) { c.Data()[delay] = 4.0f; }, 4.0f},
      {"pushed out by other keys", [&](AbilityEffectContext& c) {
         // Each key is set and then also looked up through FloatSlot, because the lookup is what
         // asks for a kept place. The value under test must still read 1 afterwards, wherever it
         // is stored by then.
         for (const char* key : {"A", "B", "C"}) {
           c.SetFloat(key, 9);
           c.FloatSlot(key);
         }
       }, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AbilityEffectContext context;
    // A lookup must not create an entry: before anything is set, the slot is null.
    EXPECT_EQ(context.FloatSlot(delay), nullptr);
    context.SetFloat(delay, 1);
    // This lookup gives the float its kept place before the edit runs. Without it the cases would
    // only exercise the map. It also guards the case that writes through the slot without checking
    // it.
    ASSERT_NE(context.FloatSlot(delay), nullptr);
    c.edit(context);
    EXPECT_EQ(context.GetFloat(delay), c.expected);
    float* slot = context.FloatSlot(delay);
    // A null slot is turned into an empty optional, so that a missing entry and a value are
    // compared by the same line.
    EXPECT_EQ(slot != nullptr ? std::optional<float>(*slot) : std::nullopt, c.expected);
  }

  // A kept float is still one of the named values: asked for by name, and seen by whoever
  // reads the whole map, even through a read-only context.
  AbilityEffectContext context;
  context.SetFloat(delay, 1);
  *context.FloatSlot(delay) = 5;
  EXPECT_TRUE(context.HasData(delay));
  const AbilityEffectContext& reader = context;
  ASSERT_TRUE(reader.Data().contains(delay));
  // any_cast throws if the entry holds another type, so this checks the stored type as well as the
  // value 5.
  EXPECT_EQ(std::any_cast<float>(reader.Data().at(delay)), 5.0f);
  // The kept float and its map entry count as one value. A size of 2 would mean the name was
  // listed twice.
  EXPECT_EQ(reader.Data().size(), 1u);
}

// One optional holds two keys in succession, so both occupy the same address. A place remembered
// by the key's address would hand the second key the float of "A", which is 1, instead of that of
// "B", which is 2.
TEST(EffectContextData, AKeyFindsItsOwnPlaceByItsNumber) {
  // A key made once keeps its entry's place under its own number: a key made later in the
  // same storage never reads the place an earlier one found, and reading through a key and
  // by name agree.
  using velmorra::AbilityEffectContext;
  using velmorra::FloatKey;
  AbilityEffectContext context;
  context.SetFloat("A", 1);
  context.SetFloat("B", 2);
  std::optional<FloatKey> key;
  key.emplace("A");
  ASSERT_NE(context.FloatSlot(*key), nullptr);
  EXPECT_EQ(*context.FloatSlot(*key), 1.0f);
  // The number is copied out before reset destroys the key, since it is needed for the comparison
  // with the second key.
  const std::uint64_t first = key->Id();
  key.reset();
  key.emplace("B");  // in the storage the first key had
  EXPECT_NE(key->Id(), first);
  ASSERT_NE(context.FloatSlot(*key), nullptr);
  EXPECT_EQ(*context.FloatSlot(*key), 2.0f) << "a later key never takes an earlier key's place";

  const FloatKey sameName("B");
  // The pointers are compared, not the values: two separate keys with the same name must reach one
  // place, or a write through one would be missed by the other.
  EXPECT_EQ(context.FloatSlot(sameName), context.FloatSlot(*key));
  *context.FloatSlot(*key) = 3;
  EXPECT_EQ(context.GetFloat("B"), 3.0f);
  context.SetFloat("B", 4);
  EXPECT_EQ(*context.FloatSlot(sameName), 4.0f);
  // An erase made through the map must also reach keys that had already found their place. A slot
  // that still answered here would revive a deleted value.
  context.Data().erase("B");
  EXPECT_EQ(context.FloatSlot(*key), nullptr);
  EXPECT_EQ(context.GetFloat("B"), std::nullopt);
}

// Each case may prepare the context, then sets the key to 1, applies an edit and compares four
// views: the lookup by name, the slot under the key, the number of entries and the map itself.
TEST(EffectContextData, AFloatSetUnderAKeyGoesStraightToAKeptPlace) {
  // Set under a key, a float is kept at once (never through the map) and is still one of the
  // named values: every later way of reading or editing it agrees with the named lookups.
  using velmorra::AbilityEffectContext;
  using velmorra::FloatKey;
  // The keys are static, so each is made once and keeps its number through all the cases. The name
  // is long on purpose, so that a string holding it does not fit in the small buffer inside the
  // string object.
  static const FloatKey key("Waited Long Enough To Leave Inline Text");
  static const FloatKey other("Other");
  const std::string& name = key.Name();
  struct Case {
    const char* name;
    std::function<void(AbilityEffectContext&)> before;  // what the context held first
    std::function<void(AbilityEffectContext&)> after;   // done once the key was set to 1
    std::optional<float> expected;
    // This count catches a float listed both in its kept place and in the map. Replacing or
    // overwriting leaves 1 entry, erasing leaves 0.
    std::size_t entries;  // Data().size() at the end
  };
  const Case cases[] = {
      {"read later through Data()", {}, [](AbilityEffectContext&) {}, 1.0f, 1},
      {"erased through Data()", {}, [&](AbilityEffectContext& c) { c.Data().erase(name); }, std::nullopt, 0},
      {"replaced through Data()", {}, [&](AbilityEffectContext& c) { c.Data()[name] = 6.0f; }, 6.0f, 1},
      {"replaced by another kind", {}, [&](AbilityEffectContext& c) { c.Data()[name] = true; }, std::nullopt, 1},
      {"written through a plain name's slot", {}, [&](AbilityEffectContext& c) { *c.FloatSlot(name) = 7; }, 7.0f, 1},
      {"overwritten by name", {}, [&](AbilityEffectContext& c) { c.SetFloat(name, 8); }, 8.0f, 1},
      {"set twice under the key", {}, [&](AbilityEffectContext& c) { c.SetFloat(key, 9); }, 9.0f, 1},
      {"pushed out by four other keys", {},
       [&](AbilityEffectContext& c) {
         // One key object and three plain names compete for the kept places. Together with the
         // tested entry that makes the 5 entries expected at the end.
         c.SetFloat(other, 2);
         for (const char* plain : {"A", "B", "C"}) {
           c.SetFloat(plain, 3);
           c.FloatSlot(plain);
         }
       },
       1.0f, 5},
      {"a float of the name was in the map", [&](AbilityEffectContext& c) { c.SetFloat(name, 4); },
       [](AbilityEffectContext&) {}, 1.0f, 1},
      {"a float of the name was kept by name", [&](AbilityEffectContext& c) {
         // Setting by name and then asking for the slot moves the float into a kept place before
         // the key is used. The case above it omits the lookup, so that its float is still in the
         // map.
         c.SetFloat(name, 4);
         c.FloatSlot(name);
       },
       [](AbilityEffectContext&) {}, 1.0f, 1},
      {"another kind was under the name", [&](AbilityEffectContext& c) { c.Data()[name] = std::string("text"); },
       [](AbilityEffectContext&) {}, 1.0f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AbilityEffectContext context;
    // An empty std::function throws when called, so cases without preparation have to be skipped
    // here.
    if (c.before) c.before(context);
    context.SetFloat(key, 1);
    float* slot = context.FloatSlot(key);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(*slot, 1.0f);
    // Comparing addresses shows that the name and the key share one float, not two copies that
    // happen to be equal.
    EXPECT_EQ(context.FloatSlot(name), slot) << "the same place by name";
    c.after(context);
    EXPECT_EQ(context.GetFloat(name), c.expected);
    // The slot is looked up again because the edit may have erased, replaced or moved the entry;
    // the earlier pointer must not be read after it.
    const float* again = context.FloatSlot(key);
    EXPECT_EQ(again != nullptr ? std::optional<float>(*again) : std::nullopt, c.expected);
    const AbilityEffectContext& reader = context;
    EXPECT_EQ(reader.Data().size(), c.entries);
    auto found = reader.Data().find(name);
    // The pointer form of any_cast returns null for another type instead of throwing, so an entry
    // replaced by true counts as having no float.
    const float* inMap = found != reader.Data().end() ? std::any_cast<float>(&found->second) : nullptr;
    EXPECT_EQ(inMap != nullptr ? std::optional<float>(*inMap) : std::nullopt, c.expected);
  }
}

// Each case lends the waited time 1 and the total 2 to a clock, performs one action and checks
// whether the lending is still in force. Setting or writing a single float keeps it; reading or
// editing the whole map ends it, as does pushing the entries out.
TEST(EffectContextData, DelayEntriesLentToAClockReadTheSameEverywhere) {
  // While lent, the clock is where the two delay entries live: the context reads and writes
  // them there. Whatever gives the kept floats back ends the lending with the clock's values.
  using velmorra::AbilityEffect;
  using velmorra::AbilityEffectContext;
  using velmorra::DelayClock;
  const velmorra::FloatKey& waitedKey = AbilityEffect::DelayElapsedKey();
  const velmorra::FloatKey& totalKey = AbilityEffect::TotalDelayKey();
  const std::string waited = waitedKey.Name();
  struct Case {
    const char* name;
    std::function<void(AbilityEffectContext&, DelayClock&)> act;
    float expected;  // the waited time read afterwards
    // The clock's borrower tells this: it points to the context while the entries are lent and is
    // null once the lending has ended.
    bool stillLent;
  };
  const Case cases[] = {
      {"the clock advances", [](AbilityEffectContext&, DelayClock& k) { k.waited = 5; }, 5.0f, true},
      {"written through the context's place", [&](AbilityEffectContext& c, DelayClock&) { *c.FloatSlot(waitedKey) = 6; },
       6.0f, true},
      {"set by name", [&](AbilityEffectContext& c, DelayClock&) { c.SetFloat(waited, 7); }, 7.0f, true},
      {"read as a whole", [](AbilityEffectContext& c, DelayClock& k) {
         // The clock is moved on from 1 to 5 before the map is read, so finding 5 there shows that
         // the clock's current value was handed back and not the one it was lent with.
         k.waited = 5;
         const AbilityEffectContext& reader = c;
         EXPECT_EQ(std::any_cast<float>(reader.Data().at(AbilityEffect::DelayElapsedContextDataKey)), 5.0f);
       }, 5.0f, false},
      {"edited as a whole", [&](AbilityEffectContext& c, DelayClock&) { c.Data()[waited] = 8.0f; }, 8.0f, false},
      {"pushed out by other keys", [](AbilityEffectContext& c, DelayClock& k) {
         k.waited = 5;
         for (const char* key : {"A", "B", "C", "D"}) {
           c.SetFloat(key, 1);
           c.FloatSlot(key);
         }
       }, 5.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AbilityEffectContext context;
    context.SetFloat(waitedKey, 1);
    context.SetFloat(totalKey, 2);
    DelayClock clock;
    ASSERT_TRUE(context.LendDelayEntries(clock, waitedKey, totalKey));
    EXPECT_EQ(clock.waited, 1.0f);
    EXPECT_EQ(clock.total, 2.0f);
    EXPECT_EQ(clock.borrower, &context);
    c.act(context, clock);
    EXPECT_EQ(clock.borrower != nullptr, c.stillLent);
    clock.waited = -1;  // seen by the context only while lent
    // While the entries are lent, the context must see the -1 just written to the clock. Once the
    // lending has ended it must not, so those cases still read their own value, for example 5
    // after the map was read.
    const float expected = c.stillLent ? -1.0f : c.expected;
    EXPECT_EQ(context.GetFloat(waited), expected);
    ASSERT_NE(context.FloatSlot(waitedKey), nullptr);
    EXPECT_EQ(*context.FloatSlot(waitedKey), expected);
    // The total was not touched by any case, so it must still be 2 whether it is read from the
    // clock or from the context.
    EXPECT_EQ(context.GetFloat(totalKey.Name()), 2.0f);
  }

  // Lent only when both entries are kept floats, and to one clock at a time; a context
  // destroyed while lent tells its clock.
  DelayClock clock;
  {
    AbilityEffectContext context;
    context.SetFloat(waitedKey, 1);
    // Only the waited time has been set at this point, so the call must refuse. It succeeds below
    // once the total exists as well.
    EXPECT_FALSE(context.LendDelayEntries(clock, waitedKey, totalKey));
    context.SetFloat(totalKey, 2);
    ASSERT_TRUE(context.LendDelayEntries(clock, waitedKey, totalKey));
    DelayClock second;
    // A refused clock must be left without a borrower, since otherwise it would count as lent
    // although the context does not use it.
    EXPECT_FALSE(context.LendDelayEntries(second, waitedKey, totalKey));
    EXPECT_EQ(second.borrower, nullptr);
  }
  // The clock is declared outside the block, so it outlives the context and can be checked after
  // the context's destruction.
  EXPECT_EQ(clock.borrower, nullptr);
}

// Checks that the snapshot from AliveTargets holds the same actors in the same order as the vector
// from Targets, for counts around the four that are held in place. The second half follows the
// order of the list through a series of edits.
TEST_F(EffectTest, AFewTargetsAreListedWithoutAVectorAsTargetsListsThem) {
  using velmorra::AbilityEffectContext;
  struct Case {
    const char* name;
    int added;
    // Indices into the units in the order they were added. A unit must not appear in both lists,
    // because the expected size subtracts each list separately.
    std::vector<int> removed;
    std::vector<int> destroyed;  // still held by the context, no longer alive
  };
  const Case cases[] = {
      {"none", 0, {}, {}},
      {"one", 1, {}, {}},
      {"as many as are held in place", 4, {}, {}},
      {"more", 7, {}, {}},
      {"one of two removed", 2, {0}, {}},
      {"some removed", 4, {0, 2}, {}},
      {"some gone", 4, {}, {1, 3}},
      {"more, gone down to a few", 7, {}, {0, 2, 4, 6}},
      {"all gone", 5, {}, {0, 1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AbilityEffectContext context;
    std::vector<velmorra::Unit*> units;
    for (int i = 0; i < c.added; ++i) {
      units.push_back(MakeUnit(std::string(c.name) + " " + std::to_string(i)));
      context.AddTarget(units.back());
    }
    for (int i : c.removed) context.RemoveTarget(units[i]);
    for (int i : c.destroyed) world.Destroy(&units[i]->GetSceneObject());
    world.Step();
    const std::vector<velmorra::CombatActor*> listed = context.Targets();
    // For example, 7 added with 4 destroyed leaves 3: the list began above the four held in place
    // and ends below it.
    EXPECT_EQ(listed.size(), static_cast<std::size_t>(c.added) - c.removed.size() - c.destroyed.size());
    const velmorra::TargetSnapshot snapshot = context.AliveTargets();
    EXPECT_EQ(std::vector<velmorra::CombatActor*>(snapshot.begin(), snapshot.end()), listed);
    EXPECT_EQ(snapshot.size(), listed.size());
    EXPECT_EQ(context.TargetCount(), static_cast<int>(listed.size()));
  }

  // Order of adding, no duplicates, and a removed target's place closed, on either side of
  // the few held in place.
  AbilityEffectContext context;
  std::vector<velmorra::CombatActor*> units;
  for (const char* name : {"A", "B", "C", "D"}) units.push_back(MakeUnit(name));
  const auto names = [&] {
    std::string text;
    for (velmorra::CombatActor* target : context.Targets()) text += target->Name();
    return text;
  };
  // The repeated unit and the null are both dropped, leaving A and B. Removing A then moves B to
  // the front.
  context.AddTargets({units[0], units[1], units[0], nullptr});
  context.RemoveTarget(units[0]);
  context.AddTarget(units[2]);
  // B is already listed, so adding it again changes nothing and it keeps its place before C.
  context.AddTarget(units[1]);
  EXPECT_EQ(names(), "BC");
  EXPECT_EQ(context.FirstTarget(), units[1]);
  // D and A are appended while C is skipped as a duplicate. A was removed earlier, so it counts as
  // new and goes to the end.
  context.AddTargets({units[3], units[0], units[2]});
  EXPECT_EQ(names(), "BCDA");
  context.RemoveTarget(units[2]);
  // The second removal finds nothing and must leave the other targets alone.
  context.RemoveTarget(units[2]);
  EXPECT_EQ(names(), "BDA");
}

// The empty query marks the difference between the two questions: an effect has all of no traits,
// but not any of them. The step answers for its sub-effects too, so its own Basic and the attack's
// Moving together satisfy a query for both.
TEST_F(EffectTest, TraitQueries) {
  auto* attack = Part<CountingEffect>(owner, "Attack");
  attack->SetTraits({Trait::Attack, Trait::Moving});
  auto* bare = Part<CountingEffect>(owner, "Bare");
  auto* step = Part<velmorra::StepBasedAbilityEffect>(owner, "Step");
  step->SetTraits({Trait::Basic});
  step->SetEffects({engine::Ref<AbilityEffect>(attack), engine::Ref<AbilityEffect>(bare)});
  struct Case {
    AbilityEffect* effect;
    std::vector<Trait> query;
    bool all, any;
  };
  const Case cases[] = {
      {attack, {}, true, false},
      {attack, {Trait::Attack}, true, true},
      {attack, {Trait::Attack, Trait::Death}, false, true},
      {bare, {Trait::Attack}, false, false},
      {step, {Trait::Basic, Trait::Moving}, true, true},
      {step, {Trait::Death}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.effect->Name() + " " + Ability::GetTraitString(c.query));
    EXPECT_EQ(c.effect->HasTraits(c.query), c.all);
    EXPECT_EQ(c.effect->HasAnyTrait(c.query), c.any);
  }
  EXPECT_TRUE(step->HasTrait(Trait::Attack));
  Ability* ability = AddAbility(owner, "Mixed", 0, {bare, step});
  // Asking for None does not filter, so both effects of the ability are returned, including the
  // one without traits.
  EXPECT_EQ(ability->GetEffects(Trait::None).size(), 2u);
  // The result is the step itself and not the attack inside it that carries the trait, because the
  // ability lists only the effects given to it directly.
  EXPECT_EQ(ability->GetEffects(Trait::Moving), std::vector<AbilityEffect*>{step});
  EXPECT_EQ(Ability::GetTraitString({Trait::Attack, Trait::CollectiblePickUp}), "Attack, CollectiblePickUp");
}

// No frame is stepped here, so everything in the log happened inside ActivateAbility. The
// sub-effect has a bare targeting policy and does not start, which is why the log has no start
// entry for it.
TEST_F(EffectTest, StepWhoseFirstSubEffectCannotStartCompletesAtOnceAfterItsOwnStart) {
  auto* picky = Part<CountingEffect>(owner, "Picky");
  picky->SetTargeting(Part<velmorra::TargetingPolicy>(owner, "Nothing"));
  auto* step = Part<velmorra::StepBasedAbilityEffect>(owner, "Step");
  step->SetTargeting(Part<velmorra::SelfTargetingPolicy>(owner, "Self"));
  step->SetEffects({engine::Ref<AbilityEffect>(picky)});
  Ability* ability = AddAbility(owner, "Step Ability", 0, {step});
  RecordHandlers(ability);
  Ready(owner);
  // The activation's context is first available in this callback, so the listener for started
  // effects is added here. The log shows that this is early enough to catch the step's own start.
  owner->AbilityActivated.AddFunction(this, [this](velmorra::Actor&, velmorra::AbilityActivationContext& c) {
    c.EffectActivated.AddFunction(this, [this](velmorra::AbilityActivationContext&, AbilityEffect& e,
                                               velmorra::AbilityEffectContext&) { log += "Started(" + e.Name() + ") "; });
  });
  ASSERT_TRUE(owner->ActivateAbility(ability));
  EXPECT_EQ(log, "Started(Step) Complete ");
}

// Neither sub-effect has targeting of its own, so the attack can only reach the foe through the
// step's selection. The first frame performs the counting effect and the second deals 4 damage,
// taking the foe from 10 to 6.
TEST_F(EffectTest, StepRunsSubEffectsInTurnOnItsSelection) {
  auto* first = Part<CountingEffect>(owner, "First");
  auto* second = Part<velmorra::UnitAttackEffect>(owner, "Second");
  auto* damage = Part<velmorra::CombatDamage>(owner, "Damage");
  damage->SetAmount(4);
  second->SetBaseDamage(damage);
  auto* step = Part<velmorra::StepBasedAbilityEffect>(owner, "Step");
  step->SetTargeting(Foes({foe}));
  step->SetEffects({engine::Ref<AbilityEffect>(first), engine::Ref<AbilityEffect>(second)});
  Ability* ability = AddAbility(owner, "Step Ability", 0, {step});
  RecordHandlers(ability);
  ReadyAll();
  ASSERT_TRUE(owner->ActivateAbility(ability));
  world.Step();
  EXPECT_EQ(first->performs, 1);
  EXPECT_FLOAT_EQ(foe->CurrentToughness(), 10) << "the second sub-effect starts when the first completed";
  world.Step();
  EXPECT_FLOAT_EQ(foe->CurrentToughness(), 6);
  EXPECT_EQ(log, "Complete ");
}

// The inner effect has no delay, so it performs once per frame: 5 frames give 5 performs. The loop
// reports no completion by itself; dismissing the owner cancels it, and the 2 further frames add
// nothing.
TEST_F(EffectTest, LoopRepeatsWhileItsInnerEffectFindsATargetAndEndsWithItsActivation) {
  auto* inner = Part<CountingEffect>(owner, "Inner");
  inner->SetTargeting(Part<velmorra::SelfTargetingPolicy>(owner, "Self"));
  auto* loop = Part<velmorra::LoopAbilityEffect>(owner, "Loop");
  loop->SetEffect(inner);
  Ability* ability = AddAbility(owner, "Loop Ability", 0, {loop});
  RecordHandlers(ability);
  Ready(owner);
  ASSERT_TRUE(owner->ActivateAbility(ability));
  world.Run(5);
  EXPECT_EQ(inner->performs, 5) << "a new run with a new context on every completion";
  EXPECT_EQ(log, "");
  owner->Dismiss();
  world.Run(2);
  EXPECT_EQ(inner->performs, 5);
  EXPECT_EQ(log, "Cancel ");
}

// The second target is killed after the activation has chosen it but before the attack performs.
// The attack must still complete. Running 3 frames also shows that the foe is hit once, since it
// stays at 6.
TEST_F(EffectTest, AttackHitsEveryTargetOnceAndCompletesEvenWhenTheyAreDown) {
  auto* damage = Part<velmorra::CombatDamage>(owner, "Damage");
  damage->SetAmount(4);
  auto* attack = Part<velmorra::UnitAttackEffect>(owner, "Attack");
  attack->SetBaseDamage(damage);
  attack->SetTargeting(Foes({foe, other}));
  Ability* ability = AddAbility(owner, "Strike", 0, {attack});
  RecordHandlers(ability);
  ReadyAll();
  ASSERT_TRUE(owner->ActivateAbility(ability));
  other->Kill(other);
  world.Run(3);
  EXPECT_FLOAT_EQ(foe->CurrentToughness(), 6);
  EXPECT_FLOAT_EQ(other->CurrentToughness(), 0);
  EXPECT_EQ(log, "Complete ");
}

// The attack starts without targeting of its own and depends on the step's empty selection. Each
// of the 2 frames reports one cancelation, while the activation stays alive. Once the attack has a
// policy that selects the foe, the next frame hits it and completes, without a new activation.
TEST_F(EffectTest, AttackWithoutTargetsRunsTheCancelationHandlerEachFrameUntilOneIsFound) {
  auto* damage = Part<velmorra::CombatDamage>(owner, "Damage");
  damage->SetAmount(1);
  auto* attack = Part<velmorra::UnitAttackEffect>(owner, "Attack");
  attack->SetBaseDamage(damage);
  auto* policy = Foes({});
  auto* step = Part<velmorra::StepBasedAbilityEffect>(owner, "Step");
  step->SetTargeting(Part<velmorra::OneSetTargetTargetingPolicy>(owner, "Empty"));  // empty selection
  step->SetEffects({engine::Ref<AbilityEffect>(attack)});
  Ability* ability = AddAbility(owner, "Strike", 0, {step});
  RecordHandlers(ability);
  ReadyAll();
  ASSERT_TRUE(owner->ActivateAbility(ability));
  world.Run(2);
  EXPECT_EQ(log, "Cancel Cancel ") << "the activation stays and the effect tries again";
  attack->SetTargeting(policy);
  policy->SetTargets({engine::Ref<CombatActor>(foe)});
  // Dropping the earlier cancelations makes the final comparison prove that the successful frame
  // reports a completion only.
  log.clear();
  world.Step();
  EXPECT_FLOAT_EQ(foe->CurrentToughness(), 9);
  EXPECT_EQ(log, "Complete ");
}

// The three effects run side by side: one frame is enough for both the kill and the healing, while
// the dismissal waits for its own delay. The healed unit goes from 10 to 5 by the hit and then to
// 8.
TEST_F(EffectTest, KillHealAndDismissActOnEveryTarget) {
  auto* kill = Part<velmorra::UnitKillEffect>(owner, "Kill");
  kill->SetTargeting(Foes({foe}));
  auto* healing = Part<velmorra::CombatDamage>(owner, "Healing");
  healing->SetAmount(3);
  auto* heal = Part<velmorra::UnitHealingEffect>(owner, "Heal");
  heal->SetBaseHealing(healing);
  heal->SetTargeting(Foes({other}));
  auto* dismiss = Part<velmorra::ActorDismissEffect>(owner, "Dismiss");
  dismiss->SetTargeting(Foes({other}));
  dismiss->SetDelay(10 * Delta());
  Ability* ability = AddAbility(owner, "Mixed", 0, {kill, heal, dismiss});
  ReadyAll();
  velmorra::FloatLinearAttribute hit(5);
  other->TakeDamage(nullptr, hit, nullptr);
  int dismissals = 0;
  other->Dismissed.AddFunction(this, [&](velmorra::Actor&) { ++dismissals; });
  ASSERT_TRUE(owner->ActivateAbility(ability));
  world.Step();
  EXPECT_FALSE(foe->IsInCombat());
  EXPECT_FLOAT_EQ(other->CurrentToughness(), 8);
  // With the step above this makes 13 frames, enough to pass the delay of ten frames. The number
  // of dismissals after that is left open, so only a minimum is checked.
  world.Run(12);
  EXPECT_GE(dismissals, 1) << "the dismissal effect never completes and dismisses again";
}

// Two abilities measure the same foe, one with a stat that exists and one with a name that does
// not. The first must overwrite its stat, the second must stay active.
TEST_F(EffectTest, StatSetterReplacesTheOwnersStatAndNeverCompletesWithoutIt) {
  engine::SceneObject* stats = world.CreateObject("Stats", &owner->GetSceneObject());
  auto* distance = world.CreateObject("Distance", stats)->AddComponent<velmorra::CombatStat>();
  // This offset would show up in the result if the setter only changed the base amount: 3 + 7
  // would give 10 instead of 3.
  distance->Amount().SetOffset("Bonus", 7);
  owner->SetStatsContainer(stats);
  auto* setter = Part<velmorra::BlockDistanceSetterEffect>(owner, "Setter");
  setter->SetStatName("Distance");
  setter->SetTargeting(Foes({foe}));
  auto* missing = Part<velmorra::StatSetterEffect>(owner, "Missing");
  missing->SetStatName("Nope");
  missing->SetTargeting(Foes({foe}));
  Ability* ability = AddAbility(owner, "Measure", 0, {setter});
  Ability* never = AddAbility(owner, "Never", 0, {missing});
  TestZone* upstairs = MakeZone("Upstairs");
  // The owner's zone is on floor 0, so placing the foe on floor 3 gives a distance of 3, which
  // cannot be confused with an unset value.
  upstairs->floor = 3;
  Ready(owner);
  Ready(foe, upstairs);
  ASSERT_TRUE(owner->ActivateAbility(ability));
  ASSERT_TRUE(owner->ActivateAbility(never));
  world.Run(3);
  EXPECT_FLOAT_EQ(distance->Amount().CompositeValue(), 3) << "|0 - 3|, and the old offset is gone";
  EXPECT_NE(coordinator->GetActiveContext(owner, never), nullptr);
}

TEST_F(EffectTest, ModifierEffectAppliesToTargetsInCombatAndAcceptsAnEmptyAnswer) {
  auto* modifier = Part<velmorra::Modifier>(owner, "Blessing");
  auto* effect = Part<velmorra::ModifierEffect>(owner, "Bless");
  effect->SetModifier(modifier);
  effect->SetTargeting(Foes({foe, other}));
  Ability* ability = AddAbility(owner, "Bless Ability", 0, {effect});
  RecordHandlers(ability);
  ReadyAll();
  ASSERT_TRUE(owner->ActivateAbility(ability));
  // The target is killed between the activation and the first frame. It was selected, but being in
  // combat is checked when the effect performs, so it receives no modifier and the effect still
  // completes.
  other->Kill(other);
  world.Step();
  ASSERT_EQ(foe->ModifierContexts().size(), 1u);
  EXPECT_EQ(foe->ModifierContexts().front()->Owner(), owner);
  EXPECT_TRUE(other->ModifierContexts().empty());
  EXPECT_EQ(log, "Complete ");

  log.clear();
  auto* empty = Part<velmorra::ModifierEffect>(owner, "Bless Nobody");
  empty->SetModifier(modifier);
  // This policy answers with an empty selection, which is different from giving no answer:
  // activation succeeds, but there is nobody to perform on.
  empty->SetTargeting(Part<velmorra::OneSetTargetTargetingPolicy>(owner, "Nobody"));
  Ability* idle = AddAbility(owner, "Idle", 0, {empty});
  RecordHandlers(idle);
  ASSERT_TRUE(owner->ActivateAbility(idle)) << "an empty answer still makes a context";
  world.Run(3);
  EXPECT_EQ(log, "") << "but it never performs nor completes";
}

// The ability is activated twice, so two activations wait for the same modifier. The end of one
// modifier context may complete just one of them. The second notification for that context must
// not complete the other, hence a single "Complete " and one activation left.
TEST_F(EffectTest, WaitingForAModifierCompletesOnlyTheLatestActivation) {
  auto* modifier = Part<velmorra::Modifier>(owner, "Shield");
  auto* waitEffect = Part<velmorra::WaitingModifierFinishEffect>(owner, "Wait For Shield");
  waitEffect->SetModifierToWait(modifier);
  Ability* ability = AddAbility(owner, "Guard", 0, {waitEffect});
  RecordHandlers(ability);
  Ready(owner);
  ASSERT_TRUE(owner->ActivateAbility(ability));
  ASSERT_TRUE(owner->ActivateAbility(ability));
  world.Run(2);
  auto context = modifier->CreateContext();
  modifier->ContextCanceled(*context);  // raised twice for a cancelled context
  modifier->ContextEnded(*context);
  EXPECT_EQ(log, "Complete ");
  EXPECT_EQ(coordinator->GetAbilityActivationContexts(owner).size(), 1u);
}

// Fixture for effects that create a unit. The spawner is the acting actor and the block is the
// zone that receives its units. The members are initialised in the order they are declared, which
// matters because the effect needs the spawner and the ability needs both.
class CreationTest : public EffectTest {
 protected:
  TestZone* block = MakeZone("Block");
  TestSpawner* spawner = world.CreateObject("Spawner")->AddComponent<TestSpawner>();
  Unit* prefab = MakeUnit("Soldier", 5);
  velmorra::UnitCreationEffect* creation = Part<velmorra::UnitCreationEffect>(spawner, "Create");
  Ability* ability = AddAbility(spawner, "Spawn", 0, {creation});

  void SetUp() override {
    spawner->SetToughness(10);
    spawner->unitZone = block;
    creation->SetUnitPrefab(prefab);
    // The delay is far longer than the few frames these tests run, so a unit that appears cannot
    // be the result of the delay having passed.
    creation->SetDelay(100);
    // The handlers are set up by hand because RecordHandlers attaches its handlers to the owner,
    // whereas the actor here is the spawner.
    auto* complete = Part<LoggingHandler>(spawner, "Complete Log");
    complete->log = &log;
    complete->text = "Complete ";
    auto* cancel = Part<LoggingHandler>(spawner, "Cancel Log");
    cancel->log = &log;
    cancel->text = "Cancel ";
    ability->SetCompletionHandler(complete);
    ability->SetCancelationHandler(cancel);
    Ready(spawner);
  }
  // Returns the actor most recently listed in the block, or null if the block is empty or that
  // actor is not a unit. Tests call it right after activation and check for null before using it.
  Unit* Spawned() const { return block->actors.empty() ? nullptr : dynamic_cast<Unit*>(block->actors.back().Get()); }
};

// The completion depends on the unit and not on time: 3 frames leave the log empty. The second
// Dismiss checks that a unit that is already dismissed does not complete the ability again.
TEST_F(CreationTest, CreatesTheUnitAtOnceAndCompletesOnceWhenItIsDismissed) {
  ASSERT_TRUE(spawner->ActivateAbility(ability));
  Unit* unit = Spawned();
  ASSERT_NE(unit, nullptr) << "created when the activation starts, not after the delay";
  EXPECT_EQ(unit->Name(), "Soldier");
  EXPECT_EQ(unit->Prefab(), prefab);
  EXPECT_TRUE(unit->IsInCombat());
  world.Run(3);
  EXPECT_EQ(log, "");
  unit->Dismiss();
  unit->Dismiss();
  EXPECT_EQ(log, "Complete ");
}

// The link between a unit and its creation outlasts the activation. Disabling the trait cancels
// the activation at once and removes its context, yet dismissing the unit later still runs the
// completion handler.
TEST_F(CreationTest, ACancelledCreationStillCompletesWhenItsUnitIsDismissed) {
  ASSERT_TRUE(spawner->ActivateAbility(ability));
  Unit* unit = Spawned();
  ASSERT_NE(unit, nullptr);
  spawner->AddDisabledEffectTrait(Trait::None);  // no effect has it: nothing cancelled
  // The trait is added after the activation began, so disabling it has to look at the effect's
  // traits at that moment.
  creation->SetTraits({Trait::Creation});
  spawner->AddDisabledEffectTrait(Trait::Creation);
  EXPECT_EQ(log, "Cancel ");
  EXPECT_TRUE(coordinator->AbilityActivationContexts().empty());
  world.Run(2);
  unit->Dismiss();
  EXPECT_EQ(log, "Cancel Complete ");
}

TEST_F(CreationTest, ACreationCancelledByAStrongerActivationCompletesWhenItsUnitDies) {
  auto* guard = Part<velmorra::WaitingEffect>(spawner, "Guard Wait");
  guard->SetDelay(100);
  // The 1 ranks this ability above the creation, which was added with 0, so activating it cancels
  // the creation. Its own long wait keeps it active until the end of the test.
  Ability* stronger = AddAbility(spawner, "Guard", 1, {guard});
  ASSERT_TRUE(spawner->ActivateAbility(ability));
  Unit* unit = Spawned();
  ASSERT_NE(unit, nullptr);
  ASSERT_TRUE(spawner->ActivateAbility(stronger));
  EXPECT_EQ(log, "Cancel ");
  world.Run(2);
  // The prefab has toughness 5, so 50 damage is certain to bring the unit down in one hit.
  velmorra::FloatLinearAttribute lethal(50);
  unit->TakeDamage(nullptr, lethal, nullptr);
  EXPECT_FALSE(unit->IsInCombat());
  EXPECT_EQ(log, "Cancel Complete ") << "the death dismisses the unit, which completes the cancelled creation";
  EXPECT_NE(coordinator->GetActiveContext(spawner, stronger), nullptr) << "the stronger activation is not touched";
}

TEST_F(CreationTest, NoUnitZoneNoActivation) {
  // SetUp has already assigned the block, so it is taken away again here. Without a place for the
  // unit the activation is refused outright, not started and cancelled later.
  spawner->unitZone = nullptr;
  EXPECT_FALSE(spawner->ActivateAbility(ability));
}

// The targeting finds nothing, so the effect just waits. Unlike the base delay, reaching the time
// is enough: if a frame lasted 0.5, the waited time would be exactly 2 after frame 4 and the
// effect would complete there, not on frame 5.
TEST_F(EffectTest, GatheringWithoutCollectibleCompletesOnceItHasWaitedItsTime) {
  auto* gathering = Part<velmorra::CollectibleGatheringEffect>(owner, "Gather");
  gathering->SetWaitingTime(2);
  gathering->SetTargeting(Part<velmorra::OneSetTargetTargetingPolicy>(owner, "Nothing In Sight"));
  Ability* ability = AddAbility(owner, "Search", 0, {gathering});
  RecordHandlers(ability);
  Ready(owner);
  ASSERT_TRUE(owner->ActivateAbility(ability));
  const float d = Delta();
  int frames = StepUntil([&] { return !log.empty(); });
  float waited = 0;
  int expected = 0;
  // The expected count is found by adding up frames as floats and not by dividing 2 by the frame
  // time. Repeated addition gathers rounding errors, and a division could be off by one frame.
  while (waited < 2) {
    waited += d;
    ++expected;
  }
  EXPECT_EQ(frames, expected);
  EXPECT_EQ(log, "Complete ");
}

}  // namespace
}  // namespace velmorratest

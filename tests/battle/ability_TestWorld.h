#pragma once
// Test helpers shared by the ability, effect and targeting tests: the bare combat zone of
// tests/support/TestZone.h, a combat actor that spawns units into such a zone, and a
// fixture with a world, a coordinator and helpers to build actors and abilities in code.

#include "battle/abilities/Ability.h"
#include "battle/abilities/AbilityActivationContext.h"
#include "battle/abilities/AbilityActivationCoordinator.h"
#include "battle/abilities/AbilityEffect.h"
#include "battle/abilities/AbilityEffectContext.h"
#include "battle/model/CombatActor.h"
#include "battle/model/ICombatZone.h"
#include "battle/model/Unit.h"
#include "tests/support/TestZone.h"
#include "engine/core/World.h"
#include "foundation/EventUtilities.h"
#include "foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace velmorratest {

/// An effect that counts its perform frames and completes on the `completeOn`-th (never for 0).
class CountingEffect : public velmorra::AbilityEffect {
 public:
  int performs = 0;
  int completeOn = 1;
  void Perform(velmorra::AbilityEffectContext&, velmorra::AbilityActivationContext& activation) override {
    ++performs;
    if (completeOn > 0 && performs >= completeOn) activation.SetEffectCompleted(this);
  }
};

/// A combat actor whose abilities spawn units into a given zone (what a block does).
class TestSpawner : public velmorra::CombatActor {
 public:
  engine::Ref<TestZone> unitZone;
  velmorra::ICombatZone* UnitZone() override { return unitZone.Get(); }
};

/// World, coordinator and one zone; actors join the zone and are ready to activate after
/// one frame (their ability start is a delayed call).
class AbilityFixture : public ::testing::Test {
 protected:
  // Declared first so that it outlives the world, whose teardown may still raise events.
  std::string log;
  engine::World world{engine::World::Options{}};
  engine::WorldScope scope{world};
  velmorra::AbilityActivationCoordinator* coordinator =
      world.CreateObject("Coordinator")->AddComponent<velmorra::AbilityActivationCoordinator>();
  TestZone* zone = MakeZone("Zone");
  velmorra::NotificationCenter* center =
      world.CreateObject("Notification Center")->AddComponent<velmorra::NotificationCenter>();

  TestZone* MakeZone(const std::string& name) {
    TestZone* z = world.CreateObject(name)->AddComponent<TestZone>();
    z->coordinator = coordinator;
    return z;
  }

  /// A unit (combat actor) with the given toughness, not yet in a zone.
  velmorra::Unit* MakeUnit(const std::string& name, float toughness = 10) {
    velmorra::Unit* unit = world.CreateObject(name)->AddComponent<velmorra::Unit>();
    unit->SetToughness(toughness);
    return unit;
  }

  /// Joins the zone and lets the delayed ability start run.
  template <typename A>
  A* Ready(A* actor, TestZone* into = nullptr) {
    (into ? into : zone)->AddActor(actor);
    world.Step();
    return actor;
  }

  /// A component on a new child object of `owner` (effects, policies, handlers).
  template <typename T>
  T* Part(velmorra::Actor* owner, const std::string& name) {
    return world.CreateObject(name, &owner->GetSceneObject())->AddComponent<T>();
  }

  /// An ability on `owner` with the given priority and effects, added to its abilities.
  velmorra::Ability* AddAbility(velmorra::Actor* owner, const std::string& name, int priority,
                                std::vector<velmorra::AbilityEffect*> effects) {
    velmorra::Ability* ability = Part<velmorra::Ability>(owner, name);
    ability->SetPriority(priority);
    std::vector<engine::Ref<velmorra::AbilityEffect>> refs(effects.begin(), effects.end());
    ability->SetEffects(refs);
    std::vector<engine::Ref<velmorra::Ability>> abilities = owner->Abilities();
    abilities.emplace_back(ability);
    owner->SetAbilities(abilities);
    return ability;
  }

  /// Records the owner's activation events as "Activated(name) Finished(name) Canceled(name)".
  void RecordActivations(velmorra::Actor* actor) {
    auto name = [](velmorra::AbilityActivationContext& c) { return c.GetAbility() ? c.GetAbility()->Name() : "?"; };
    actor->AbilityActivated.AddFunction(this, [this, name](velmorra::Actor&, velmorra::AbilityActivationContext& c) {
      log += "Activated(" + name(c) + ") ";
    });
    actor->AbilityFinished.AddFunction(this, [this, name](velmorra::Actor&, velmorra::AbilityActivationContext& c) {
      log += "Finished(" + name(c) + ") ";
    });
    actor->AbilityCanceled.AddFunction(this, [this, name](velmorra::Actor&, velmorra::AbilityActivationContext& c) {
      log += "Canceled(" + name(c) + ") ";
    });
  }

  /// Steps frames until `done` holds or `limit` frames ran; the number of frames run.
  template <typename Done>
  int StepUntil(Done done, int limit = 600) {
    int frames = 0;
    while (!done() && frames < limit) {
      world.Step();
      ++frames;
    }
    return frames;
  }

  float Delta() const { return world.FixedDelta(); }
};

}  // namespace velmorratest

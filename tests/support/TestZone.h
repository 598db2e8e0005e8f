#pragma once
// A bare combat zone whose answers a test or benchmark sets directly; it begins the gameplay of
// the actors it takes in, as a block does. Shared by the ability, effect and targeting tests and
// the battle benchmark's field of soldiers.

#include "battle/abilities/AbilityActivationCoordinator.h"
#include "battle/model/CombatActor.h"
#include "battle/model/ICombatZone.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "foundation/EventUtilities.h"

#include <algorithm>
#include <vector>

namespace velmorratest {

/// A zone whose target answers are set by the test; it begins the gameplay of the actors it
/// takes in, as a block does.
class TestZone : public engine::Component, public velmorra::ICombatZone {
 public:
  engine::Ref<velmorra::AbilityActivationCoordinator> coordinator;
  std::vector<engine::Ref<velmorra::Actor>> actors;
  velmorra::OptionalCombatActorList allied, opposing, neutral;
  engine::Ref<velmorra::CombatActor> autoTarget;
  engine::Ref<velmorra::CombatActor> self;
  int floor = 0;

  engine::SceneObject* SceneObject() const override { return &GetSceneObject(); }
  engine::Transform* GraveyardContainerTransform() const override { return nullptr; }
  velmorra::Turret* ContainerTurret() const override { return nullptr; }
  velmorra::Team* Team() const override { return nullptr; }
  velmorra::GameplayControllerBase* GameplayController() const override { return nullptr; }
  void AddActor(velmorra::Actor* actor) override {
    if (actor == nullptr) return;
    actors.emplace_back(actor);
    velmorra::EventUtilities::Notify(ActorAdded, *this, *actor);
    actor->SetZone(this);
    actor->SetAbilityActivationCoordinator(coordinator.Get());
    actor->BeginGameplay();
  }
  void RemoveActor(velmorra::Actor* actor) override {
    auto it = std::ranges::find(actors, engine::Ref<velmorra::Actor>(actor));
    if (it == actors.end()) return;
    actor->EndGameplay();
    actors.erase(it);
    velmorra::EventUtilities::Notify(ActorRemoved, *this, *actor);
  }
  velmorra::CombatActor* GetAutoTarget(velmorra::CombatActor*) override { return autoTarget.Get(); }
  velmorra::OptionalCombatActorList GetAlliedTargets() override { return allied; }
  velmorra::OptionalCombatActorList GetOpposingTargets() override { return opposing; }
  velmorra::OptionalCombatActorList GetNeutralTargets() override { return neutral; }
  velmorra::CombatActorList GetCombatActors() override {
    velmorra::CombatActorList found;
    for (const auto& a : actors) {
      if (auto* c = dynamic_cast<velmorra::CombatActor*>(a.Get())) found.push_back(c);
    }
    return found;
  }
  velmorra::SharedActorList GetNeutralActors() override { return nullptr; }
  int FloorIndex() const override { return floor; }
  velmorra::CombatActor* SelfCombatActor() override { return self.Get(); }
};

}  // namespace velmorratest

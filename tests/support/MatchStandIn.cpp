/*
 * Makes a live copy of the chosen template each time a battle scene's controller announces itself,
 * and connects the two. OnCreate subscribes to the announcement, GameplayControllerDidLoad swaps
 * the old copy for a new one and tells listeners, and SetupGameplayController then binds it. The
 * template must be chosen before the scene loads, because an announcement without one is ignored.
 */
#include "tests/support/MatchStandIn.h"

#include "app/MatchConfig.h"
#include "battle/build/BuilderCoordinator.h"
#include "battle/gameplay/GameplayController.h"
#include "battle/gameplay/GameplayNotification.h"
#include "foundation/EventUtilities.h"
#include "foundation/NotificationCenter.h"

#include "engine/core/Reflection.h"
#include "engine/core/World.h"

namespace velmorratest {

static engine::Registration<MatchStandIn> registration("MatchStandIn");

namespace {
// The subscription refers to the handler by name, so Reflect, OnCreate and OnDestroy share this
// constant to stay in step.
constexpr const char* DidLoadMethodName = "GameplayControllerDidLoad";
}

void MatchStandIn::Reflect(engine::TypeBuilder<MatchStandIn>& type) {
  type.Base<engine::Component>().Method(DidLoadMethodName, &MatchStandIn::GameplayControllerDidLoad);
}

MatchStandIn* MatchStandIn::Create(engine::World& world) {
  engine::SceneObject* object = world.CreateObject("Match Controller");
  // Keeps the object, and with it the subscription and the live copy, across scene loads.
  world.KeepAlive(object);
  return object->AddComponent<MatchStandIn>();
}

void MatchStandIn::OnCreate() {
  if (velmorra::NotificationCenter* center = velmorra::NotificationCenter::DefaultCenter()) {
    center->AddSubscriber(this, velmorra::GameplayController::LoadedNotificationName, DidLoadMethodName);
  }
}

void MatchStandIn::OnDestroy() {
  // Avoids asking for the default center during teardown when none exists.
  if (!velmorra::NotificationCenter::DefaultCenterCreated()) return;
  velmorra::NotificationCenter::DefaultCenter()->RemoveSubscriber(this, velmorra::GameplayController::LoadedNotificationName,
                                                                  DidLoadMethodName);
}

void MatchStandIn::GameplayControllerDidLoad(velmorra::Notification* notification) {
  auto* loaded = dynamic_cast<velmorra::GameplayNotification*>(notification);
  if (loaded == nullptr || matchTemplate == nullptr || loaded->Controller() == nullptr) return;
  if (velmorra::MatchConfig* previous = matchInstance.Get()) {
    // Detached first, so the old copy is no longer a child of this object when the new one is
    // created under it.
    previous->GetSceneObject().SetParent(nullptr, false);
    GetWorld().Destroy(&previous->GetSceneObject());
  }
  velmorra::MatchConfig* copy = GetWorld().Instantiate(*matchTemplate, &GetSceneObject());
  if (copy == nullptr) return;
  // Stored before listeners are notified, so MatchInstance already returns the new copy inside
  // their handlers.
  matchInstance = copy;
  velmorra::EventUtilities::Notify(MatchInstanceCreated, *this, *copy, *loaded->Controller());
  // A template without a builder coordinator is copied but not bound.
  if (copy->BuilderCoordinator() != nullptr) SetupGameplayController(*copy, *loaded->Controller());
}

void MatchStandIn::SetupGameplayController(velmorra::MatchConfig& match, velmorra::GameplayController& controller) {
  // Checked here as well because the method is public and static, and can be called with a match
  // that has no coordinator.
  if (velmorra::BuilderCoordinator* coordinator = match.BuilderCoordinator()) coordinator->SetGameplayController(&controller);
  controller.SetTeams(match.Teams());
  controller.SetNeutralZones(match.NeutralZones());
  controller.SetLocalPlayerTeamIndex(match.LocalPlayerTeamIndex());
  controller.SetLocalPlayerTurretIndex(match.LocalPlayerTurretIndex());
}

}  // namespace velmorratest

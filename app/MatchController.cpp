/*
 * Registers the controller as the battle's and the story missions' source of the chosen match,
 * then waits for the gameplay controller's loaded notification. Each accepted notification
 * destroys the previous live copy and instantiates a new one from matchConfig, so the template
 * itself is never started here. The template has to be set before the notification arrives, or no
 * copy is made. When a copy ends, its event comes back through MatchInstanceIsEnded and is passed
 * on to the progression services.
 */
#include "app/MatchController.h"

#include "app/MatchConfig.h"
#include "battle/gameplay/GameplayController.h"
#include "battle/gameplay/GameplayNotification.h"
#include "foundation/EventUtilities.h"
#include "foundation/NotificationCenter.h"
#include "foundation/SingletonUtility.h"

#include "engine/core/Reflection.h"
#include "engine/core/World.h"

namespace velmorra {

static engine::Registration<MatchController> registration("MatchController");

namespace {
constexpr const char* DidLoadMethodName = "GameplayControllerDidLoad";
}

void MatchController::Reflect(engine::TypeBuilder<MatchController>& type) {
  type.Base<engine::Component>().Method(DidLoadMethodName, &MatchController::GameplayControllerDidLoad);
}

MatchController* MatchController::SharedController() { return SingletonUtility::Shared<MatchController>(PrefabName); }

bool MatchController::IsSharedControllerCreated() { return SingletonUtility::IsCreated<MatchController>(); }

velmorra::MatchConfig* MatchController::MatchInstance() const { return matchInstance.Get(); }

void MatchController::OnCreate() {
  engine::World& world = GetWorld();
  world.KeepAlive(&GetSceneObject());
  auto& state = world.State<SingletonState<MatchController>>();
  // The shared slot is taken only when it is empty and no creation is under way, so an existing
  // shared instance is not replaced.
  if (!state.instance && !state.creating) state.instance = this;
  BattleServices::Of(world).matchCategory = static_cast<IMatchCategorySource*>(this);
  ProgressionServices::Of(world).chosenMatch = static_cast<IChosenMatch*>(this);
  if (NotificationCenter* center = NotificationCenter::DefaultCenter()) {
    center->AddSubscriber(this, GameplayController::LoadedNotificationName, DidLoadMethodName);
  }
}

void MatchController::OnDestroy() {
  // Asked first so that unsubscribing during teardown does not have to bring a notification centre
  // into being.
  if (!NotificationCenter::DefaultCenterCreated()) return;
  NotificationCenter::DefaultCenter()->RemoveSubscriber(this, GameplayController::LoadedNotificationName, DidLoadMethodName);
}

std::int32_t MatchController::MatchCategory() const {
  // Reads the template, not the live copy, so the category is known before a battle has started.
  return matchConfig != nullptr ? static_cast<std::int32_t>(matchConfig->Category()) : 0;
}

const engine::Component* MatchController::ChosenMatchConfig() const { return matchConfig; }

velmorra::MatchCategory MatchController::ChosenMatchCategory() const { return static_cast<velmorra::MatchCategory>(MatchCategory()); }

void MatchController::MatchInstanceIsEnded(velmorra::MatchConfig& instance, bool playerWon) {
  // The story missions hear the end of the live copy the battle just finished.
  if (&instance != matchInstance.Get()) return;
  EventUtilities::Notify(ProgressionServices::Of(GetWorld()).MatchInstanceEnded, static_cast<const engine::Component&>(instance),
                         static_cast<velmorra::MatchCategory>(instance.Category()), playerWon);
}

void MatchController::HandleQuit() {
  if (velmorra::MatchConfig* instance = matchInstance.Get()) instance->HandleQuit();
}

void MatchController::GameplayControllerDidLoad(Notification* notification) {
  auto* loaded = dynamic_cast<GameplayNotification*>(notification);
  if (loaded == nullptr || matchConfig == nullptr || loaded->Controller() == nullptr) return;
  GameplayController* controller = loaded->Controller();
  if (velmorra::MatchConfig* previous = matchInstance.Get()) {
    // Detached first, so the old copy is no longer a child of the kept-alive object when the new
    // one is placed there, whenever its destruction completes.
    previous->GetSceneObject().SetParent(nullptr, false);
    GetWorld().Destroy(&previous->GetSceneObject());
  }
  velmorra::MatchConfig* copy = GetWorld().Instantiate(*matchConfig, &GetSceneObject());
  if (copy == nullptr) return;
  copy->GetSceneObject().SetName(matchConfig->GetSceneObject().Name());
  matchInstance = copy;
  // The listener and the template link are set before StartComponents, so components that run
  // there find both in place.
  copy->MatchIsEnded.Add(this, &MatchController::MatchInstanceIsEnded);
  copy->SetPrefab(matchConfig);
  copy->StartComponents();
  EventUtilities::Notify(MatchInstanceCreated, *this, *copy);
  copy->GameplayDidLoad(controller);
}

}  // namespace velmorra

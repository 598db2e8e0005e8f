/*
 * Drives one building phase from start to end. The controller's ready event makes it hand itself
 * to that controller, while Build links the ordered builders, subscribes to them and starts them,
 * then starts the extra ones. Builder events are passed on as the coordinator's own. Finishes are
 * gathered in a set that also serves as the started flag, and a delayed test compares that set
 * with the ordered list before the end is announced.
 */
#include "battle/build/BuilderCoordinator.h"

#include "battle/build/Builder.h"
#include "battle/model/GameplayControllerBase.h"
#include "foundation/EventUtilities.h"

#include "engine/core/FieldCodecs.h"

#include <algorithm>

namespace velmorra {

static engine::Registration<BuilderCoordinator> registration("BuilderCoordinator");

void BuilderCoordinator::Reflect(engine::TypeBuilder<BuilderCoordinator>& type) {
  type.Base<engine::Component>()
      .Field("orderedBuilders", &BuilderCoordinator::orderedBuilders)
      .Field("extraBuilders", &BuilderCoordinator::extraBuilders)
      .Method("FinishBuildingIfNeeded", &BuilderCoordinator::FinishBuildingIfNeeded);
}

// --- the controller ---------------------------------------------------------------------------

void BuilderCoordinator::SetGameplayController(GameplayControllerBase* value) {
  // Stopping works on the controller actually subscribed to, not on the stored one, and must
  // precede the new subscription, because it clears that record. Setting the same controller again
  // therefore leaves one subscription.
  EndListeningToGameplayController();
  gameplayController = value;
  BeginListeningToGameplayController();
}

void BuilderCoordinator::BeginListeningToGameplayController() {
  GameplayControllerBase* controller = GameplayController();
  // A controller set before creation is listened to on creation; never twice.
  if (controller == nullptr || listenedController == controller) return;
  controller->ReadyForBuilding.Add(this, &BuilderCoordinator::GameplayControllerReadyForBuilding);
  listenedController = controller;
}

void BuilderCoordinator::EndListeningToGameplayController() {
  if (GameplayControllerBase* listened = listenedController.Get()) {
    listened->ReadyForBuilding.Remove(this, &BuilderCoordinator::GameplayControllerReadyForBuilding);
  }
  listenedController.Reset();
}

void BuilderCoordinator::GameplayControllerReadyForBuilding(GameplayControllerBase& controller) {
  // Events from a controller other than the current one are ignored.
  if (&controller != GameplayController()) return;
  controller.BuildBattlefield(this);
}

void BuilderCoordinator::OnCreate() { BeginListeningToGameplayController(); }

void BuilderCoordinator::OnDestroy() {
  EndListeningToGameplayController();
  for (const engine::Ref<Builder>& builder : orderedBuilders) {
    if (builder) EndListeningToBuilder(*builder);
  }
}

// --- building ---------------------------------------------------------------------------------

Builder* BuilderCoordinator::GetBuilder(const ICombatZone* zone) const {
  for (const engine::Ref<Builder>& builder : orderedBuilders) {
    // Zones are compared by address, and the first match in list order wins.
    if (builder && builder->Zone() == zone) return builder.Get();
  }
  return nullptr;
}

void BuilderCoordinator::Build() {
  if (BuildingStarted()) return;
  // Created before any builder runs: builder events are ignored until this set exists, so a finish
  // raised inside Build is still recorded, and a nested call to Build returns at once.
  buildersFinished.emplace();
  // Iterates over a copy, so replacing the list while a builder runs cannot invalidate the loop.
  const std::vector<engine::Ref<Builder>> ordered = orderedBuilders;
  for (std::size_t i = 0; i < ordered.size(); ++i) {
    Builder* builder = ordered[i].Get();
    if (builder == nullptr) continue;
    BeginListeningToBuilder(*builder);
    // The ring: builder i listens to builder i − 1, the first to the last. A list of one
    // builder forms no ring.
    Builder* previous = ordered[i == 0 ? ordered.size() - 1 : i - 1].Get();
    // With A, B and C, A follows C, B follows A and C follows B. A null entry is not skipped over:
    // the builder after it gets no previous builder.
    if (previous != nullptr && previous != builder) builder->SetPreviousBuilder(previous);
    // Started before the next builder is linked to it, so its first blocks reach nobody.
    builder->Build();
  }
  const std::vector<engine::Ref<Builder>> extra = extraBuilders;
  for (const engine::Ref<Builder>& builder : extra) {
    if (builder) builder->Build();
  }
}

void BuilderCoordinator::FinishBuildingIfNeeded() {
  if (!buildersFinished) return;
  for (const engine::Ref<Builder>& builder : orderedBuilders) {
    // Null entries do not hold up the end. One missing id stops the test quietly, and that
    // builder's own finish arms the next one.
    if (builder && !buildersFinished->contains(builder->InstanceId())) return;
  }
  EventUtilities::Notify(BuildingFinished, *this);
}

// --- builder events ---------------------------------------------------------------------------

bool BuilderCoordinator::IsOrderedBuilder(const Builder& builder) const {
  return std::ranges::any_of(orderedBuilders, [&builder](const engine::Ref<Builder>& b) { return b.Get() == &builder; });
}

void BuilderCoordinator::BeginListeningToBuilder(Builder& builder) {
  builder.BuildingProgressed.Add(this, &BuilderCoordinator::BuilderBuildingProgressed);
  builder.BuildingFinished.Add(this, &BuilderCoordinator::BuilderBuildingFinished);
  builder.ZoneChanged.Add(this, &BuilderCoordinator::BuilderZoneChanged);
}

void BuilderCoordinator::EndListeningToBuilder(Builder& builder) {
  builder.BuildingProgressed.Remove(this, &BuilderCoordinator::BuilderBuildingProgressed);
  builder.BuildingFinished.Remove(this, &BuilderCoordinator::BuilderBuildingFinished);
  builder.ZoneChanged.Remove(this, &BuilderCoordinator::BuilderZoneChanged);
}

void BuilderCoordinator::BuilderBuildingProgressed(Builder& builder) {
  if (!BuildingStarted() || !IsOrderedBuilder(builder)) return;
  EventUtilities::Notify(BuildingProgressed, *this);
}

void BuilderCoordinator::BuilderZoneChanged(Builder& builder) {
  if (!BuildingStarted() || !IsOrderedBuilder(builder)) return;
  EventUtilities::Notify(BuildingZoneChanged, *this);
}

void BuilderCoordinator::BuilderBuildingFinished(Builder& builder) {
  if (!BuildingStarted() || !IsOrderedBuilder(builder)) return;
  // From here on this builder's progress and zone changes are no longer passed on; the links
  // between the builders of the ring stay.
  EndListeningToBuilder(builder);
  buildersFinished->insert(builder.InstanceId());
  // Finishes close together lead to one test, 0.1 s after the last of them.
  CancelInvoke("FinishBuildingIfNeeded");
  // Finishes at 0 s and 0.05 s give a single test at 0.15 s. If the second comes only at 3 s, the
  // test at 0.1 s finds it missing and the one at 3.1 s succeeds.
  Invoke("FinishBuildingIfNeeded", FinishTestDelay);
}

}  // namespace velmorra

/*
 * Accepts picks without waiting for other builders, signalling readiness straight after a
 * placement and again, after a delay, once progress is reported.
 */
#include "battle/build/InteractiveTurretBuilder.h"

#include "battle/model/Actor.h"

#include "engine/core/FieldCodecs.h"

namespace velmorra {

static engine::Registration<InteractiveTurretBuilder> registration("InteractiveTurretBuilder");

void InteractiveTurretBuilder::Reflect(engine::TypeBuilder<InteractiveTurretBuilder>& type) {
  type.Base<TurretBuilder>().Field("maxNumberOfBlocks", &InteractiveTurretBuilder::maxNumberOfBlocks);
}

void InteractiveTurretBuilder::AddActor(Actor* actorPrefab) {
  if (Turret() == nullptr || actorPrefab == nullptr || BlockCount() >= maxNumberOfBlocks) return;
  if (!PlaceBlock(actorPrefab)) return;
  NotifyZoneChanged();
  NotifyBuilderIsReady();
  // The flag is set after both events: with a maximum of 5, the fifth block still raises
  // BuilderReady, and only then is the builder completed.
  if (BlockCount() >= maxNumberOfBlocks) SetBuilderCompleted(true);
}

void InteractiveTurretBuilder::RemoveActor(Actor* actor) {
  if (actor == nullptr || IsAutoBlock(*actor)) return;
  RemoveBlock(actor);
}

void InteractiveTurretBuilder::TurretBlocksBuildingDidFinish() {}

void InteractiveTurretBuilder::NotifyBuildingProgressed() {
  TurretBuilder::NotifyBuildingProgressed();
  // A completed builder expects no further pick, so its last confirmation raises the progress
  // event but arms no new notice.
  if (BuilderCompleted()) return;
  // One notice per quiet half second: a second confirmation moves the pending one on.
  CancelInvoke("NotifyBuilderIsReady");
  Invoke("NotifyBuilderIsReady", ReadyDelay);
}

}  // namespace velmorra

/*
 * Places picked blocks up to a maximum and turns each progress of the previous builder into a
 * ready signal once the automatic blocks stand.
 */
#include "battle/build/AlternateTurretBuilder.h"

#include "battle/model/Actor.h"

#include "engine/core/FieldCodecs.h"

namespace velmorra {

static engine::Registration<AlternateTurretBuilder> registration("AlternateTurretBuilder");

void AlternateTurretBuilder::Reflect(engine::TypeBuilder<AlternateTurretBuilder>& type) {
  type.Base<TurretBuilder>().Field("maxNumberOfBlocks", &AlternateTurretBuilder::maxNumberOfBlocks);
}

void AlternateTurretBuilder::AddActor(Actor* actorPrefab) {
  if (Turret() == nullptr || actorPrefab == nullptr || BlockCount() >= maxNumberOfBlocks) return;
  if (!PlaceBlock(actorPrefab)) return;
  NotifyZoneChanged();
  // Counted again after placing: with a maximum of 5, the block placed on top of 4 completes the
  // builder.
  if (BlockCount() >= maxNumberOfBlocks) SetBuilderCompleted(true);
}

void AlternateTurretBuilder::RemoveActor(Actor* actor) {
  if (actor == nullptr || IsAutoBlock(*actor)) return;
  RemoveBlock(actor);
}

void AlternateTurretBuilder::TurretBlocksBuildingDidFinish() { autoBuildingFinished = true; }

void AlternateTurretBuilder::ListenedBuilderBuildingProgressed(Builder& builder) {
  // Progress heard before the automatic blocks are done is dropped, not remembered for later.
  if (&builder == PreviousBuilder() && autoBuildingFinished) NotifyBuilderIsReady();
}

}  // namespace velmorra

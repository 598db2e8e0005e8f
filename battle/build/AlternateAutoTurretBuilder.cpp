#include "battle/build/AlternateAutoTurretBuilder.h"

#include "battle/model/Block.h"

#include "engine/core/FieldCodecs.h"

namespace velmorra {

static engine::Registration<AlternateAutoTurretBuilder> registration("AlternateAutoTurretBuilder");

void AlternateAutoTurretBuilder::Reflect(engine::TypeBuilder<AlternateAutoTurretBuilder>& type) {
  type.Base<TurretBuilder>()
      .Field("maxNumberOfBlocks", &AlternateAutoTurretBuilder::maxNumberOfBlocks)
      .Field("delay", &AlternateAutoTurretBuilder::delay)
      .Method("AddNextBlock", &AlternateAutoTurretBuilder::AddNextBlock);
}

void AlternateAutoTurretBuilder::AddActor(Actor* actorPrefab) {
  if (Turret() == nullptr || actorPrefab == nullptr || BlockCount() >= maxNumberOfBlocks) return;
  TurretBuilder::AddActor(actorPrefab);
  if (BlockCount() >= maxNumberOfBlocks) {
    SetBuilderCompleted(true);
    NotifyBuildingFinished();
  }
}

void AlternateAutoTurretBuilder::RemoveActor(Actor* actor) {
  if (actor == nullptr || IsAutoBlock(*actor)) return;
  TurretBuilder::RemoveActor(actor);
}

void AlternateAutoTurretBuilder::TurretBlocksBuildingDidFinish() {}

void AlternateAutoTurretBuilder::ListenedBuilderBuildingProgressed(Builder& builder) {
  if (&builder != PreviousBuilder()) return;
  if (actualInteractiveIndex >= static_cast<int>(InteractiveBlockPrefabs().size())) return;
  // Armed without cancelling a pending one: every progress of the previous builder is one
  // turn of this builder, and two quick turns must place two blocks.
  Invoke("AddNextBlock", delay);
}

void AlternateAutoTurretBuilder::AddNextBlock() {
  const std::vector<engine::Ref<Block>>& picks = InteractiveBlockPrefabs();
  if (actualInteractiveIndex < 0 || actualInteractiveIndex >= static_cast<int>(picks.size())) return;
  Block* next = picks[static_cast<std::size_t>(actualInteractiveIndex)].Get();
  // Moved on before placing, also when nothing is placed: the placement's progress may reach
  // the ring at once, and a turn heard then must already see this pick as used.
  ++actualInteractiveIndex;
  AddActor(next);
}

}  // namespace velmorra

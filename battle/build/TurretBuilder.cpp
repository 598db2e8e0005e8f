/*
 * Stacks block templates on a turret through a timed routine. Build starts the routine, which
 * sends each automatic template through the virtual AddActor, then reports the end of automatic
 * building and lets the virtual TurretBlocksBuildingDidFinish complete the builder. Placing and
 * removing each have a shared step that returns whether the turret changed, so progress is raised
 * only for a real change.
 */
#include "battle/build/TurretBuilder.h"

#include "battle/model/Block.h"
#include "battle/model/Turret.h"
#include "foundation/EventUtilities.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

#include <algorithm>

namespace velmorra {

static engine::Registration<TurretBuilder> registration("TurretBuilder");

void TurretBuilder::Reflect(engine::TypeBuilder<TurretBuilder>& type) {
  type.Base<Builder>()
      .Field("turret", &TurretBuilder::turret)
      .Field("autoBlockPrefabs", &TurretBuilder::autoBlockPrefabs)
      .Field("interactiveBlockPrefabs", &TurretBuilder::interactiveBlockPrefabs);
}

ICombatZone* TurretBuilder::Zone() const { return Turret(); }

void TurretBuilder::SetTurret(velmorra::Turret* value) { turret = value; }

void TurretBuilder::Build() {
  if (Turret() == nullptr) return;
  StartRoutine("BuildTurretBlocks", BuildTurretBlocks());
}

engine::Routine TurretBuilder::BuildTurretBlocks() {
  // The list as it stood when building began: the match set-up fills it before Build.
  const std::vector<engine::Ref<Block>> templates = autoBlockPrefabs;
  for (const engine::Ref<Block>& blockPrefab : templates) {
    AddActor(blockPrefab.Get());
    // A template that places nothing still takes its half second, and the wait also follows the
    // last block: three templates finish after 1.5 scaled seconds.
    co_await engine::WaitSeconds(AutoBlockInterval);
  }
  NotifyAutoBuildingFinished();
  TurretBlocksBuildingDidFinish();
}

void TurretBuilder::AddActor(Actor* actorPrefab) {
  if (PlaceBlock(actorPrefab)) EventUtilities::Notify(BuildingProgressed, *this);
}

void TurretBuilder::RemoveActor(Actor* actor) {
  if (RemoveBlock(actor)) EventUtilities::Notify(BuildingProgressed, *this);
}

void TurretBuilder::TurretBlocksBuildingDidFinish() {
  SetBuilderCompleted(true);
  NotifyBuildingFinished();
}

// --- the shared steps ---------------------------------------------------------------------------

int TurretBuilder::BlockCount() const {
  velmorra::Turret* target = Turret();
  return target != nullptr ? static_cast<int>(target->SortedBlocks().size()) : 0;
}

bool TurretBuilder::IsAutoBlock(const Actor& actor) const {
  // Compares names because the turret holds copies, not the templates themselves; PlaceBlock gives
  // each copy its template's name.
  return std::ranges::any_of(autoBlockPrefabs, [&actor](const engine::Ref<Block>& prefab) { return prefab && prefab->Name() == actor.Name(); });
}

bool TurretBuilder::PlaceBlock(Actor* actorPrefab) {
  velmorra::Turret* target = Turret();
  // The cast yields null for a null actor as well as for one that is not a block, so the next test
  // covers both.
  auto* blockPrefab = dynamic_cast<Block*>(actorPrefab);
  if (target == nullptr || blockPrefab == nullptr) return false;
  Block* block = GetWorld().Instantiate(*blockPrefab, &target->GetSceneObject());
  if (block == nullptr) return false;
  // Block kinds are found by object name, so the copy keeps the template's.
  block->GetSceneObject().SetName(blockPrefab->Name());
  block->SetPrefab(blockPrefab);
  // Closing the gaps first makes the block count equal the next free floor: blocks on floors 0 and
  // 2 become 0 and 1, and the new one goes on floor 2.
  target->TrimBlocks();
  target->SetBlock(static_cast<int>(target->SortedBlocks().size()), block);
  return true;
}

bool TurretBuilder::RemoveBlock(Actor* actor) {
  velmorra::Turret* target = Turret();
  auto* block = dynamic_cast<Block*>(actor);
  if (target == nullptr || block == nullptr) return false;
  // Trimming can move blocks to other floors, so it must come before the index is looked up.
  target->TrimBlocks();
  // A block of another turret (or none at all) is no removal: clearing "its floor" would
  // take away whatever block of this turret stands there.
  const int floor = target->GetBlockIndex(block);
  if (floor < 0) return false;
  target->SetBlock(floor, nullptr);
  target->TrimBlocks();
  return true;
}

}  // namespace velmorra

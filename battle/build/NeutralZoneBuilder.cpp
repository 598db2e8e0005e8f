/*
 * Fills a neutral zone in one pass: each set template is instantiated in the world, renamed after
 * the template and handed to the zone, and completion is reported before Build returns.
 */
#include "battle/build/NeutralZoneBuilder.h"

#include "battle/model/Actor.h"
#include "battle/model/NeutralZone.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace velmorra {

static engine::Registration<NeutralZoneBuilder> registration("NeutralZoneBuilder");

void NeutralZoneBuilder::Reflect(engine::TypeBuilder<NeutralZoneBuilder>& type) {
  type.Base<Builder>().Field("zone", &NeutralZoneBuilder::zone).Field("actorPrefabs", &NeutralZoneBuilder::actorPrefabs);
}

ICombatZone* NeutralZoneBuilder::Zone() const { return zone.Get(); }

void NeutralZoneBuilder::SetZone(NeutralZone* value) { zone = value; }

void NeutralZoneBuilder::Build() {
  NeutralZone* target = zone.Get();
  if (target == nullptr) return;
  // A copy, so that changes to actorPrefabs during instantiation cannot invalidate the loop.
  const std::vector<engine::Ref<Actor>> templates = actorPrefabs;
  for (const engine::Ref<Actor>& actorPrefab : templates) {
    if (!actorPrefab) continue;
    Actor* actor = GetWorld().Instantiate(*actorPrefab);
    if (actor == nullptr) continue;
    actor->GetSceneObject().SetName(actorPrefab->Name());
    target->AddActor(actor);
  }
  // Reached even when the list is empty or no copy could be made.
  SetBuilderCompleted(true);
  NotifyBuildingFinished();
}

}  // namespace velmorra

/*
 * Builds one progression collection per listed actor on first request and hands out references
 * into that cache. The setters leave the cache alone, so new actors or stat names have no effect
 * on it until Clear, which also invalidates pointers handed out earlier.
 */
#include "battle/model/ActorDataCollection.h"

#include "battle/model/Actor.h"

#include "engine/core/FieldCodecs.h"

#include <algorithm>

namespace velmorra {

static engine::Registration<ActorDataCollection> registration("ActorDataCollection");

void ActorDataCollection::Reflect(engine::TypeBuilder<ActorDataCollection>& type) {
  type.Base<engine::Component>().Field("actors", &ActorDataCollection::actors).Field("statNames", &ActorDataCollection::statNames);
}

auto ActorDataCollection::ActorStatsProgessions() -> ProgressionsByActor& {
  if (!actorStatsProgessions) {
    ProgressionsByActor built;
    for (const engine::Ref<Actor>& actor : actors) {
      ActorStatProgressionCollection collection;
      collection.SetActor(actor.Get());
      collection.SetStatNames(statNames);
      auto existing = std::ranges::find_if(built, [&](const auto& entry) { return entry.first.Get() == actor.Get(); });
      // A repeat replaces the value in the first entry's place, so the actors A, B, A give the
      // entries A, B.
      if (existing != built.end()) {
        existing->second = std::move(collection);
      } else {
        built.emplace_back(actor, std::move(collection));
      }
    }
    actorStatsProgessions = std::move(built);
  }
  return *actorStatsProgessions;
}

ActorStatProgressionCollection* ActorDataCollection::GetActorStatsProgessions(const Actor* actor) {
  // An unset reference in the list also yields null, so without this check a null argument could
  // match its entry.
  if (actor == nullptr) return nullptr;
  ProgressionsByActor& all = ActorStatsProgessions();
  auto it = std::ranges::find_if(all, [actor](const auto& entry) { return entry.first.Get() == actor; });
  return it == all.end() ? nullptr : &it->second;
}

}  // namespace velmorra

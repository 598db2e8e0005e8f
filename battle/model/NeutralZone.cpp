/*
 * Keeps actors in one shared, live list and drives their gameplay. The coordinator acts as the
 * switch: until one is set, actors are only stored and parented, and BeginGameplay later starts
 * those waiting; once it is set, AddActor starts a newcomer itself. RemoveActor ends the actor
 * before dropping it from the list. Both changes are announced last, when the list already shows
 * them.
 */
#include "battle/model/NeutralZone.h"

#include "battle/abilities/AbilityActivationCoordinator.h"
#include "battle/model/CombatActor.h"
#include "foundation/EventUtilities.h"

#include "engine/core/FieldCodecs.h"

#include <algorithm>

namespace velmorra {

static engine::Registration<NeutralZone> registration("NeutralZone");

void NeutralZone::Reflect(engine::TypeBuilder<NeutralZone>& type) {
  type.Base<engine::Component>().Field("graveyardContainerTransform", &NeutralZone::graveyardContainer);
}

NeutralZone::NeutralZone() : actors(std::make_shared<ActorList>()) {}

velmorra::AbilityActivationCoordinator* NeutralZone::AbilityActivationCoordinator() const {
  return abilityActivationCoordinator.Get();
}

void NeutralZone::SetAbilityActivationCoordinator(velmorra::AbilityActivationCoordinator* coordinator) {
  abilityActivationCoordinator = coordinator;
}

void NeutralZone::BeginActorGameplay(Actor& actor) {
  // Zone and coordinator go in before BeginGameplay, so the actor can already reach both while it
  // starts.
  actor.SetZone(this);
  actor.SetAbilityActivationCoordinator(AbilityActivationCoordinator());
  actor.BeginGameplay();
}

void NeutralZone::BeginGameplay() {
  if (AbilityActivationCoordinator() == nullptr) return;
  // Loops over a copy: starting an actor may run code that adds to or removes from the live list,
  // which would invalidate the iterators.
  const ActorList held = *actors;
  for (const auto& actor : held) {
    if (actor) BeginActorGameplay(*actor);
  }
}

void NeutralZone::EndGameplay() {
  const ActorList held = *actors;
  for (const auto& actor : held) {
    if (actor) actor->EndGameplay();
  }
}

engine::SceneObject* NeutralZone::SceneObject() const { return &GetSceneObject(); }

engine::Transform* NeutralZone::GraveyardContainerTransform() const {
  engine::SceneObject* graveyard = graveyardContainer.Get();
  return graveyard != nullptr ? &graveyard->GetTransform() : nullptr;
}

void NeutralZone::AddActor(Actor* actor) {
  if (actor == nullptr) return;
  actors->emplace_back(actor);
  actor->GetSceneObject().SetParent(&GetSceneObject(), true);
  if (AbilityActivationCoordinator() != nullptr) BeginActorGameplay(*actor);
  EventUtilities::Notify(ActorAdded, *this, *actor);
}

void NeutralZone::RemoveActor(Actor* actor) {
  if (actor == nullptr) return;
  auto holds = [actor](const engine::Ref<Actor>& a) { return a.Get() == actor; };
  if (std::ranges::none_of(*actors, holds)) return;
  actor->EndGameplay();
  if (engine::Transform* graveyard = GraveyardContainerTransform()) {
    actor->GetSceneObject().SetParent(&graveyard->GetSceneObject(), true);
  }
  // Searched again by pointer, since EndGameplay may have changed the list in the meantime.
  // AddActor does not reject duplicates, so this drops every entry of the actor.
  std::erase_if(*actors, holds);
  EventUtilities::Notify(ActorRemoved, *this, *actor);
}

OptionalCombatActorList NeutralZone::GetNeutralTargets() { return GetCombatActors(); }

CombatActorList NeutralZone::GetCombatActors() {
  CombatActorList list;
  for (const auto& actor : *actors) {
    Actor* held = actor.Get();
    if (CombatActor* combatActor = held != nullptr ? held->AsCombatActor() : nullptr) list.push_back(combatActor);
  }
  return list;
}

SharedActorList NeutralZone::GetNeutralActors() { return actors; }

}  // namespace velmorra

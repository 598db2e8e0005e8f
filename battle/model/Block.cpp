/*
 * A block is both a fighter and a zone that holds units: it passes its level, modifiers and end of
 * gameplay down to them and hands target questions up to its own zone. AddActor attaches
 * modifiers, lists the unit and then starts it through BeginActorGameplay; RemoveActor ends it and
 * takes it off the list. The list `actors` is the state these methods share, and loops that change
 * units run over a copy of it. HeldActorDefeatedTarget is subscribed when a unit starts and must
 * be removed again when the unit leaves or the block ends.
 */
#include "battle/model/Block.h"

#include "battle/model/IFoundationVisitor.h"
#include "battle/model/Turret.h"
#include "battle/modifiers/Modifier.h"
#include "battle/modifiers/ModifierContext.h"
#include "foundation/EventUtilities.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/SceneObject.h"

#include <algorithm>

namespace velmorra {

static engine::Registration<Block> registration("Block");

void Block::Reflect(engine::TypeBuilder<Block>& type) {
  type.Base<CombatActor>().Field("isBaseBlock", &Block::isBaseBlock).Field("localModifiers", &Block::localModifiers);
}

void Block::SetIsLevelable(bool value) {
  // Only the change from false to true is announced, and the handlers run before the field is
  // written, so `isLevelable` is still false while they run.
  if (value && !isLevelable) EventUtilities::Notify(BlockIsLevelable, *this);
  isLevelable = value;
}

bool Block::Holds(const Actor* actor) const {
  return actor != nullptr && std::ranges::any_of(actors, [actor](const engine::Ref<Actor>& a) { return a.Get() == actor; });
}

// --- actor overrides ----------------------------------------------------------------------------

int Block::FloorIndex() const {
  Turret* turret = ContainerTurret();
  // -1 stands for a block without a turret.
  return turret != nullptr ? turret->GetBlockIndex(this) : -1;
}

ICombatZone* Block::UnitZone() { return this; }

// Answers from the actor side of the block; ContainerTurret and Team below do the same.
GameplayControllerBase* Block::GameplayController() const { return CombatActor::GameplayController(); }

Turret* Block::ContainerTurret() const { return CombatActor::ContainerTurret(); }

velmorra::Team* Block::Team() const { return CombatActor::Team(); }

void Block::EndGameplay() {
  CombatActor::EndGameplay();
  // Over a copy: ending a unit runs handlers that might change the list.
  const ActorList units = actors;
  for (const engine::Ref<Actor>& held : units) {
    Actor* actor = held.Get();
    if (actor == nullptr) continue;
    if (auto* combatActor = dynamic_cast<CombatActor*>(actor)) {
      // Unsubscribed before the unit ends, so a defeat reported during its ending isn't forwarded;
      // RemoveActor uses the opposite order.
      combatActor->DidDefeatTarget.Remove(this, &Block::HeldActorDefeatedTarget);
    }
    actor->EndGameplay();
  }
}

void Block::LevelWasUpdated() {
  // Handlers run before the units below receive the new level.
  EventUtilities::Notify(BlockLevelWasUpdated, *this);
  const ActorList units = actors;
  for (const engine::Ref<Actor>& held : units) {
    if (Actor* actor = held.Get()) actor->SetLevel(level);
  }
}

void Block::Accept(IFoundationVisitor* visitor) {
  if (visitor != nullptr) visitor->Visit(*this);
}

// --- zone ---------------------------------------------------------------------------------------

engine::SceneObject* Block::SceneObject() const { return &GetSceneObject(); }

void Block::ApplyModifier(velmorra::Modifier* modifier, Actor* actor) {
  if (modifier == nullptr || actor == nullptr) return;
  std::shared_ptr<ModifierContext> context = modifier->CreateContext();
  if (!context) return;
  context->SetOwner(actor);
  // A unit that isn't a combat actor still gets its context, with a null target.
  context->SetTarget(dynamic_cast<CombatActor*>(actor));
  actor->AddModifierContext(std::move(context));
}

void Block::AddActor(Actor* actor) {
  if (actor == nullptr) return;
  if (Turret* turret = ContainerTurret()) {
    // The turret's modifiers are attached first, then the block's own, and both before the unit's
    // gameplay starts.
    const std::vector<engine::Ref<velmorra::Modifier>> turretModifiers = turret->LocalModifiers();
    for (const auto& modifier : turretModifiers) ApplyModifier(modifier.Get(), actor);
  }
  const std::vector<engine::Ref<velmorra::Modifier>> ownModifiers = localModifiers;
  for (const auto& modifier : ownModifiers) ApplyModifier(modifier.Get(), actor);
  // Listed before the event and the start of gameplay, because HeldActorDefeatedTarget drops
  // reports from units that Holds doesn't find.
  actors.emplace_back(actor);
  actor->GetSceneObject().SetParent(&GetSceneObject(), true);
  EventUtilities::Notify(ActorAdded, *this, *actor);
  BeginActorGameplay(actor);
}

void Block::BeginActorGameplay(Actor* actor) {
  if (actor == nullptr) return;
  if (auto* combatActor = dynamic_cast<CombatActor*>(actor)) {
    combatActor->DidDefeatTarget.Add(this, &Block::HeldActorDefeatedTarget);
  }
  // The zone and coordinator are set before BeginGameplay, so they are in place while the unit
  // starts.
  actor->SetZone(this);
  actor->SetAbilityActivationCoordinator(AbilityActivationCoordinator());
  // Gameplay first, level second: the joining unit gets the configurations of levels 0 up to
  // the block's level once each, exactly like a unit that was in the block all along.
  actor->BeginGameplay();
  actor->SetLevel(level);
}

void Block::RemoveActor(Actor* actor) {
  if (!Holds(actor)) return;
  // The unit ends while still listed and subscribed, so a defeat it reports during its ending is
  // still forwarded.
  actor->EndGameplay();
  if (auto* combatActor = dynamic_cast<CombatActor*>(actor)) {
    combatActor->DidDefeatTarget.Remove(this, &Block::HeldActorDefeatedTarget);
  }
  if (engine::Transform* graveyard = GraveyardContainerTransform()) {
    actor->GetSceneObject().SetParent(&graveyard->GetSceneObject(), true);
  }
  // Erased before the event, so handlers of ActorRemoved no longer find the unit through Holds.
  std::erase_if(actors, [actor](const engine::Ref<Actor>& a) { return a.Get() == actor; });
  EventUtilities::Notify(ActorRemoved, *this, *actor);
}

CombatActor* Block::GetAutoTarget(CombatActor* /*source*/) {
  ICombatZone* current = Zone();
  // The block passes itself in place of the asking unit, so its units get the target the outer
  // zone picks for the block.
  return current != nullptr ? current->GetAutoTarget(this) : nullptr;
}

OptionalCombatActorList Block::GetAlliedTargets() {
  ICombatZone* current = Zone();
  return current != nullptr ? current->GetAlliedTargets() : std::nullopt;
}

CombatActorList Block::GetCombatActors() {
  CombatActorList list;
  for (const engine::Ref<Actor>& held : actors) {
    Actor* actor = held.Get();
    if (CombatActor* combatActor = actor != nullptr ? actor->AsCombatActor() : nullptr) list.push_back(combatActor);
  }
  return list;
}

// The block itself, which GetCombatActors leaves out because it lists held units only.
CombatActor* Block::SelfCombatActor() { return this; }

// --- block operations ---------------------------------------------------------------------------

void Block::HeldActorDefeatedTarget(CombatActor& actor, CombatActor& target) {
  if (!Holds(&actor)) return;
  EventUtilities::Notify(ActorDefeatedTarget, *this, actor, target);
}

CombatActor* Block::GetFrontLineActor() {
  if (actors.empty()) return this;
  // The unit added last stands in front; the result is null when that entry isn't a combat actor.
  return dynamic_cast<CombatActor*>(actors.back().Get());
}

void Block::AddLocalModifier(velmorra::Modifier* modifier) {
  if (modifier == nullptr) return;
  // Stored so that AddActor can give it to units that join later; the block itself doesn't receive
  // it.
  localModifiers.emplace_back(modifier);
  const ActorList held = actors;
  for (const auto& actor : held) ApplyModifier(modifier, actor.Get());
}

void Block::AddZoneModifier(velmorra::Modifier* localModifier) {
  if (localModifier == nullptr) return;
  // Reaches the block and the units held now, but isn't stored, so AddActor won't give it to later
  // units.
  ApplyModifier(localModifier, this);
  const ActorList held = actors;
  for (const auto& actor : held) ApplyModifier(localModifier, actor.Get());
}

void Block::SendAddedEvent() { EventUtilities::Notify(BlockAddedToTurret, *this); }

}  // namespace velmorra

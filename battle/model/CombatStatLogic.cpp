/*
 * Connects a stat to an actor's events through double dispatch. BeginGameplay has the actor accept
 * the logic as visitor, the matching Visit starts the listening step for that kind, and each step
 * calls the more general one: block, then combat actor, then actor. DefensiveStatLogic hooks in at
 * the combat actor step, so one override covers blocks, units and collectibles, and its handler
 * then runs the stat over the damage it is given.
 */
#include "battle/model/CombatStatLogic.h"

#include "battle/model/Block.h"
#include "battle/model/Collectible.h"
#include "battle/model/CombatStat.h"
#include "battle/model/Unit.h"
#include "foundation/LinearAttribute.h"

#include "engine/core/FieldCodecs.h"

namespace velmorra {

static engine::Registration<CombatStatLogic> registration("CombatStatLogic");
static engine::Registration<DefensiveStatLogic> defensiveRegistration("DefensiveStatLogic");

void CombatStatLogic::Reflect(engine::TypeBuilder<CombatStatLogic>& type) {
  type.Base<engine::Component>().Field("stat", &CombatStatLogic::stat);
}

CombatStat* CombatStatLogic::Stat() {
  // The flag is set before the search, so an object without a stat component is searched only
  // once; later calls return null until SetStat supplies one.
  if (!stat && !statLookedUp) {
    statLookedUp = true;
    stat = GetSceneObject().GetComponent<CombatStat>();
  }
  return stat.Get();
}

void CombatStatLogic::SetStat(CombatStat* value) { stat = value; }

void CombatStatLogic::Visit(Block& block) { BeginListeningToBlockEvents(block); }
void CombatStatLogic::Visit(Unit& unit) { BeginListeningToUnitEvents(unit); }
void CombatStatLogic::Visit(Collectible& collectible) { BeginListeningToCollectibleEvents(collectible); }

void CombatStatLogic::ApplyStat(Actor* /*actor*/, FloatLinearAttribute* /*attribute*/) {}

void CombatStatLogic::BeginGameplay(Actor* actor) {
  if (actor != nullptr) actor->Accept(this);
}

void CombatStatLogic::EndGameplay(Actor* /*actor*/) {}

void CombatStatLogic::BeginListeningToActorEvents(Actor& /*actor*/) {}

void CombatStatLogic::BeginListeningToCombatActorEvents(CombatActor& actor) { BeginListeningToActorEvents(actor); }

void CombatStatLogic::BeginListeningToBlockEvents(Block& block) { BeginListeningToCombatActorEvents(block); }

void CombatStatLogic::BeginListeningToUnitEvents(Unit& unit) { BeginListeningToCombatActorEvents(unit); }

void CombatStatLogic::BeginListeningToCollectibleEvents(Collectible& collectible) {
  BeginListeningToCombatActorEvents(collectible);
}

void DefensiveStatLogic::Reflect(engine::TypeBuilder<DefensiveStatLogic>& type) { type.Base<CombatStatLogic>(); }

void DefensiveStatLogic::ApplyStat(Actor* actor, FloatLinearAttribute* attribute) {
  CombatStat* applied = Stat();
  // With no stat found, the damage passes through unchanged.
  if (actor == nullptr || attribute == nullptr || applied == nullptr) return;
  applied->Apply(actor, attribute);
}

void DefensiveStatLogic::BeginListeningToCombatActorEvents(CombatActor& actor) {
  CombatStatLogic::BeginListeningToCombatActorEvents(actor);
  actor.WillTakeDamage.Add(this, &DefensiveStatLogic::ActorWillTakeDamage);
}

// The damage comes by reference, so the stat changes the very attribute the event was raised with.
void DefensiveStatLogic::ActorWillTakeDamage(CombatActor& actor, FloatLinearAttribute& damage) { ApplyStat(&actor, &damage); }

}  // namespace velmorra

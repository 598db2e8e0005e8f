/*
 * The two working kinds of level bonus differ on repeat: the stat bonus writes an offset under a
 * name, while the toughness bonus adds its amount again at each call. ActorLevelConfig::Apply
 * drives Apply on a live actor; the progression code calls only Simulate, which works on a plain
 * number and changes nothing.
 */
#include "battle/model/ActorLevelBonus.h"

#include "battle/model/ActorLevelConfig.h"
#include "battle/model/CombatActor.h"
#include "battle/model/CombatStat.h"

#include "engine/core/FieldCodecs.h"

namespace velmorra {

static engine::Registration<ActorLevelBonus> registration("ActorLevelBonus");
static engine::Registration<ActorLevelStatBonus> statRegistration("ActorLevelStatBonus");
static engine::Registration<ActorLevelToughnessBonus> toughnessRegistration("ActorLevelToughnessBonus");

void ActorLevelBonus::Reflect(engine::TypeBuilder<ActorLevelBonus>& type) { type.Base<engine::Component>(); }

void ActorLevelBonus::Apply(Actor* /*actor*/, ActorLevelConfig* /*levelConfig*/) {}

// The result replaces the running value in ActorStatProgression::LoadStatValues, so a plain base
// bonus named like the stat makes that entry 0 and later ones build on 0.
float ActorLevelBonus::Simulate(float /*value*/) const { return 0; }

void ActorLevelStatBonus::Reflect(engine::TypeBuilder<ActorLevelStatBonus>& type) {
  type.Base<ActorLevelBonus>().Field("bonus", &ActorLevelStatBonus::bonus);
}

void ActorLevelStatBonus::Apply(Actor* actor, ActorLevelConfig* levelConfig) {
  if (actor == nullptr || levelConfig == nullptr) return;
  CombatStat* stat = actor->GetStat(Name());
  if (stat == nullptr) return;
  // A keyed offset: applying the same level again rewrites the same value.
  stat->Amount().SetOffset(GetOffsetName(levelConfig), bonus);
}

float ActorLevelStatBonus::Simulate(float value) const { return value + bonus; }

std::string ActorLevelStatBonus::GetOffsetName(ActorLevelConfig* levelConfig) const {
  // This is the key of the offset: two bonuses of one config that share a name share one offset,
  // and renaming either object makes the next application write a different one.
  return (levelConfig != nullptr ? levelConfig->Name() : std::string()) + " " + Name();
}

void ActorLevelToughnessBonus::Reflect(engine::TypeBuilder<ActorLevelToughnessBonus>& type) {
  type.Base<ActorLevelBonus>().Field("bonus", &ActorLevelToughnessBonus::bonus);
}

void ActorLevelToughnessBonus::Apply(Actor* actor, ActorLevelConfig* levelConfig) {
  CombatActor* combatActor = GetCombatActor(actor);
  if (combatActor == nullptr || levelConfig == nullptr) return;
  combatActor->AddToughness(bonus);
}

float ActorLevelToughnessBonus::Simulate(float value) const { return value + bonus; }

// A null actor gives null as well, since dynamic_cast passes null through, so Apply needs no check
// of its own for it.
CombatActor* ActorLevelToughnessBonus::GetCombatActor(Actor* actor) { return dynamic_cast<CombatActor*>(actor); }

}  // namespace velmorra

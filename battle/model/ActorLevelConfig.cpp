/*
 * Applies one level's bonuses to an actor through a list that is built from the container on first
 * use and then owned by the config.
 */
#include "battle/model/ActorLevelConfig.h"

#include "battle/model/ActorLevelBonus.h"

#include "engine/core/FieldCodecs.h"

namespace velmorra {

static engine::Registration<ActorLevelConfig> registration("ActorLevelConfig");

void ActorLevelConfig::Reflect(engine::TypeBuilder<ActorLevelConfig>& type) {
  type.Base<engine::Component>().Field("bonusContainer", &ActorLevelConfig::bonusContainer);
}

ActorLevelConfig::ActorLevelConfig() = default;
// Defined here, where ActorLevelBonus is a complete type, because destroying the list instantiates
// its template code.
ActorLevelConfig::~ActorLevelConfig() = default;

void ActorLevelConfig::SetBonusContainer(engine::SceneObject* container) {
  bonusContainer = container;
  // Destroys the list, so references from an earlier Bonuses call dangle after this.
  bonuses.reset();
}

ChildComponentList<ActorLevelBonus>& ActorLevelConfig::Bonuses() {
  if (!bonuses) bonuses = std::make_unique<ChildComponentList<ActorLevelBonus>>(bonusContainer.Get());
  return *bonuses;
}

void ActorLevelConfig::Apply(Actor* actor) {
  // Over a copy: a handler of what a bonus changes may make the list rebuild itself.
  const ChildComponentList<ActorLevelBonus>::Entries entries = Bonuses().Components();
  for (const auto& bonus : entries) {
    if (bonus) bonus->Apply(actor, this);
  }
}

}  // namespace velmorra

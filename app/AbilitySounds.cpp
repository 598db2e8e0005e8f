/*
 * Registers the ability sound types with the engine by name and gives access to one shared
 * registry of them. SharedConfig finds or creates that registry through SingletonUtility under its
 * prefab name, while IsSharedConfigCreated lets a caller test for it first without asking for one.
 */
#include "app/AbilitySounds.h"

#include "battle/abilities/Ability.h"
#include "foundation/SingletonUtility.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/World.h"

namespace velmorra {

static engine::Registration<AbilitySoundComponent> componentRegistration("AbilitySoundComponent");
static engine::Registration<AbilitySoundConfig> configRegistration("AbilitySoundConfig");
static engine::Registration<BattlefieldAbilitiesSoundConfig> registration("BattlefieldAbilitiesSoundConfig");

void AbilitySoundComponent::Reflect(engine::TypeBuilder<AbilitySoundComponent>& type) {
  type.Base<engine::Component>().Field("soundName", &AbilitySoundComponent::soundName);
}

BattlefieldAbilitiesSoundConfig* BattlefieldAbilitiesSoundConfig::SharedConfig() {
  return SingletonUtility::Shared<BattlefieldAbilitiesSoundConfig>(SharedPrefabName);
}

bool BattlefieldAbilitiesSoundConfig::IsSharedConfigCreated() { return SingletonUtility::IsCreated<BattlefieldAbilitiesSoundConfig>(); }

// Keeps the whole scene object, not just this component, so the registry is not tied to the scene
// it was created in.
void BattlefieldAbilitiesSoundConfig::OnCreate() { GetWorld().KeepAlive(&GetSceneObject()); }

}  // namespace velmorra

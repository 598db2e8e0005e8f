#include "battle/model/HealingCollectible.h"

#include "battle/model/Turret.h"
#include "foundation/LinearAttribute.h"

#include "engine/core/FieldCodecs.h"

namespace velmorra {

static engine::Registration<HealingCollectible> registration("HealingCollectible");

void HealingCollectible::Reflect(engine::TypeBuilder<HealingCollectible>& type) {
  type.Base<Collectible>()
      .Field("healingPerSecond", &HealingCollectible::healingPerSecond)
      .Field("requiredTargetTraits", &HealingCollectible::requiredTargetTraits);
}

void HealingCollectible::GrantPowerUp(Turret* turret, float amount) {
  Collectible::GrantPowerUp(turret, amount);
  if (!(amount > 0) || turret == nullptr) return;
  OptionalCombatActorList targets = turret->GetAlliedTargets();
  if (!targets) return;
  // Pointers of a new list; a heal raises events whose handlers may end an actor, so each is
  // taken by reference again before it is healed.
  std::vector<engine::Ref<CombatActor>> healed(targets->begin(), targets->end());
  for (const engine::Ref<CombatActor>& ref : healed) {
    CombatActor* target = ref.Get();
    if (target == nullptr || !target->HasTraits(&requiredTargetTraits)) continue;
    FloatLinearAttribute healing(healingPerSecond * amount);
    target->Heal(healing);
  }
}

}  // namespace velmorra

/*
 * Runs a frame-by-frame search for collectibles, and the effect that takes a portion from one.
 * Each update asks the targeting policy for a target: a collectible gets the pick-up ability
 * activated on the owner, while its absence adds frame time to a counter that can end the search.
 * The counter and the mark for a started pick-up live in the effect context, and ContextStarted
 * has to create the counter before an update can advance it. The second effect credits its portion
 * to the turret that contains the owner.
 */
#include "battle/abilities/CollectibleGatheringEffect.h"

#include "battle/abilities/Ability.h"
#include "battle/abilities/AbilityActivationContext.h"
#include "battle/abilities/AbilityEffectContext.h"
#include "battle/abilities/TargetingPolicy.h"
#include "battle/model/Collectible.h"
#include "battle/model/CombatActor.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/World.h"

#include <string>

namespace velmorra {

static engine::Registration<CollectibleGatheringEffect> registration("CollectibleGatheringEffect");
static engine::Registration<CollectiblePickUpEffect> pickUpRegistration("CollectiblePickUpEffect");

namespace {
// The keys made once: a gathering reads them on every frame.
const FloatKey& WaitElapsedKey() {
  // Being local to the function, the key is built on the first call and does not depend on the
  // initialization order of static objects in other source files.
  static const FloatKey key(CollectibleGatheringEffect::WaitElapsedContextDataKey);
  return key;
}
const std::string& GatheringInProgressKey() {
  static const std::string key(CollectibleGatheringEffect::GatheringInProgressContextDataKey);
  return key;
}
}  // namespace

void CollectibleGatheringEffect::Reflect(engine::TypeBuilder<CollectibleGatheringEffect>& type) {
  type.Base<AbilityEffect>()
      .Field("waitingTime", &CollectibleGatheringEffect::waitingTime)
      .Field("pickUpAbility", &CollectibleGatheringEffect::pickUpAbility);
}

void CollectibleGatheringEffect::SetPickUpAbility(Ability* ability) { pickUpAbility = ability; }

// When several effects carry the trait, the order in which GetEffects returns them decides which
// one is answered.
AbilityEffect* CollectibleGatheringEffect::PickUpEffect() const {
  const Ability* ability = pickUpAbility.Get();
  if (ability == nullptr) return nullptr;
  std::vector<AbilityEffect*> found = ability->GetEffects(Trait::CollectiblePickUp);
  return found.empty() ? nullptr : found.front();
}

std::shared_ptr<AbilityEffectContext> CollectibleGatheringEffect::GetContext(AbilityActivationContext& activationContext) {
  if (GetOwnerCombatActor(activationContext) == nullptr) return nullptr;
  return std::make_shared<AbilityEffectContext>();
}

void CollectibleGatheringEffect::ContextStarted(AbilityEffectContext* context, AbilityActivationContext& activationContext) {
  AbilityEffect::ContextStarted(context, activationContext);
  if (context != nullptr) context->SetFloat(WaitElapsedKey(), 0.0f);
}

void CollectibleGatheringEffect::ContextUpdated(AbilityEffectContext* context, AbilityActivationContext& activationContext) {
  AbilityEffect::ContextUpdated(context, activationContext);
  CombatActor* owner = GetOwnerCombatActor(activationContext);
  if (context == nullptr || owner == nullptr) return;
  // The search comes before the wait, so time counts only on frames with nothing in sight. A
  // sighting does not reset the counter: 1.5 seconds waited before it still count once the
  // collectible is gone.
  if (GetCollectible(*owner) != nullptr) {
    BeginPickUp(*context, *owner);
  } else if (DidFinishWaiting(*context)) {
    activationContext.SetEffectCompleted(this);
  }
}

Collectible* CollectibleGatheringEffect::GetCollectible(CombatActor& owner) {
  TargetingPolicy* policy = Targeting();
  if (policy == nullptr) return nullptr;
  OptionalCombatActorList found = policy->GetTargets(&owner);
  if (!found || found->empty()) return nullptr;
  // Only the first target is tried. If it is not a collectible the answer is null, even when a
  // later entry is one.
  return dynamic_cast<Collectible*>(found->front());
}

void CollectibleGatheringEffect::BeginPickUp(AbilityEffectContext& context, CombatActor& owner) {
  Ability* ability = pickUpAbility.Get();
  // Without an ability this returns before the mark is set, so one configured later can still be
  // started on a following frame.
  if (context.HasData(GatheringInProgressKey()) || ability == nullptr) return;
  // Recorded before the attempt: the pick-up is started at most once per gathering, even
  // when this attempt is refused.
  context.Data()[GatheringInProgressKey()] = true;
  owner.ActivateAbility(ability);
}

bool CollectibleGatheringEffect::DidFinishWaiting(AbilityEffectContext& context) {
  if (context.FirstTarget() != nullptr) return false;
  // Read and written in place on every frame of the wait.
  float* waited = context.FloatSlot(WaitElapsedKey());
  if (waited == nullptr) return false;
  *waited += GetWorld().Time().deltaTime;
  // Reaching the time exactly is enough: with waitingTime 2 and frames of 0.5 seconds the counter
  // reads 0.5, 1, 1.5, 2, and the fourth frame ends the wait.
  return *waited >= waitingTime;
}

void CollectiblePickUpEffect::Reflect(engine::TypeBuilder<CollectiblePickUpEffect>& type) {
  type.Base<AbilityEffect>().Field("pickUpRate", &CollectiblePickUpEffect::pickUpRate);
}

void CollectiblePickUpEffect::Perform(AbilityEffectContext& context, AbilityActivationContext& activationContext) {
  auto* collectible = dynamic_cast<Collectible*>(context.FirstTarget());
  CombatActor* owner = GetOwnerCombatActor(activationContext);
  // If the collectible, owner or turret is null, the pick-up is skipped but the completion below
  // still runs. With a pickUpRate of 2 and a delay of 1.5 the portion is 3.
  Turret* turret = owner != nullptr ? owner->ContainerTurret() : nullptr;
  // The portion counts the base delay, not the delay lengthened by the owner's stats.
  if (collectible != nullptr && turret != nullptr) collectible->HandlePickUp(turret, pickUpRate * delay, &context);
  activationContext.SetEffectCompleted(this);
}

}  // namespace velmorra

/*
 * Adds frame time to a cooldown and reports its progress, expiry and cancellation. A frame enters
 * through Update, or directly through Advance when the owning actor runs its pass, and Advance
 * reports the update before it tests for expiry. Each report raises the event first and then calls
 * the ability. The expiry and cancel flags are set before their reports go out, so neither is sent
 * twice.
 */
#include "battle/abilities/AbilityCooldownContext.h"

#include "battle/abilities/Ability.h"
#include "battle/model/Actor.h"
#include "battle/model/CombatStatUtils.h"
#include "engine/core/World.h"
#include "foundation/EventUtilities.h"
#include "foundation/LinearAttribute.h"

#include <typeinfo>

namespace velmorra {

float AbilityCooldownContext::Cooldown() {
  if (!cooldownComputed_) {
    cooldown_ = CalculateCooldown();
    cooldownComputed_ = true;
  }
  return cooldown_;
}

float AbilityCooldownContext::CalculateCooldown() const {
  Ability* ability = ability_.Get();
  Actor* owner = owner_.Get();
  // Without an ability or owner there are no stats to scale by, so the length is 0.
  if (ability == nullptr || owner == nullptr) return 0;
  FloatLinearAttribute length(ability->Cooldown());
  CombatStatUtils::SetupAttribute(&length, owner, &ability->CooldownScalingStats());
  return length.CompositeValue();
}

bool AbilityCooldownContext::Expired() {
  if (LiveAbility() == nullptr) return false;
  // Reaching the length is not enough: with length 1 and steps of 0.5, the elapsed 1.0 still cools
  // and 1.5 expires. A zero length needs one frame with a positive delta.
  return cooldownElapsed_ > Cooldown();
}

void AbilityCooldownContext::Update() {
  // The owner removes this context from inside the notifications below.
  std::shared_ptr<AbilityCooldownContext> keepAlive = weak_from_this().lock();
  Advance(FrameDelta());
}

void AbilityCooldownContext::Advance(float deltaTime) {
  if (canceled_ || LiveAbility() == nullptr) return;
  // Reading the length here fixes it for the rest of the cooldown. A length below zero reads
  // as expired before any time has passed; it must still expire (once) on this first update,
  // so "already expired" means "expiry already reported".
  Cooldown();
  const bool wasExpired = expirationHandled_;
  cooldownElapsed_ += deltaTime;
  HandleCooldownUpdate();
  // The cancel flag is read again because a handler of the update just reported may have cancelled
  // the cooldown, which must then not expire.
  if (!wasExpired && !canceled_ && Expired()) {
    expirationHandled_ = true;
    HandleCooldownExpiration();
  }
}

Ability* AbilityCooldownContext::LiveAbility() const {
  // An unchanged death count means no object was torn down since the last lookup, so the cached
  // pointer still holds.
  if (foundAliveAt_ != engine::LifeTokenDeaths::Count()) FindAlive();
  return liveAbility_;
}

void AbilityCooldownContext::FindAlive() const {
  liveAbility_ = ability_.Get();
  // An exact type test: every derived ability type gets the update call, whether or not it
  // overrides the hook.
  abilityHooksUpdates_ = liveAbility_ != nullptr && typeid(*liveAbility_) != typeid(Ability);
  foundAliveAt_ = engine::LifeTokenDeaths::Count();
}

float AbilityCooldownContext::FrameDelta() const {
  if (Actor* owner = owner_.Get()) return owner->GetWorld().Time().deltaTime;
  engine::World* world = engine::World::Current();
  // With neither owner nor current world the delta is 0, so the cooldown stands still.
  return world != nullptr ? world->Time().deltaTime : 0.0f;
}

void AbilityCooldownContext::Cancel() {
  std::shared_ptr<AbilityCooldownContext> keepAlive = weak_from_this().lock();
  if (!ability_ || canceled_) return;
  // Set before notifying, so a handler that cancels again returns at the check above.
  canceled_ = true;
  HandleCancelation();
}

void AbilityCooldownContext::HandleCooldownUpdate() {
  if (listener_ != nullptr) listener_->CooldownDidUpdate(*this);
  EventUtilities::Notify(DidUpdate, *this);
  // Looked up after the notifications, since a handler may have torn the ability down.
  Ability* ability = LiveAbility();
  if (ability != nullptr && abilityHooksUpdates_) ability->CooldownDidUpdate(*this);
}

void AbilityCooldownContext::HandleCooldownExpiration() {
  EventUtilities::Notify(DidExpire, *this);
  if (Ability* ability = ability_.Get()) ability->CooldownDidExpire(*this);
}

void AbilityCooldownContext::HandleCancelation() {
  EventUtilities::Notify(DidCancel, *this);
  if (Ability* ability = ability_.Get()) ability->CooldownDidCancel(*this);
}

}  // namespace velmorra

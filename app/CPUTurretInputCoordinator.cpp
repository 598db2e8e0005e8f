/*
 * Turns battle events into delayed requests and plays them through the turret's input facade.
 * BeginInput subscribes to the turret and its blocks according to the three switches; the handlers
 * then append a context to one shared queue. OnUpdate ages every queued context, and one that is
 * due calls back into UseAbility, LevelUpBlock or UsePowerUp, which forwards to the facade and
 * takes the context off the queue. The switches must be set before BeginInput, as they are read
 * only there. Units are tracked in a list of their own, because they come and go while the
 * turret's blocks are being listened to.
 */
#include "app/CPUTurretInputCoordinator.h"

#include "battle/abilities/Ability.h"
#include "battle/abilities/AbilityCooldownContext.h"
#include "battle/model/Actor.h"
#include "battle/model/Block.h"
#include "battle/model/ICombatZone.h"
#include "battle/model/Turret.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/World.h"

#include <algorithm>

namespace velmorra {

static engine::Registration<CPUTurretInputCoordinator> registration("CPUTurretInputCoordinator");

void CPUTurretInputCoordinator::Reflect(engine::TypeBuilder<CPUTurretInputCoordinator>& type) {
  type.Base<engine::Component>()
      .Field("manageAbilityActivation", &CPUTurretInputCoordinator::manageAbilityActivation)
      .Field("abilityActivationDelay", &CPUTurretInputCoordinator::abilityActivationDelay)
      .Field("manageLevelUp", &CPUTurretInputCoordinator::manageLevelUp)
      .Field("levelUpDelay", &CPUTurretInputCoordinator::levelUpDelay)
      .Field("managePowerUp", &CPUTurretInputCoordinator::managePowerUp)
      .Field("powerUpDelay", &CPUTurretInputCoordinator::powerUpDelay);
}

// The switches take effect at the next BeginInput. The delays are read when a cue arrives, so a
// new delay applies to later requests and leaves those already queued unchanged.
void CPUTurretInputCoordinator::Configure(bool abilities, float abilityDelay, bool levelUps, float levelUpDelayValue, bool powerUps,
                                          float powerUpDelayValue) {
  manageAbilityActivation = abilities;
  abilityActivationDelay = abilityDelay;
  manageLevelUp = levelUps;
  levelUpDelay = levelUpDelayValue;
  managePowerUp = powerUps;
  powerUpDelay = powerUpDelayValue;
}

// --- contexts -------------------------------------------------------------------------------------

CPUAbilityActivationContext::CPUAbilityActivationContext(CPUTurretInputCoordinator* coordinator, velmorra::Actor* actor,
                                                         velmorra::Ability* ability, float delay)
    : CPUActivationContext(coordinator, delay), actor(actor), ability(ability) {}

// Runs each time the waited time is stored. The references are tested first because the actor or
// the ability may have been destroyed during the wait; the coordinator gets this context as well,
// so that it can find and remove the queue entry.
void CPUAbilityActivationContext::ActivateIfNeeded() {
  if (actor && ability && Due()) Coordinator()->UseAbility(this, actor.Get(), ability.Get());
}

CPULevelUpActivationContext::CPULevelUpActivationContext(CPUTurretInputCoordinator* coordinator, velmorra::Block* block, float delay)
    : CPUActivationContext(coordinator, delay), block(block) {}

void CPULevelUpActivationContext::ActivateIfNeeded() {
  if (block && Due()) Coordinator()->LevelUpBlock(this, block.Get());
}

CPUPowerUpActivationContext::CPUPowerUpActivationContext(CPUTurretInputCoordinator* coordinator, velmorra::Turret* turret, float delay)
    : CPUActivationContext(coordinator, delay), turret(turret) {}

void CPUPowerUpActivationContext::ActivateIfNeeded() {
  if (turret && Due()) Coordinator()->UsePowerUp(this, turret.Get());
}

// --- input ----------------------------------------------------------------------------------------

void CPUTurretInputCoordinator::BeginInput() {
  // The turret is reached through the facade, so the facade needs its turret before input begins;
  // without one, nothing is subscribed.
  TurretInputController* facade = InputController();
  velmorra::Turret* turret = facade != nullptr ? facade->Turret() : nullptr;
  if (turret == nullptr) return;
  BeginListeningToTurretBlocksEvents(*turret);
}

void CPUTurretInputCoordinator::BeginListeningToTurretBlocksEvents(velmorra::Turret& turret) {
  BeginListeningToPowerUpEventsIfNeeded(turret);
  BeginListeningToLevelUpEventsIfNeeded(turret);
  BeginListeningToAbilityActivationEventsIfNeeded(turret);
}

void CPUTurretInputCoordinator::BeginListeningToPowerUpEventsIfNeeded(velmorra::Turret& turret) {
  // The power-up cue is raised by the turret itself, so no walk over the blocks is needed.
  if (managePowerUp) turret.ActivatedCollectibleDismissed.Add(this, &CPUTurretInputCoordinator::ActivatedCollectibleWasDismissed);
}

void CPUTurretInputCoordinator::BeginListeningToLevelUpEventsIfNeeded(velmorra::Turret& turret) {
  if (!manageLevelUp) return;
  for (Block* block : turret.SortedBlocks()) {
    if (block != nullptr) block->BlockIsLevelable.Add(this, &CPUTurretInputCoordinator::BlockIsNowLevelable);
  }
}

void CPUTurretInputCoordinator::BeginListeningToAbilityActivationEventsIfNeeded(velmorra::Turret& turret) {
  if (!manageAbilityActivation) return;
  // The blocks the builders placed, floor by floor; units that join them later are covered
  // through ActorAdded.
  for (Block* block : turret.SortedBlocks()) {
    if (block == nullptr) continue;
    block->ActorAdded.Add(this, &CPUTurretInputCoordinator::ActorWasAdded);
    block->ActorRemoved.Add(this, &CPUTurretInputCoordinator::ActorWasRemoved);
    // Covers the block's own abilities. ActorWasAdded attaches the same handler to units, so both
    // kinds of expiry end up in AbilityCooldownDidExpire.
    block->AbilityCooldownExpired.Add(this, &CPUTurretInputCoordinator::AbilityCooldownDidExpire);
  }
}

void CPUTurretInputCoordinator::ResetInput() {
  TurretInputController* facade = InputController();
  velmorra::Turret* turret = facade != nullptr ? facade->Turret() : nullptr;
  if (turret == nullptr) return;
  EndListeningToTurretBlocksEvents(*turret);
}

// Removes all the turret and block handlers without looking at the switches, so changing a switch
// through Configure after BeginInput leaves no handler behind.
void CPUTurretInputCoordinator::EndListeningToTurretBlocksEvents(velmorra::Turret& turret) {
  turret.ActivatedCollectibleDismissed.Remove(this, &CPUTurretInputCoordinator::ActivatedCollectibleWasDismissed);
  for (Block* block : turret.SortedBlocks()) {
    if (block == nullptr) continue;
    block->ActorAdded.Remove(this, &CPUTurretInputCoordinator::ActorWasAdded);
    block->ActorRemoved.Remove(this, &CPUTurretInputCoordinator::ActorWasRemoved);
    block->AbilityCooldownExpired.Remove(this, &CPUTurretInputCoordinator::AbilityCooldownDidExpire);
    block->BlockIsLevelable.Remove(this, &CPUTurretInputCoordinator::BlockIsNowLevelable);
  }
}

// The handlers are bound to this component, and one left attached would call into a destroyed
// object. Units are released even when the facade or the turret is already gone, since
// listenedUnits does not depend on either.
void CPUTurretInputCoordinator::OnDestroy() {
  TurretInputController* facade = InputController();
  if (velmorra::Turret* turret = facade != nullptr ? facade->Turret() : nullptr) EndListeningToTurretBlocksEvents(*turret);
  EndListeningToUnits();
}

void CPUTurretInputCoordinator::EndListeningToUnits() {
  for (const auto& unit : listenedUnits) {
    // A destroyed unit has no event left to detach from, so its empty reference is skipped and
    // goes with the clear.
    if (unit) unit->AbilityCooldownExpired.Remove(this, &CPUTurretInputCoordinator::AbilityCooldownDidExpire);
  }
  listenedUnits.clear();
}

// --- cues -----------------------------------------------------------------------------------------

void CPUTurretInputCoordinator::ActorWasAdded(ICombatZone&, Actor& actor) {
  actor.AbilityCooldownExpired.Add(this, &CPUTurretInputCoordinator::AbilityCooldownDidExpire);
  // Units destroyed without an ActorRemoved event leave empty references behind; dropping them on
  // each arrival stops the list from growing over a long match.
  std::erase_if(listenedUnits, [](const engine::Ref<Actor>& unit) { return !unit; });
  listenedUnits.emplace_back(&actor);
}

// Stops further cues from the unit. A request it has already queued stays and can still fire while
// the unit and its ability exist.
void CPUTurretInputCoordinator::ActorWasRemoved(ICombatZone&, Actor& actor) {
  actor.AbilityCooldownExpired.Remove(this, &CPUTurretInputCoordinator::AbilityCooldownDidExpire);
  auto it = std::ranges::find_if(listenedUnits, [&actor](const engine::Ref<Actor>& unit) { return unit.Get() == &actor; });
  // Erases one entry, matching the one that ActorWasAdded appended.
  if (it != listenedUnits.end()) listenedUnits.erase(it);
}

void CPUTurretInputCoordinator::AbilityCooldownDidExpire(Actor& actor, AbilityCooldownContext& context) {
  Ability* ability = context.GetAbility();
  // Abilities with an expiration handler act by themselves when their cooldown ends.
  if (ability == nullptr || ability->CooldownExpirationHandler() != nullptr) return;
  // The delay is copied into the request here. The actor is kept beside the ability because the
  // facade needs both.
  abilityContexts.push_back(std::make_shared<CPUAbilityActivationContext>(this, &actor, ability, abilityActivationDelay));
}

// Each raise of the event queues its own request; the queue is not searched for an earlier one for
// the same block.
void CPUTurretInputCoordinator::BlockIsNowLevelable(Block& block) {
  abilityContexts.push_back(std::make_shared<CPULevelUpActivationContext>(this, &block, levelUpDelay));
}

void CPUTurretInputCoordinator::ActivatedCollectibleWasDismissed(velmorra::Turret& turret) {
  abilityContexts.push_back(std::make_shared<CPUPowerUpActivationContext>(this, &turret, powerUpDelay));
}

// --- each frame -----------------------------------------------------------------------------------

void CPUTurretInputCoordinator::OnUpdate() {
  if (abilityContexts.empty()) return;
  // One step is read for the whole pass, so all requests age equally within a frame.
  const float delta = GetWorld().Time().deltaTime;
  // Firing removes entries, and handlers may queue new ones (served from the next frame on).
  const std::vector<std::shared_ptr<CPUActivationContext>> queue = abilityContexts;
  // Storing the time may fire the request at once. The copied shared pointers also keep a context
  // alive while it fires, because Remove erases its queue entry before its own method has
  // returned. With a delay of 0.5 and steps of 0.2, the waited time goes 0.2, 0.4, 0.6 and the
  // third frame fires; a delay of 0 fires on the first update that walks the request.
  for (const auto& context : queue) context->SetTimeElapsed(context->TimeElapsed() + delta);
  // A request whose actor, ability, block or turret is gone can never fire; keeping it would
  // make every later frame walk it again.
  std::erase_if(abilityContexts, [](const std::shared_ptr<CPUActivationContext>& context) { return !context->TargetsExist(); });
}

// Matches by address, so two requests for the same target stay distinct. False means the context
// was not queued.
bool CPUTurretInputCoordinator::Remove(const CPUActivationContext* context) {
  auto it = std::ranges::find_if(abilityContexts, [context](const auto& queued) { return queued.get() == context; });
  if (it == abilityContexts.end()) return false;
  abilityContexts.erase(it);
  return true;
}

void CPUTurretInputCoordinator::UseAbility(CPUAbilityActivationContext* context, Actor* actor, Ability* ability) {
  if (context == nullptr || actor == nullptr || ability == nullptr) return;
  // Only a context that is still in the queue may act, so one that has already been served, or was
  // never queued here, is ignored.
  if (std::ranges::find_if(abilityContexts, [context](const auto& q) { return q.get() == context; }) == abilityContexts.end()) return;
  if (TurretInputController* facade = InputController()) facade->UseAbility(actor, ability);
  // The request is dropped whatever the facade made of it, and also when there is no facade. A
  // refused ability is therefore not retried until its cooldown expires again and queues a new
  // request.
  Remove(context);
}

void CPUTurretInputCoordinator::LevelUpBlock(CPULevelUpActivationContext* context, Block* block) {
  if (context == nullptr || block == nullptr) return;
  if (std::ranges::find_if(abilityContexts, [context](const auto& q) { return q.get() == context; }) == abilityContexts.end()) return;
  // The facade is called while the request is still queued; the removal follows, so one request
  // leads to one level-up attempt.
  if (TurretInputController* facade = InputController()) facade->LevelUpBlock(block);
  Remove(context);
}

void CPUTurretInputCoordinator::UsePowerUp(CPUPowerUpActivationContext* context, velmorra::Turret* turret) {
  if (context == nullptr || turret == nullptr) return;
  if (std::ranges::find_if(abilityContexts, [context](const auto& q) { return q.get() == context; }) == abilityContexts.end()) return;
  // The turret comes from the request, which stored the one that raised the event, and is not
  // looked up again through the facade.
  if (TurretInputController* facade = InputController()) facade->UsePowerUp(turret);
  Remove(context);
}

}  // namespace velmorra

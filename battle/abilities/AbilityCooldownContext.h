#pragma once
/// The running cooldown of one ability on one actor: elapsed time against a length that is
/// computed from the owner's stats on first read and then stays fixed.
///
/// Create it with std::make_shared: the context keeps itself alive while it notifies, since
/// its owning actor removes it from inside those notifications.

#include "battle/abilities/AbilityRunContext.h"
#include "foundation/Event.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <memory>

namespace velmorra {

class Ability;
class Actor;

/// One cooldown; owned by the actor that cools down (see Actor::AddAbilityCooldownContext).
class AbilityCooldownContext : public AbilityRunContext<AbilityCooldownContext> {
 public:
  /// Elapsed 0, length not yet computed, not cancelled.
  AbilityCooldownContext() = default;

  /// Seconds cooled so far.
  float CooldownElapsed() const { return cooldownElapsed_; }
  /// The length in seconds, computed on first read and fixed afterwards.
  float Cooldown();
  /// True once the elapsed time strictly exceeds the length; false without an ability.
  bool Expired();
  /// True once cancelled.
  bool Canceled() const { return canceled_; }

  /// One frame of cooling by the world's scaled delta time. Not virtual: the owner's frame
  /// pass advances its cooldowns directly; the handlers below are the points to change.
  void Update();
  /// Cancels once; later updates and cancels do nothing.
  void Cancel();

 protected:
  virtual void HandleCooldownUpdate();
  virtual void HandleCooldownExpiration();
  virtual void HandleCancelation();

 private:
  // The owner's frame pass keeps what it lets go of alive until the pass is over, so it
  // updates without taking a share, by the owner's frame delta (the one FrameDelta reads: the
  // owner of a cooldown is the actor that made it).
  friend class Actor;
  void Advance(float deltaTime);
  float CalculateCooldown() const;
  float FrameDelta() const;
  // The ability as last found alive (or gone), and whether its type may have an update hook
  // of its own (the base's does nothing), read without the ability's life token while no
  // object was torn down since (see engine::LifeTokenDeaths) and the ability was not set anew.
  Ability* LiveAbility() const;
  void FindAlive() const;
  void AbilitySet() override { foundAliveAt_ = kNotFound; }
  static constexpr std::uint64_t kNotFound = ~std::uint64_t{0};
  // What a frame reads lies in the object's first 112 bytes, behind the shared state and the
  // run context's references, events last.
  mutable Ability* liveAbility_ = nullptr;
  mutable std::uint64_t foundAliveAt_ = kNotFound;
  // The actor that registered this cooldown: it hears each update first, by a direct call
  // rather than through DidUpdate (one handler block fewer to read on every frame). Set and
  // cleared by that actor, which clears it whenever the cooldown leaves its list and when it is
  // torn down, so it never dangles.
  Actor* listener_ = nullptr;
  float cooldownElapsed_ = 0;
  float cooldown_ = 0;
  bool cooldownComputed_ = false;
  bool expirationHandled_ = false;
  bool canceled_ = false;
  mutable bool abilityHooksUpdates_ = false;
  // The owner's count of ability-list changes when the ability was last found in the list
  // (0: never); the owner's pass walks the list again only once the count moved.
  std::uint64_t abilityChangesSeen_ = 0;

 public:
  // The events follow the state, so that a frame's update reads the state and DidUpdate
  // next to the ability and owner.
  /// Raised (context) on every update, after the registering actor heard (below).
  Event<AbilityCooldownContext&> DidUpdate;
  /// Raised (context) once, when the cooldown runs out.
  Event<AbilityCooldownContext&> DidExpire;
  /// Raised (context) when the cooldown is cancelled.
  Event<AbilityCooldownContext&> DidCancel;
};

}  // namespace velmorra

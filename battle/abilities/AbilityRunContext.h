#pragma once
/// The shared part of an ability's running states, an activation and a cooldown: they are
/// shared through std::shared_ptr and never copied, and each knows the ability it runs and
/// the actor it runs on, through checked weak references.

#include "engine/core/Object.h"

#include <memory>

namespace velmorra {

class Ability;
class Actor;

/// The base of `Self`, a running state of one ability on one actor.
template <typename Self>
class AbilityRunContext : public std::enable_shared_from_this<Self> {
 public:
  /// No ability, no owner.
  AbilityRunContext() = default;
  /// Destroyed by its last holder.
  virtual ~AbilityRunContext() = default;
  /// Running states are shared, never copied.
  AbilityRunContext(const AbilityRunContext&) = delete;
  /// Running states are shared, never copied.
  AbilityRunContext& operator=(const AbilityRunContext&) = delete;

  /// The ability, or null (also once destroyed).
  Ability* GetAbility() const { return ability_.Get(); }
  /// Sets the ability.
  void SetAbility(Ability* ability);
  /// The actor it runs on, or null (also once destroyed).
  Actor* Owner() const { return owner_.Get(); }
  /// Sets the actor it runs on.
  void SetOwner(Actor* owner);

 protected:
  /// Told after SetAbility changed the reference (the base does nothing).
  virtual void AbilitySet() {}

  engine::Ref<Ability> ability_;
  engine::Ref<Actor> owner_;
};

class AbilityActivationContext;
class AbilityCooldownContext;
// Made once, in AbilityRunContext.cpp, for the two running states.
extern template class AbilityRunContext<AbilityActivationContext>;
extern template class AbilityRunContext<AbilityCooldownContext>;

}  // namespace velmorra

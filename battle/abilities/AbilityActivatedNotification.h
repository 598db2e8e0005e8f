#pragma once
/// The announcement of a successful activation ("ActorAbilityActivated"), published by the
/// activating actor for observers that hold no reference to it (tutorial steps).

#include "foundation/Notification.h"
#include "engine/core/Object.h"

#include <string>

namespace velmorra {

class Ability;
class Actor;

/// Publisher and `Owner` are the activating actor; `Ability` the ability.
class AbilityActivatedNotification : public Notification {
 public:
  /// A notification of `name` published by `owner` about `ability`.
  AbilityActivatedNotification(Actor* owner, Ability* ability, std::string name);

  /// The activating actor (null once destroyed).
  Actor* Owner() const { return owner_.Get(); }
  /// Replaces the activating actor.
  void SetOwner(Actor* owner);
  /// The activated ability (null once destroyed).
  velmorra::Ability* GetAbility() const { return ability_.Get(); }
  /// Replaces the activated ability.
  void SetAbility(velmorra::Ability* ability);

 private:
  engine::Ref<Actor> owner_;
  engine::Ref<velmorra::Ability> ability_;
};

}  // namespace velmorra

#pragma once
/// Handlers run when an ability's cooldown runs out: the base does nothing; the
/// auto-activation handler activates the ability, retrying every frame on a combat actor.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace velmorra {

class AbilityActivationModifier;
class AbilityCooldownContext;

/// Base of the cooldown expiration handlers; does nothing.
class AbilityCooldownExpirationHandler : public engine::Component {
 public:
  /// A cooldown of the ability ran out (the context has already left its actor).
  virtual void CooldownDidExpire(AbilityCooldownContext* context);

  /// Registers the type.
  static void Reflect(engine::TypeBuilder<AbilityCooldownExpirationHandler>& type);
};

/// Activates the ability when its cooldown runs out. Without a modifier it does nothing: the
/// ability then waits for player or computer input. With one, a combat actor retries the
/// activation every frame until it starts; any other owner tries it once.
class AbilityAutoActivationHandler : public AbilityCooldownExpirationHandler {
 public:
  /// Calls HandleCooldownExpiration.
  void CooldownDidExpire(AbilityCooldownContext* context) override;

  /// The activation modifier whose contexts retry the activation, or null.
  AbilityActivationModifier* Modifier() const { return modifier.Get(); }
  /// Configures the modifier (templates built in code).
  void SetModifier(AbilityActivationModifier* value);

  /// Registers the serialized fields.
  static void Reflect(engine::TypeBuilder<AbilityAutoActivationHandler>& type);

 protected:
  /// The automatic activation.
  void HandleCooldownExpiration(AbilityCooldownContext* context);
  /// Gives a combat owner a context of `modifier` that retries the activation every frame and
  /// answers true; false for any other owner.
  bool CouldCreateModifierContext(AbilityCooldownContext& context);

 private:
  engine::Ref<AbilityActivationModifier> modifier;
};

}  // namespace velmorra

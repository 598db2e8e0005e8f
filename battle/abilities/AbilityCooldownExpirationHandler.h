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

class Modifier;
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
/// ability then waits for player or computer input. With one, the activation is tried once
/// (see CouldCreateModifierContext for the retrying form on combat actors).
class AbilityAutoActivationHandler : public AbilityCooldownExpirationHandler {
 public:
  /// Calls HandleCooldownExpiration.
  void CooldownDidExpire(AbilityCooldownContext* context) override;

  /// The activation modifier whose contexts retry the activation, or null.
  velmorra::Modifier* Modifier() const { return modifier.Get(); }
  /// Configures the modifier (templates built in code).
  void SetModifier(velmorra::Modifier* value);

  /// Registers the serialized fields.
  static void Reflect(engine::TypeBuilder<AbilityAutoActivationHandler>& type);

 protected:
  /// The automatic activation.
  void HandleCooldownExpiration(AbilityCooldownContext* context);
  /// Gives a combat owner a context of `modifier` that retries the activation every frame and
  /// answers true; false otherwise. The retrying modifier kind does not exist yet, so this
  /// answers false and every owner gets its single direct attempt.
  bool CouldCreateModifierContext(AbilityCooldownContext& context);

 private:
  // Held as the base kind until the activation modifier kind exists.
  engine::Ref<velmorra::Modifier> modifier;
};

}  // namespace velmorra

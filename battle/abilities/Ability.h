#pragma once
/// What an actor can do: an ordered list of effects, a priority against the actor's other
/// running activations, a cooldown scaled by the owner's stats, and a handler for each turning
/// point of its life (gameplay begins, cooldown runs out, activation completes or is cancelled).

#include "battle/abilities/AbilityEffect.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace velmorra {

class AbilityActivationContext;
class AbilityBeginGameplayHandler;
class AbilityCompletionHandler;
class AbilityCooldownContext;
class AbilityCooldownExpirationHandler;
class Actor;
class CombatStat;

/// An ability's top-level effects as they stood when taken, for a walk whose steps may
/// configure the list anew; held in place when they are few, as most abilities' are, so that
/// making and starting an activation copies no vector.
class EffectsSnapshot {
 public:
  explicit EffectsSnapshot(const std::vector<engine::Ref<AbilityEffect>>& effects) : count_(effects.size()) {
    if (count_ <= kFew) {
      std::copy(effects.begin(), effects.end(), few_.begin());
    } else {
      many_ = effects;
    }
  }
  const engine::Ref<AbilityEffect>* begin() const { return count_ <= kFew ? few_.data() : many_.data(); }
  const engine::Ref<AbilityEffect>* end() const { return begin() + count_; }

 private:
  static constexpr std::size_t kFew = 4;
  std::size_t count_;
  std::array<engine::Ref<AbilityEffect>, kFew> few_;
  std::vector<engine::Ref<AbilityEffect>> many_;
};

/// An ability component on an actor's template; it keeps no per-use state.
class Ability : public engine::Component {
 public:
  /// Higher wins between the running activations of one actor.
  int Priority() const { return priority; }
  /// Base cooldown length in seconds.
  float Cooldown() const { return cooldown; }
  /// The owner's stats that scale the cooldown.
  const std::vector<engine::Ref<CombatStat>>& CooldownScalingStats() const { return cooldownScalingStats; }
  /// The top-level effects of one activation, in order.
  const std::vector<engine::Ref<AbilityEffect>>& Effects() const { return effects; }
  /// The handler run when the owner's abilities begin gameplay, or null.
  AbilityBeginGameplayHandler* BeginGameplayHandler() const;
  /// The handler run when a cooldown expires, or null.
  AbilityCooldownExpirationHandler* CooldownExpirationHandler() const;
  /// The handler run when an activation completes, or null.
  AbilityCompletionHandler* CompletionHandler() const;
  /// The handler run when an activation is cancelled, or null.
  AbilityCompletionHandler* CancelationHandler() const;

  /// Configures the priority (templates built in code).
  void SetPriority(int value) { priority = value; }
  /// Configures the base cooldown.
  void SetCooldown(float value) { cooldown = value; }
  /// Configures the cooldown scaling stats.
  void SetCooldownScalingStats(std::vector<engine::Ref<CombatStat>> stats);
  /// Configures the effects.
  void SetEffects(std::vector<engine::Ref<AbilityEffect>> value) {
    effects = std::move(value);
    ++effectsEpoch;
  }
  /// A number that changes whenever any ability's effects are configured, so that what was
  /// read from an ability's effects can be known to still hold.
  static std::uint64_t EffectsEpoch() { return effectsEpoch; }
  /// Configures the begin-gameplay handler.
  void SetBeginGameplayHandler(AbilityBeginGameplayHandler* handler);
  /// Configures the cooldown expiration handler.
  void SetCooldownExpirationHandler(AbilityCooldownExpirationHandler* handler);
  /// Configures the completion handler.
  void SetCompletionHandler(AbilityCompletionHandler* handler);
  /// Configures the cancelation handler.
  void SetCancelationHandler(AbilityCompletionHandler* handler);

  /// The owner's abilities begin gameplay: runs the begin-gameplay handler.
  virtual void BeginGameplay(Actor& actor);
  /// A cooldown of this ability advanced; nothing.
  virtual void CooldownDidUpdate(AbilityCooldownContext& context);
  /// A cooldown of this ability ran out: runs the expiration handler.
  virtual void CooldownDidExpire(AbilityCooldownContext& context);
  /// A cooldown of this ability was cancelled; nothing.
  virtual void CooldownDidCancel(AbilityCooldownContext& context);
  /// A new, empty activation context (the coordinator fills it in).
  virtual std::shared_ptr<AbilityActivationContext> CreateActivationContext();
  /// An activation completed: runs the completion handler.
  virtual void Complete(AbilityActivationContext& activationContext);
  /// An activation was cancelled: runs the cancelation handler.
  virtual void Cancel(AbilityActivationContext& activationContext);

  /// The effects in order: all of them for `None`, else those that have the trait.
  std::vector<AbilityEffect*> GetEffects(AbilityEffect::Trait requiredTrait) const;
  /// True when some effect has every required trait.
  bool AnyEffectHasTraits(const std::vector<AbilityEffect::Trait>& requiredTraits) const;
  /// The traits' names joined by ", " (empty for an empty list).
  static std::string GetTraitString(const std::vector<AbilityEffect::Trait>& requiredTraits);

  /// Registers the serialized fields.
  static void Reflect(engine::TypeBuilder<Ability>& type);

 protected:
  void HandleCooldownExpiration(AbilityCooldownContext& context);
  void HandleCompletion(AbilityActivationContext& activationContext);
  void HandleCancelation(AbilityActivationContext& activationContext);

  int priority = 0;
  float cooldown = 0;
  std::vector<engine::Ref<CombatStat>> cooldownScalingStats;
  std::vector<engine::Ref<AbilityEffect>> effects;
  engine::Ref<AbilityBeginGameplayHandler> beginGameplayHandler;
  engine::Ref<AbilityCooldownExpirationHandler> cooldownExpirationHandler;
  engine::Ref<AbilityCompletionHandler> completionHandler;
  engine::Ref<AbilityCompletionHandler> cancelationHandler;

 private:
  inline static std::uint64_t effectsEpoch = 0;
};

}  // namespace velmorra

#pragma once
/// The bonuses of a level configuration: a named stat offset or a toughness increment.

#include "battle/fwd.h"

#include "engine/core/Component.h"

#include <string>

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace velmorra {

/// The base bonus: applies nothing and simulates 0.
class ActorLevelBonus : public engine::Component {
 public:
  /// Applies the bonus to the actor for `levelConfig`; the base does nothing.
  virtual void Apply(Actor* actor, ActorLevelConfig* levelConfig);
  /// The value a stat would reach from `value` with this bonus; the base gives 0.
  virtual float Simulate(float value) const;

  /// Registers the type.
  static void Reflect(engine::TypeBuilder<ActorLevelBonus>& type);
};

/// Raises the actor's stat named like this bonus's object, as a named offset, so applying the
/// same level twice changes nothing.
class ActorLevelStatBonus : public ActorLevelBonus {
 public:
  /// The offset written.
  float Bonus() const { return bonus; }
  /// Configures the bonus.
  void SetBonus(float value) { bonus = value; }

  /// Sets the offset GetOffsetName(levelConfig) of the stat to Bonus.
  void Apply(Actor* actor, ActorLevelConfig* levelConfig) override;
  /// value + Bonus.
  float Simulate(float value) const override;
  /// The config's object name, a blank and the bonus's object name ("Level 2 Damage").
  std::string GetOffsetName(ActorLevelConfig* levelConfig) const;

  /// Registers the serialized fields ("bonus").
  static void Reflect(engine::TypeBuilder<ActorLevelStatBonus>& type);

 private:
  float bonus = 0;
};

/// Adds to a combat actor's maximum and current toughness on every application.
class ActorLevelToughnessBonus : public ActorLevelBonus {
 public:
  /// The toughness added.
  float Bonus() const { return bonus; }
  /// Configures the bonus.
  void SetBonus(float value) { bonus = value; }

  /// AddToughness(Bonus) on a combat actor.
  void Apply(Actor* actor, ActorLevelConfig* levelConfig) override;
  /// value + Bonus.
  float Simulate(float value) const override;
  /// The actor as a combat actor, or null.
  static CombatActor* GetCombatActor(Actor* actor);

  /// Registers the serialized fields ("bonus").
  static void Reflect(engine::TypeBuilder<ActorLevelToughnessBonus>& type);

 private:
  float bonus = 0;
};

}  // namespace velmorra

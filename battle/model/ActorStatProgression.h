#pragma once
/// Read-only calculators that tabulate, per level configuration, the value a stat would
/// reach. Values are loaded once and never refreshed.

#include "battle/fwd.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmorra {

/// The progression of one stat of one actor.
class ActorStatProgression {
 public:
  /// The actor whose stat is tabulated.
  velmorra::Actor* Actor() const { return actor.Get(); }
  /// Sets the actor.
  void SetActor(velmorra::Actor* value);
  /// The stat tabulated.
  const std::string& StatName() const { return statName; }
  /// Sets the stat name.
  void SetStatName(std::string value) { statName = std::move(value); }

  /// The values, loaded on first read and kept (empty when nothing could be loaded).
  const std::vector<float>& StatValues();
  /// The stat's current value passed through every configuration that has a bonus for it,
  /// one entry per such configuration; nothing without actor, name or stat.
  std::optional<std::vector<float>> LoadStatValues() const;
  /// The value at `level`, 0 outside the values.
  float GetValue(int level);

 private:
  engine::Ref<velmorra::Actor> actor;
  std::string statName;
  std::optional<std::vector<float>> statValues;
};

/// Progressions of several stats of one actor.
class ActorStatProgressionCollection {
 public:
  /// The actor whose stats are tabulated.
  velmorra::Actor* Actor() const { return actor.Get(); }
  /// Sets the actor.
  void SetActor(velmorra::Actor* value);
  /// The stats tabulated.
  const std::vector<std::string>& StatNames() const { return statNames; }
  /// Sets the stat names.
  void SetStatNames(std::vector<std::string> value) { statNames = std::move(value); }

  /// The progressions by stat name, built on first read and kept.
  std::map<std::string, ActorStatProgression>& Progressions();
  /// A new dictionary with one progression per stat name.
  std::map<std::string, ActorStatProgression> LoadProgressions() const;
  /// 0 for an empty name or one without progression, else its value at `level`.
  float GetStatValue(const std::string& statName, int level);

 private:
  engine::Ref<velmorra::Actor> actor;
  std::vector<std::string> statNames;
  std::optional<std::map<std::string, ActorStatProgression>> progressions;
};

}  // namespace velmorra

#pragma once
/// A fixed list of targets set in the editor (tutorials and scripted scenes).

#include "battle/abilities/TargetingPolicy.h"
#include "engine/core/Object.h"

namespace velmorra {

/// Answers a copy of its configured targets.
class OneSetTargetTargetingPolicy : public TargetingPolicy {
 public:
  using TargetingPolicy::GetTargets;
  /// The configured targets that can still be acted on, in order; nothing for a source of
  /// none.
  OptionalCombatActorList GetTargets(CombatActor* source) override;

  /// The configured targets.
  const std::vector<engine::Ref<CombatActor>>& Targets() const { return targets; }
  /// Replaces the configured targets.
  void SetTargets(std::vector<engine::Ref<CombatActor>> value) { targets = std::move(value); }

  /// Registers the serialized fields.
  static void Reflect(engine::TypeBuilder<OneSetTargetTargetingPolicy>& type);

 private:
  std::vector<engine::Ref<CombatActor>> targets;
};

}  // namespace velmorra

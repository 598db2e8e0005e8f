#pragma once
/// Creates a unit into the owner's unit zone (a block) as soon as it starts; completes when
/// that unit is dismissed, so the activation runs as long as the unit lives.

#include "battle/abilities/AbilityEffect.h"

namespace velmorra {

/// Spawns one unit from `unitPrefab`.
class UnitCreationEffect : public AbilityEffect {
 public:
  /// The unit template, or null.
  Unit* UnitPrefab() const { return unitPrefab.Get(); }
  /// Configures the unit template (templates built in code).
  void SetUnitPrefab(Unit* prefab);

  /// A plain context when the template is set and the owner has a unit zone.
  std::shared_ptr<AbilityEffectContext> GetContext(AbilityActivationContext& activationContext) override;
  /// The base start, then the unit is created at once.
  void ContextStarted(AbilityEffectContext* context, AbilityActivationContext& activationContext) override;
  /// Calls the visitor's creation overload.
  void Accept(IFoundationVisitor* visitor) override;

  /// Registers the serialized fields.
  static void Reflect(engine::TypeBuilder<UnitCreationEffect>& type);

 private:
  void CreateUnit(AbilityActivationContext& activationContext);

  engine::Ref<Unit> unitPrefab;
};

}  // namespace velmorra

#pragma once
/// The combat actor that abilities spawn into blocks.

#include "battle/model/CombatActor.h"

namespace velmorra {

/// A unit: a plain combat actor that knows the template it came from.
class Unit : public CombatActor {
 public:
  /// The object template this unit was instantiated from; set by the creation effect.
  Unit* Prefab() const { return prefab.Get(); }
  /// Sets the template.
  void SetPrefab(Unit* value) { prefab = value; }

  /// Calls the visitor's unit overload.
  void Accept(IFoundationVisitor* visitor) override;

  /// Registers the type.
  static void Reflect(engine::TypeBuilder<Unit>& type);

 private:
  engine::Ref<Unit> prefab;
};

}  // namespace velmorra

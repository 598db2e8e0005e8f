#pragma once
/// A named number an actor carries: its name is the name of its scene object, its value a
/// float linear attribute to which level bonuses and modifiers add named offsets. Formula
/// stats (percentage, converging) derive from it and adjust values under construction.

#include "battle/fwd.h"
#include "foundation/LinearAttribute.h"

#include "engine/core/Component.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace velmorra {

/// A stat component; as a formula stat in a list, it adjusts an attribute being built.
class CombatStat : public engine::Component {
 public:
  /// The stat's value.
  FloatLinearAttribute& Amount() { return amount; }
  /// The stat's value.
  const FloatLinearAttribute& Amount() const { return amount; }
  /// Replaces the value wholesale (listeners of the old attribute are not carried over).
  void SetAmount(const FloatLinearAttribute& value) { amount = value; }

  /// Adjusts `attribute` on behalf of `actor`; a plain stat does nothing.
  virtual void Apply(Actor* actor, FloatLinearAttribute* attribute);

  /// Registers the serialized fields ("amount").
  static void Reflect(engine::TypeBuilder<CombatStat>& type);

 protected:
  FloatLinearAttribute amount;
};

}  // namespace velmorra

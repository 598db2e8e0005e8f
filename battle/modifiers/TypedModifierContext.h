#pragma once
/// A modifier context that knows the kind of its modifier: `TypedModifier` is the modifier as
/// that kind, null when the context holds another kind or none, or the modifier is gone.

#include "battle/modifiers/Modifier.h"
#include "battle/modifiers/ModifierContext.h"

namespace velmorra {

/// A context (derived from `Base`) of a `ModifierT`.
template <typename ModifierT, typename Base = ModifierContext>
class TypedModifierContext : public Base {
 public:
  /// The modifier as a `ModifierT`, or null.
  ModifierT* TypedModifier() const { return dynamic_cast<ModifierT*>(this->Modifier()); }
};

}  // namespace velmorra

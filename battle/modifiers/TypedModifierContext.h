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
  /// The modifier as a `ModifierT`, or null. The cast is made once per modifier and kept
  /// (asked on every frame by the contexts that tick).
  ModifierT* TypedModifier() const {
    velmorra::Modifier* current = this->Modifier();
    if (current == nullptr) return nullptr;
    if (ModifierT* kept = typedModifier_.Get(); kept != nullptr && static_cast<velmorra::Modifier*>(kept) == current) {
      return kept;
    }
    ModifierT* typed = dynamic_cast<ModifierT*>(current);
    typedModifier_ = typed;
    return typed;
  }

 private:
  mutable engine::Ref<ModifierT> typedModifier_;
};

}  // namespace velmorra

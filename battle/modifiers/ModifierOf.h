#pragma once
/// The shared shape of a modifier with a context class of its own: `CreateContext` makes one
/// of those and points it at the modifier. The context class may be declared after the
/// modifier, in the same header.

#include "battle/modifiers/Modifier.h"

#include <memory>

namespace velmorra {

/// A modifier (derived from `Base`) whose contexts are `ContextT`s.
template <typename ContextT, typename Base = Modifier>
class ModifierOf : public Base {
 public:
  /// A new `ContextT` of this modifier; the caller sets Owner and Target.
  std::shared_ptr<ModifierContext> CreateContext() override {
    auto context = std::make_shared<ContextT>();
    context->SetModifier(this);
    return context;
  }
};

}  // namespace velmorra

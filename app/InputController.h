#pragma once
/// The base of the input facades through which players' intentions reach a turret. A match
/// template lists them; for now it only gives that list its element type.

#include "engine/core/Component.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace velmorra {

/// An input facade of a match template.
class InputController : public engine::Component {
 public:
  /// Registers the type.
  static void Reflect(engine::TypeBuilder<InputController>& type);
};

}  // namespace velmorra

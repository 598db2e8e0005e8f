#pragma once
/// A part of a match template that is told when a live copy of the template is created (the
/// random opponent set-up, for one); the base does nothing.

#include "engine/core/Component.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace velmorra {

class MatchConfig;

/// A match-config component inside a match template.
class MatchConfigComponent : public engine::Component {
 public:
  /// The live copy `instance` of the template was just created; nothing in the base.
  virtual void OnMatchInstanceCreated(MatchConfig& instance);

  /// Registers the type.
  static void Reflect(engine::TypeBuilder<MatchConfigComponent>& type);
};

}  // namespace velmorra

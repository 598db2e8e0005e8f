#pragma once
/// The match template of a story mission: a match template with the backdrop its battle is
/// shown against.

#include "app/MatchConfig.h"

namespace velmorra {

/// The root of a story mission's match template.
class StoryMatchConfig : public MatchConfig {
 public:
  /// The object template of the mission's battle backdrop; null when it has none.
  engine::SceneObject* BackgroundPrefab() const { return backgroundPrefab.Get(); }

  /// Registers the authored field "backgroundPrefab".
  static void Reflect(engine::TypeBuilder<StoryMatchConfig>& type);

 private:
  engine::Ref<engine::SceneObject> backgroundPrefab;
};

}  // namespace velmorra

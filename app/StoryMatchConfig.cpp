/*
 * Registers the story match template as a component type, with its backdrop field on top of the
 * MatchConfig base.
 */
#include "app/StoryMatchConfig.h"

#include "engine/core/FieldCodecs.h"

namespace velmorra {

static engine::Registration<StoryMatchConfig> registration("StoryMatchConfig");

void StoryMatchConfig::Reflect(engine::TypeBuilder<StoryMatchConfig>& type) {
  type.Base<MatchConfig>().Field("backgroundPrefab", &StoryMatchConfig::backgroundPrefab);
}

}  // namespace velmorra

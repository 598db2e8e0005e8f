/*
 * Gives match-config components a do-nothing base hook, so a derived component overrides
 * OnMatchInstanceCreated, which MatchConfig::StartComponents calls.
 */
#include "app/MatchConfigComponent.h"

#include "engine/core/Reflection.h"

namespace velmorra {

static engine::Registration<MatchConfigComponent> registration("MatchConfigComponent");

void MatchConfigComponent::OnMatchInstanceCreated(MatchConfig&) {}

void MatchConfigComponent::Reflect(engine::TypeBuilder<MatchConfigComponent>& type) { type.Base<engine::Component>(); }

}  // namespace velmorra

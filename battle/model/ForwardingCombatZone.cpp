/*
 * Answers the shared zone questions by asking whatever stands above, looked up anew on each call
 * so that a change of parent takes effect at once.
 */
#include "battle/model/ForwardingCombatZone.h"

#include "battle/model/Team.h"

namespace velmorra {

template <typename Above>
engine::Transform* ForwardingCombatZone<Above>::GraveyardContainerTransform() const {
  Above* above = ZoneAbove();
  return above != nullptr ? above->GraveyardContainerTransform() : nullptr;
}

template <typename Above>
OptionalCombatActorList ForwardingCombatZone<Above>::GetOpposingTargets() {
  Above* above = ZoneAbove();
  return above != nullptr ? above->GetOpposingTargets() : std::nullopt;
}

template <typename Above>
OptionalCombatActorList ForwardingCombatZone<Above>::GetNeutralTargets() {
  Above* above = ZoneAbove();
  return above != nullptr ? above->GetNeutralTargets() : std::nullopt;
}

template <typename Above>
SharedActorList ForwardingCombatZone<Above>::GetNeutralActors() {
  Above* above = ZoneAbove();
  return above != nullptr ? above->GetNeutralActors() : nullptr;
}

// The member bodies are visible only in this file, so another kind of Above needs its own
// instantiation here and a matching extern declaration in the header.
template class ForwardingCombatZone<ICombatZone>;
template class ForwardingCombatZone<Team>;

}  // namespace velmorra

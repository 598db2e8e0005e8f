#pragma once
/// The shared shape of a zone that stands below another: a block below its turret, a turret
/// below its team. The questions every side shares (where the dead go, who the opponents
/// and the neutral targets are) are passed on to what stands above; with nothing above, the
/// answers are "none".

#include "battle/model/ICombatZone.h"

namespace velmorra {

/// A zone that forwards the shared questions to an `Above` (a zone or a team).
template <typename Above>
class ForwardingCombatZone : public ICombatZone {
 public:
  /// Above's graveyard; null with nothing above.
  engine::Transform* GraveyardContainerTransform() const override;
  /// Above's answer; no list with nothing above.
  OptionalCombatActorList GetOpposingTargets() override;
  /// Above's answer; no list with nothing above.
  OptionalCombatActorList GetNeutralTargets() override;
  /// Above's answer; null with nothing above.
  SharedActorList GetNeutralActors() override;

 protected:
  /// What stands above this zone now, or null.
  virtual Above* ZoneAbove() const = 0;
};

// Made once, in ForwardingCombatZone.cpp, for the two kinds of what stands above.
extern template class ForwardingCombatZone<ICombatZone>;
extern template class ForwardingCombatZone<Team>;

}  // namespace velmorra

#pragma once
/// Places the neutral actors of a battlefield (collectibles, collectible generators) into
/// their neutral zone, all at once.

#include "battle/build/Builder.h"

#include <vector>

namespace velmorra {

/// Builds and finishes within Build.
class NeutralZoneBuilder : public Builder {
 public:
  /// The neutral zone.
  ICombatZone* Zone() const override;
  /// Instantiates every template in order into the zone, then marks the builder completed
  /// and raises BuildingFinished; without a zone nothing happens and it never finishes.
  void Build() override;

  /// Configures the zone (templates built in code).
  void SetZone(NeutralZone* value);
  /// The actor templates, in order.
  const std::vector<engine::Ref<Actor>>& ActorPrefabs() const { return actorPrefabs; }
  /// Configures the templates (templates built in code).
  void SetActorPrefabs(std::vector<engine::Ref<Actor>> value) { actorPrefabs = std::move(value); }

  /// Registers the serialized fields ("zone", "actorPrefabs").
  static void Reflect(engine::TypeBuilder<NeutralZoneBuilder>& type);

 private:
  engine::Ref<NeutralZone> zone;
  std::vector<engine::Ref<Actor>> actorPrefabs;
};

}  // namespace velmorra

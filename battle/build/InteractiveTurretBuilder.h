#pragma once
/// A player's builder of free picks: it is ready after every placement and again half a
/// second after each confirmed pick, until the turret holds its maximum.

#include "battle/build/TurretBuilder.h"

namespace velmorra {

/// Finished by the block selection screen after the confirmation that completes it.
class InteractiveTurretBuilder : public TurretBuilder {
 public:
  /// The scaled seconds between a confirmation and the next BuilderReady.
  static constexpr float ReadyDelay = 0.5f;

  /// Places a block unless the turret holds MaxNumberOfBlocks; raises ZoneChanged, then
  /// BuilderReady, and marks the builder completed once the maximum is reached.
  void AddActor(Actor* actorPrefab) override;
  /// Removes a block silently; automatic starting blocks stay.
  void RemoveActor(Actor* actor) override;
  /// Does nothing: the builder waits for picks at once.
  void TurretBlocksBuildingDidFinish() override;
  /// Raises BuildingProgressed; unless completed, re-arms "NotifyBuilderIsReady" after
  /// ReadyDelay (a pending one is cancelled first).
  void NotifyBuildingProgressed() override;

  /// The most blocks the turret may hold, automatic ones included.
  int MaxNumberOfBlocks() const { return maxNumberOfBlocks; }
  /// Configures the maximum (templates built in code).
  void SetMaxNumberOfBlocks(int value) { maxNumberOfBlocks = value; }

  /// Registers the serialized field ("maxNumberOfBlocks").
  static void Reflect(engine::TypeBuilder<InteractiveTurretBuilder>& type);

 private:
  int maxNumberOfBlocks = 0;
};

}  // namespace velmorra

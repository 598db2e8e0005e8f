#pragma once
/// A player's builder of alternating picks: after its automatic blocks it becomes ready each
/// time the builder before it in the ring progresses, and waits for the player's pick.

#include "battle/build/TurretBuilder.h"

namespace velmorra {

/// Finished by the block selection screen after the confirmation that completes it.
class AlternateTurretBuilder : public TurretBuilder {
 public:
  /// Places a block unless the turret holds MaxNumberOfBlocks; raises ZoneChanged and marks
  /// the builder completed once the maximum is reached.
  void AddActor(Actor* actorPrefab) override;
  /// Removes a block silently; automatic starting blocks stay.
  void RemoveActor(Actor* actor) override;
  /// Remembers that the automatic blocks are placed; nothing is raised.
  void TurretBlocksBuildingDidFinish() override;
  /// The previous builder's progress after the automatic blocks: raises BuilderReady.
  void ListenedBuilderBuildingProgressed(Builder& builder) override;

  /// The most blocks the turret may hold, automatic ones included.
  int MaxNumberOfBlocks() const { return maxNumberOfBlocks; }
  /// Configures the maximum (templates built in code).
  void SetMaxNumberOfBlocks(int value) { maxNumberOfBlocks = value; }
  /// True once every automatic template is placed.
  bool AutoBuildingFinished() const { return autoBuildingFinished; }

  /// Registers the serialized field ("maxNumberOfBlocks").
  static void Reflect(engine::TypeBuilder<AlternateTurretBuilder>& type);

 private:
  int maxNumberOfBlocks = 0;
  bool autoBuildingFinished = false;
};

}  // namespace velmorra

#pragma once
/// The computer opponent's builder: each time the builder before it in the ring progresses,
/// it places its next picked template `Delay` seconds later, and finishes by itself at its
/// maximum.

#include "battle/build/TurretBuilder.h"

namespace velmorra {

/// Its delayed "AddNextBlock" is armed once per progress of the previous builder and never
/// cancelled first, so two quick progresses place two blocks.
class AlternateAutoTurretBuilder : public TurretBuilder {
 public:
  /// Places a block (raising BuildingProgressed) unless the turret holds MaxNumberOfBlocks;
  /// at the maximum marks the builder completed and raises BuildingFinished.
  void AddActor(Actor* actorPrefab) override;
  /// Removes a block (raising BuildingProgressed); automatic starting blocks stay.
  void RemoveActor(Actor* actor) override;
  /// Does nothing: the builder finishes at its maximum instead.
  void TurretBlocksBuildingDidFinish() override;
  /// The previous builder progressed: arms "AddNextBlock" after Delay while picked templates
  /// are left.
  void ListenedBuilderBuildingProgressed(Builder& builder) override;
  /// Places the next picked template and moves on to the one after it, also when nothing
  /// was placed.
  void AddNextBlock();

  /// The most blocks the turret may hold, automatic ones included.
  int MaxNumberOfBlocks() const { return maxNumberOfBlocks; }
  /// Configures the maximum (templates built in code).
  void SetMaxNumberOfBlocks(int value) { maxNumberOfBlocks = value; }
  /// Scaled seconds between the previous builder's progress and the next block.
  float Delay() const { return delay; }
  /// Configures the delay (templates built in code).
  void SetDelay(float value) { delay = value; }
  /// The position of the next picked template to place.
  int ActualInteractiveIndex() const { return actualInteractiveIndex; }

  /// Registers the serialized fields ("maxNumberOfBlocks", "delay") and the named method
  /// "AddNextBlock".
  static void Reflect(engine::TypeBuilder<AlternateAutoTurretBuilder>& type);

 private:
  int maxNumberOfBlocks = 0;
  float delay = 0;
  int actualInteractiveIndex = 0;
};

}  // namespace velmorra

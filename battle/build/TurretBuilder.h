#pragma once
/// A builder that stacks block objects on its turret floor by floor: first its automatic
/// templates, one every half second, then (in its subclasses) the picked ones.

#include "battle/build/Builder.h"

#include "engine/core/Routines.h"

#include <vector>

namespace velmorra {

/// The plain turret builder: it places its automatic blocks and finishes by itself.
class TurretBuilder : public Builder {
 public:
  /// The scaled seconds between two automatic blocks, and after the last one.
  static constexpr float AutoBlockInterval = 0.5f;

  /// The turret.
  ICombatZone* Zone() const override;
  /// Starts the routine "BuildTurretBlocks" when a turret is set; without one the builder
  /// never finishes.
  void Build() override;
  /// Places the block; on success raises BuildingProgressed.
  void AddActor(Actor* actorPrefab) override;
  /// Removes the block; on success raises BuildingProgressed.
  void RemoveActor(Actor* actor) override;
  /// Every automatic template is placed: marks the builder completed and raises
  /// BuildingFinished.
  virtual void TurretBlocksBuildingDidFinish();

  /// The turret this builder fills, or null.
  velmorra::Turret* Turret() const { return turret.Get(); }
  /// Configures the turret (templates built in code).
  void SetTurret(velmorra::Turret* value);
  /// The block templates placed by the builder itself, in order; filled by the match set-up
  /// before building.
  std::vector<engine::Ref<Block>>& AutoBlockPrefabs() { return autoBlockPrefabs; }
  /// The picked block templates, in order; filled by the match set-up before building.
  std::vector<engine::Ref<Block>>& InteractiveBlockPrefabs() { return interactiveBlockPrefabs; }

  /// Registers the serialized fields ("turret", "autoBlockPrefabs", "interactiveBlockPrefabs").
  static void Reflect(engine::TypeBuilder<TurretBuilder>& type);

 protected:
  /// The turret's block count (its sorted blocks), 0 without a turret.
  int BlockCount() const;
  /// True when `actor` bears the object name of one of the automatic templates: such
  /// starting blocks stay on the turret.
  bool IsAutoBlock(const Actor& actor) const;
  /// The shared placing step: instantiates a block template under the turret, closes the
  /// floors' gaps and puts the copy on the next floor. False when nothing was placed.
  bool PlaceBlock(Actor* actorPrefab);
  /// The shared removing step: takes a block of the turret off its floor and lets the blocks
  /// above move down one floor; the block's object stays. False when nothing was removed.
  bool RemoveBlock(Actor* actor);

 private:
  engine::Routine BuildTurretBlocks();

  engine::Ref<velmorra::Turret> turret;
  std::vector<engine::Ref<Block>> autoBlockPrefabs;
  std::vector<engine::Ref<Block>> interactiveBlockPrefabs;
};

}  // namespace velmorra

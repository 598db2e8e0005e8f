#pragma once
/// One floor of a turret: a combat actor in its own right and the zone of the units its
/// abilities create. It passes its units' target questions to its turret and re-raises their
/// kill credit.

#include "battle/model/CombatActor.h"
#include "battle/model/ForwardingCombatZone.h"

namespace velmorra {

/// A block; base blocks decide the end of the battle.
class Block : public CombatActor, public ForwardingCombatZone<ICombatZone> {
 public:
  /// The object template this block was instantiated from; set by the builder.
  Block* Prefab() const { return prefab.Get(); }
  /// Sets the template.
  void SetPrefab(Block* value) { prefab = value; }
  /// The actors (units) held, in the order they joined.
  const ActorList& Actors() const { return actors; }
  /// True for a base block.
  bool IsBaseBlock() const { return isBaseBlock; }
  /// Configures the base flag (templates built in code).
  void SetIsBaseBlock(bool value) { isBaseBlock = value; }
  /// Whether the turret can level this block up now.
  bool IsLevelable() const { return isLevelable; }
  /// Raises BlockIsLevelable when it turns from false to true, then stores the value.
  void SetIsLevelable(bool value);
  /// Modifiers every joining unit receives.
  const std::vector<engine::Ref<velmorra::Modifier>>& LocalModifiers() const { return localModifiers; }

  // --- actor overrides ------------------------------------------------------------------------
  /// The block's position among its turret's in-combat blocks; -1 when not among them.
  int FloorIndex() const override;
  /// The block itself: units created by its abilities join it.
  ICombatZone* UnitZone() override;
  /// Through the zone: the turret's team's controller.
  GameplayControllerBase* GameplayController() const override;
  /// Through the zone: the turret.
  Turret* ContainerTurret() const override;
  /// Through the zone: the turret's team.
  velmorra::Team* Team() const override;
  /// Ends the block's own gameplay, then that of every unit it holds.
  void EndGameplay() override;
  /// Raises BlockLevelWasUpdated, then brings every unit to the block's level.
  void LevelWasUpdated() override;
  /// Calls the visitor's block overload.
  void Accept(IFoundationVisitor* visitor) override;

  // --- zone -----------------------------------------------------------------------------------
  /// The block's own scene object.
  engine::SceneObject* SceneObject() const override;
  /// Applies the turret's and the block's local modifiers, holds the actor, raises ActorAdded
  /// and begins the actor's gameplay.
  void AddActor(Actor* actor) override;
  /// Ends a held actor's gameplay, re-parents it to the graveyard and lets it go.
  void RemoveActor(Actor* actor) override;
  /// The turret's answer for the block itself (the attacker is not passed on).
  CombatActor* GetAutoTarget(CombatActor* source) override;
  /// The turret's answer; no list without a zone.
  OptionalCombatActorList GetAlliedTargets() override;
  /// The held combat actors in join order (not the block itself).
  CombatActorList GetCombatActors() override;
  /// The block.
  CombatActor* SelfCombatActor() override;

  // --- block operations -----------------------------------------------------------------------
  /// The actor enemy units hit on this floor: the last unit to join, else the block itself.
  CombatActor* GetFrontLineActor();
  /// Keeps the modifier for joining units and applies it to the units held now.
  void AddLocalModifier(velmorra::Modifier* modifier);
  /// Applies the modifier to the block and to the units held now, without keeping it.
  void AddZoneModifier(velmorra::Modifier* localModifier);
  /// Raises BlockAddedToTurret.
  void SendAddedEvent();
  /// A new context of `modifier` with Owner the actor and Target the actor as a combat actor,
  /// added to the actor's contexts. Null modifiers and actors are ignored.
  static void ApplyModifier(velmorra::Modifier* modifier, Actor* actor);

  /// (block) IsLevelable turned true.
  Event<Block&> BlockIsLevelable;
  /// (block) the level rose, before the units take it.
  Event<Block&> BlockLevelWasUpdated;
  /// (block, actor, target) one of the block's actors defeated a target.
  Event<ICombatZone&, CombatActor&, CombatActor&> ActorDefeatedTarget;
  /// (block) raised by SendAddedEvent only.
  Event<Block&> BlockAddedToTurret;

  /// Registers the serialized fields ("isBaseBlock", "localModifiers").
  static void Reflect(engine::TypeBuilder<Block>& type);

 protected:
  /// The block's zone (its turret): it answers the graveyard, opposing and neutral questions.
  ICombatZone* ZoneAbove() const override { return Zone(); }

 private:
  void BeginActorGameplay(Actor* actor);
  void HeldActorDefeatedTarget(CombatActor& actor, CombatActor& target);
  bool Holds(const Actor* actor) const;

  engine::Ref<Block> prefab;
  ActorList actors;
  bool isBaseBlock = false;
  bool isLevelable = false;
  std::vector<engine::Ref<velmorra::Modifier>> localModifiers;
};

}  // namespace velmorra

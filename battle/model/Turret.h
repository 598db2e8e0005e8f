#pragma once
/// What one player fights with: a stack of blocks by floor, the battle's gold that pays for
/// block level-ups, one stored power-up, the player's turret-wide modifiers and the valor
/// reward. It is the zone of its blocks and is beaten when only base blocks are in combat.

#include "battle/model/Actor.h"
#include "battle/model/ForwardingCombatZone.h"

#include <map>
#include <memory>
#include <optional>
#include <string_view>

namespace velmorra {

/// A turret. It is never given a zone itself: its actor part only owns power-up activations.
class Turret : public Actor, public ForwardingCombatZone<velmorra::Team> {
 public:
  /// The name of the stat that carries a used power-up's amount into its ability.
  static constexpr const char* TotalAmountStatName = "Total Amount";

  /// No blocks, no team, gold 0, in combat.
  Turret();

  // --- data -----------------------------------------------------------------------------------
  /// Prices block level-ups; without one no block is levelable.
  BlockLevelUpCostConfig* BlockLevelUpCost() const;
  /// Configures the cost (templates built in code).
  void SetBlockLevelUpCost(BlockLevelUpCostConfig* value);
  /// Every block placed, by floor; destroyed blocks stay.
  const std::map<int, engine::Ref<Block>>& Blocks() const { return blocks; }
  /// The blocks by ascending floor; once the turret has a team, only those in combat. Read
  /// from a cache that SetBlock reloads and a leaving block drops (a new list every call).
  std::vector<Block*> SortedBlocks();
  /// A new list computed as SortedBlocks is.
  std::vector<Block*> LoadSortedBlocks() const;
  /// Drops the sorted cache.
  void SetSortedBlocksNeedReload();
  /// Modifiers every placed block and every joining unit receive.
  const std::vector<engine::Ref<velmorra::Modifier>>& LocalModifiers() const { return localModifiers; }
  /// The team the turret fights for; null until its team begins gameplay.
  velmorra::Team* Team() const override;
  /// Sets the team.
  void SetTeam(velmorra::Team* value);
  /// The turret's number in the battle.
  int Index() const { return index; }
  /// Sets the number.
  void SetIndex(int value) { index = value; }
  /// Battle gold.
  int Gold() const { return gold; }
  /// Stores a different value, refreshes the levelable flags and raises GoldValueChanged;
  /// the current value raises nothing.
  void SetGold(int value);
  /// The stored power-up, or null.
  ActivatedCollectibleContext* PowerUpContext() const { return powerUpContext.get(); }
  /// Replaces the stored power-up (null: none). Raises nothing and subscribes to nothing:
  /// only AddPowerUp follows its collectible's dismissal.
  void SetPowerUpContext(std::unique_ptr<ActivatedCollectibleContext> value);
  /// Valor points earned in the battle.
  int Reward() const { return reward; }
  /// Sets the reward.
  void SetReward(int value) { reward = value; }

  // --- actor overrides ------------------------------------------------------------------------
  /// Always 0.
  int FloorIndex() const override;
  /// The team's controller; null without a team.
  GameplayControllerBase* GameplayController() const override;
  /// Begins every block's gameplay with this turret as zone (needs a team).
  void BeginGameplay() override;
  /// Stores the lose test, leaves combat and ends every block's gameplay.
  void EndGameplay() override;
  /// Raises AbilityFinished, then drops the activation's ability from Abilities.
  void AbilityActivationFinished(AbilityActivationContext& context) override;

  // --- zone -----------------------------------------------------------------------------------
  /// The turret's own scene object.
  engine::SceneObject* SceneObject() const override;
  /// The turret itself.
  Turret* ContainerTurret() const override;
  /// Does nothing: blocks are placed with SetBlock.
  void AddActor(Actor* actor) override;
  /// A destroyed block leaving; may beat the turret.
  void RemoveActor(Actor* actor) override;
  /// For a block: the front line of the enemy turret at the block's position.
  CombatActor* GetAutoTarget(CombatActor* source) override;
  /// This turret's combat actors.
  OptionalCombatActorList GetAlliedTargets() override;
  /// Every block by floor, each followed by its combat actors; destroyed ones included.
  CombatActorList GetCombatActors() override;
  /// Null.
  CombatActor* SelfCombatActor() override;

  // --- building -------------------------------------------------------------------------------
  /// Clears the floor, places the block there (null: the floor stays empty) and reloads the
  /// sorted list at once.
  void SetBlock(int floorIndex, Block* block);
  /// Applies the local modifiers to the block and stores it on the floor; false for null.
  bool AddBlockIfNeeded(int floorIndex, Block* block);
  /// Renumbers the floors 0 … n−1 in their sorted order.
  void TrimBlocks();

  // --- gameplay -------------------------------------------------------------------------------
  /// Listens to the block's kill credit, gives it this zone and the coordinator and begins it.
  void BeginBlockGameplay(Block* block, velmorra::AbilityActivationCoordinator* coordinator);
  /// Stops listening to the block's kill credit.
  void EndBlockGameplay(Block* block);

  // --- economy --------------------------------------------------------------------------------
  /// The blocks that can be levelled now (recomputed; updates their flags).
  std::vector<Block*> LevelableBlocks() { return GetLevelableBlocks(); }
  /// A new list of the sorted blocks that can be levelled now; updates every flag.
  std::vector<Block*> GetLevelableBlocks();
  /// A next level configuration exists, a cost configuration exists and the gold suffices.
  bool IsBlockLevelable(Block* block);
  /// Pays for the block's level-up if possible.
  bool CouldPayForLevelUp(Block* block);
  /// Pays and raises the block one level, then raises BlockDidLevelUp.
  void LevelUpBlock(Block* block);
  /// The sum of the levels of the sorted blocks.
  int BlockLevel();

  // --- power-up -------------------------------------------------------------------------------
  /// Adds a positive amount to the power-up of this collectible's kind.
  void AddPowerUp(Collectible* collectible, float amount);
  /// AddPowerUp without its checks.
  void HandleAddPowerUp(Collectible* collectible, float amount);
  /// Uses the stored power-up, if any.
  void UsePowerUp();
  /// Fires the stored power-up's ability with its total in "Total Amount".
  void HandleUsePowerUp();

  // --- modifiers ------------------------------------------------------------------------------
  /// Keeps the modifier and applies it to every placed block.
  void AddLocalModifier(velmorra::Modifier* modifier);
  /// Applies the modifier to every sorted block and its present units, without keeping it.
  void AddZoneModifier(velmorra::Modifier* modifier);

  // --- queries --------------------------------------------------------------------------------
  /// True when a placed block has that object name.
  bool HasBlockNamed(std::string_view name) const;
  /// The first sorted block with that object name, or null.
  Block* GetBlock(std::string_view blockName);
  /// The block's position in SortedBlocks, or -1.
  int GetBlockIndex(const Block* block);
  /// The front line at a position, clamped to the sorted blocks; null without blocks.
  CombatActor* GetFrontLineActor(int floorIndex);
  /// The lose test: every sorted block is a base block (stored once gameplay ended).
  bool HasOnlyBaseBlocks();
  /// The opposing turret at the same position; null without a team.
  Turret* EnemyTurret() const;

  /// (turret, actor, target) one of its blocks re-raised a unit's kill.
  Event<ICombatZone&, CombatActor&, CombatActor&> ActorDefeatedTarget;
  /// (turret) after the gold changed to a different value.
  Event<Turret&> GoldValueChanged;
  /// (turret) after an amount was added to the power-up, and after it was used.
  Event<Turret&> PowerUpValueChanged;
  /// (turret) a collectible whose power-up is stored was dismissed.
  Event<Turret&> ActivatedCollectibleDismissed;
  /// (turret, block) after a block was paid for and raised one level.
  Event<Turret&, Block&> BlockDidLevelUp;
  /// (turret) the turret begins gameplay with a team, before its blocks begin.
  Event<Turret&> TurretGameplayStarted;
  /// (turret) a block left and only base blocks are in combat.
  Event<Turret&> TurretIsOutOfCombat;

  /// Registers the serialized fields ("blockLevelUpCost", "localModifiers").
  static void Reflect(engine::TypeBuilder<Turret>& type);

 protected:
  /// Only the scene destroys turrets.
  ~Turret() override;
  /// The turret's team: it answers the graveyard, opposing and neutral questions.
  velmorra::Team* ZoneAbove() const override { return Team(); }

 private:
  bool IsCachedSortedBlock(const Block* block) const;
  void BlockActorDefeatedTarget(ICombatZone& zone, CombatActor& actor, CombatActor& target);
  void PowerUpCollectibleDismissed(Actor& collectible);

  engine::Ref<BlockLevelUpCostConfig> blockLevelUpCost;
  std::map<int, engine::Ref<Block>> blocks;
  std::optional<std::vector<engine::Ref<Block>>> sortedBlocks;
  std::vector<engine::Ref<velmorra::Modifier>> localModifiers;
  engine::Ref<velmorra::Team> team;
  int index = 0;
  int gold = 0;
  std::unique_ptr<ActivatedCollectibleContext> powerUpContext;
  int reward = 0;
  bool isInCombat = true;
  bool hasOnlyBaseBlocks = false;
};

}  // namespace velmorra

/*
 * Manages a stack of blocks and everything that depends on which of them still fight. Two views of
 * the stack exist: the floor map, which keeps destroyed blocks, and a cached list of those in
 * combat, from which positions, level-ups and the lose test are worked out. A leaving block drops
 * the cache, and if only base blocks remain the team is told, which in turn ends this turret. Gold
 * changes refresh the blocks' levelable flags. Power-ups collect in a single slot until they are
 * fired as an ability. Loops that call out to other code mostly run over copies.
 */
#include "battle/model/Turret.h"

#include "battle/abilities/Ability.h"
#include "battle/abilities/AbilityActivationContext.h"
#include "battle/model/ActivatedCollectibleContext.h"
#include "battle/model/Block.h"
#include "battle/model/BlockLevelUpCostConfig.h"
#include "battle/model/Collectible.h"
#include "battle/model/CombatStat.h"
#include "battle/model/Team.h"
#include "battle/modifiers/Modifier.h"
#include "foundation/EventUtilities.h"
#include "foundation/LinearAttribute.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/SceneObject.h"

#include <algorithm>

namespace velmorra {

static engine::Registration<Turret> registration("Turret");

void Turret::Reflect(engine::TypeBuilder<Turret>& type) {
  type.Base<Actor>().Field("blockLevelUpCost", &Turret::blockLevelUpCost).Field("localModifiers", &Turret::localModifiers);
}

Turret::Turret() = default;
// Defined here because destroying the unique_ptr member needs the complete
// ActivatedCollectibleContext type, which this file includes.
Turret::~Turret() = default;

BlockLevelUpCostConfig* Turret::BlockLevelUpCost() const { return blockLevelUpCost.Get(); }

void Turret::SetBlockLevelUpCost(BlockLevelUpCostConfig* value) { blockLevelUpCost = value; }

velmorra::Team* Turret::Team() const { return team.Get(); }

void Turret::SetTeam(velmorra::Team* value) { team = value; }

// --- floors and the sorted list -----------------------------------------------------------------

std::vector<Block*> Turret::SortedBlocks() {
  // An unset optional means "reload"; an empty vector is a valid cached result. The cache holds
  // references, so blocks that have since vanished are skipped when it is read.
  if (!sortedBlocks) {
    const std::vector<Block*> loaded = LoadSortedBlocks();
    sortedBlocks.emplace(loaded.begin(), loaded.end());
  }
  std::vector<Block*> list;
  for (const engine::Ref<Block>& block : *sortedBlocks) {
    if (block) list.push_back(block.Get());
  }
  return list;
}

bool Turret::IsCachedSortedBlock(const Block* block) const {
  return sortedBlocks && std::ranges::any_of(*sortedBlocks, [block](const engine::Ref<Block>& b) { return b.Get() == block; });
}

std::vector<Block*> Turret::LoadSortedBlocks() const {
  std::vector<Block*> list;
  const bool inBattle = Team() != nullptr;
  // The map iterates by ascending floor, so no sort is needed. With blocks on floors 0, 2 and 5
  // and the one on 2 out of combat, a turret with a team yields those on 0 and 5, one without a
  // team all three.
  for (const auto& [floor, ref] : blocks) {
    Block* block = ref.Get();
    if (block == nullptr) continue;
    if (inBattle && !block->IsInCombat()) continue;
    list.push_back(block);
  }
  return list;
}

void Turret::SetSortedBlocksNeedReload() { sortedBlocks.reset(); }

void Turret::SetBlock(int floorIndex, Block* block) {
  // Erased first, so a null block leaves the floor empty instead of keeping the old one.
  blocks.erase(floorIndex);
  AddBlockIfNeeded(floorIndex, block);
  // Reloaded at once rather than only dropped, so no reader between this change and the
  // next one can see a list that misses it.
  sortedBlocks.reset();
  SortedBlocks();
}

bool Turret::AddBlockIfNeeded(int floorIndex, Block* block) {
  if (block == nullptr) return false;
  // Gives a new block the modifiers added before it was placed; AddLocalModifier covers the blocks
  // already standing. The sorted cache is not touched here, that is SetBlock's part.
  const std::vector<engine::Ref<velmorra::Modifier>> modifiers = localModifiers;
  for (const auto& modifier : modifiers) Block::ApplyModifier(modifier.Get(), block);
  blocks[floorIndex] = block;
  return true;
}

void Turret::TrimBlocks() {
  // Taken before the map is cleared, since a reload reads the map. Floors 1, 4 and 7 become 0, 1
  // and 2. Blocks missing from the sorted list, such as destroyed ones during battle, are dropped
  // from the map. The order stays the same, so the cache is kept.
  const std::vector<Block*> sorted = SortedBlocks();
  blocks.clear();
  for (std::size_t i = 0; i < sorted.size(); ++i) blocks[static_cast<int>(i)] = sorted[i];
}

int Turret::GetBlockIndex(const Block* block) {
  // Counted over the kept list in place: every automatic target asks, on every retry.
  if (!sortedBlocks) SortedBlocks();
  int index = 0;
  for (const engine::Ref<Block>& held : *sortedBlocks) {
    const Block* current = held.Get();
    // Vanished blocks do not count, which keeps the index in step with SortedBlocks: in a cache of
    // A, a vanished block and C, C has index 1.
    if (current == nullptr) continue;
    if (current == block) return index;
    ++index;
  }
  return -1;
}

// --- actor overrides ----------------------------------------------------------------------------

int Turret::FloorIndex() const { return 0; }

GameplayControllerBase* Turret::GameplayController() const {
  velmorra::Team* current = Team();
  return current != nullptr ? current->GameplayController() : Actor::GameplayController();
}

void Turret::BeginGameplay() {
  Actor::BeginGameplay();
  // The actor part begins either way; without a team the blocks stay idle and no event is raised.
  if (Team() == nullptr) return;
  EventUtilities::Notify(TurretGameplayStarted, *this);
  // A copy, because beginning a block may run code that places blocks and so changes the map.
  const auto placed = blocks;
  for (const auto& [floor, block] : placed) BeginBlockGameplay(block.Get(), AbilityActivationCoordinator());
}

void Turret::BeginBlockGameplay(Block* block, velmorra::AbilityActivationCoordinator* coordinator) {
  if (block == nullptr) return;
  block->ActorDefeatedTarget.Add(this, &Turret::BlockActorDefeatedTarget);
  block->SetZone(this);
  block->SetAbilityActivationCoordinator(coordinator);
  block->BeginGameplay();
}

void Turret::EndBlockGameplay(Block* block) {
  if (block != nullptr) block->ActorDefeatedTarget.Remove(this, &Turret::BlockActorDefeatedTarget);
}

void Turret::EndGameplay() {
  Actor::EndGameplay();
  // Must be evaluated while isInCombat is still true, as HasOnlyBaseBlocks answers from the stored
  // value afterwards. On a second call it therefore returns the first result, and ending the
  // blocks below cannot alter it.
  hasOnlyBaseBlocks = HasOnlyBaseBlocks();
  isInCombat = false;
  const auto placed = blocks;
  for (const auto& [floor, ref] : placed) {
    Block* block = ref.Get();
    if (block == nullptr) continue;
    // Removed before the block ends, so a kill raised while it shuts down is not relayed.
    block->ActorDefeatedTarget.Remove(this, &Turret::BlockActorDefeatedTarget);
    block->EndGameplay();
  }
}

void Turret::AbilityActivationFinished(AbilityActivationContext& context) {
  Actor::AbilityActivationFinished(context);
  Ability* ability = context.GetAbility();
  // Takes back what HandleUsePowerUp appended, once the base class has dealt with the finished
  // activation.
  EraseAbility(ability);
}

// --- zone ---------------------------------------------------------------------------------------

engine::SceneObject* Turret::SceneObject() const { return &GetSceneObject(); }

Turret* Turret::ContainerTurret() const { return const_cast<Turret*>(this); }

void Turret::AddActor(Actor* /*actor*/) {}

void Turret::RemoveActor(Actor* actor) {
  auto* block = dynamic_cast<Block*>(actor);
  if (block == nullptr) return;
  // As cached: the leaving block is no longer in combat, but the cache still holds it.
  if (!IsCachedSortedBlock(block)) return;
  block->ActorDefeatedTarget.Remove(this, &Turret::BlockActorDefeatedTarget);
  // Dropped before the lose test so that the test reloads without the leaving block. If a base
  // block and one other stood and the other leaves, only the base block is left and the event is
  // raised; an empty list counts as beaten too.
  sortedBlocks.reset();
  if (HasOnlyBaseBlocks()) EventUtilities::Notify(TurretIsOutOfCombat, *this);
}

CombatActor* Turret::GetAutoTarget(CombatActor* source) {
  auto* block = dynamic_cast<Block*>(source);
  if (block == nullptr) return nullptr;
  // The position among the blocks in combat, not the floor number. With floors 0, 1 and 2 and the
  // middle block gone, the block on floor 2 asks for position 1.
  const int position = GetBlockIndex(block);
  velmorra::Team* current = Team();
  if (position < 0 || current == nullptr) return nullptr;
  return current->GetAutoTarget(this, position);
}

OptionalCombatActorList Turret::GetAlliedTargets() { return GetCombatActors(); }

CombatActorList Turret::GetCombatActors() {
  CombatActorList list;
  // Reads the floor map rather than the sorted list, which is why destroyed blocks appear here.
  for (const auto& [floor, ref] : blocks) {
    Block* block = ref.Get();
    if (block == nullptr) continue;
    list.push_back(block);
    for (CombatActor* actor : block->GetCombatActors()) list.push_back(actor);
  }
  return list;
}

CombatActor* Turret::SelfCombatActor() { return nullptr; }

void Turret::BlockActorDefeatedTarget(ICombatZone& zone, CombatActor& actor, CombatActor& target) {
  auto* block = dynamic_cast<Block*>(&zone);
  if (block == nullptr) return;
  if (std::ranges::none_of(blocks, [block](const auto& entry) { return entry.second.Get() == block; })) return;
  // Passes the kill on with this turret in place of the block as the zone;
  // Team::TurretActorDefeated casts that zone back to a turret.
  EventUtilities::Notify(ActorDefeatedTarget, *this, actor, target);
}

// --- economy ------------------------------------------------------------------------------------

void Turret::SetGold(int value) {
  if (value == gold) return;
  gold = value;
  // Called for its effect on the flags, so the result is ignored. It compares against the gold
  // just stored and runs before the event, so handlers read flags that match the new gold.
  GetLevelableBlocks();
  EventUtilities::Notify(GoldValueChanged, *this);
}

std::vector<Block*> Turret::GetLevelableBlocks() {
  std::vector<Block*> levelable;
  // Copied: a BlockIsLevelable handler may change the turret's blocks.
  const std::vector<Block*> sorted = SortedBlocks();
  for (Block* block : sorted) {
    const bool can = IsBlockLevelable(block);
    block->SetIsLevelable(can);
    if (can) levelable.push_back(block);
  }
  return levelable;
}

bool Turret::IsBlockLevelable(Block* block) {
  BlockLevelUpCostConfig* cost = BlockLevelUpCost();
  // No configuration for the next level means the block is at its top level. The null test comes
  // first because the later ones use the block.
  if (block == nullptr || block->GetLevelConfig(block->Level() + 1) == nullptr || cost == nullptr) return false;
  return gold >= cost->GetCost(block);
}

bool Turret::CouldPayForLevelUp(Block* block) {
  BlockLevelUpCostConfig* cost = BlockLevelUpCost();
  if (block == nullptr || cost == nullptr) return false;
  const int price = cost->GetCost(block);
  if (gold < price) return false;
  // On success the gold is already spent when this returns true: 120 gold at a price of 50 leaves
  // 70. The next level is not checked here; LevelUpBlock does that beforehand.
  SetGold(gold - price);
  return true;
}

void Turret::LevelUpBlock(Block* block) {
  if (block == nullptr) return;
  const std::vector<Block*> levelable = GetLevelableBlocks();
  // Being in this list proves that the block is in the sorted list and has a next level. The gold
  // is still checked again when paying, because refreshing the flags may have run handlers that
  // spent it.
  if (std::ranges::find(levelable, block) == levelable.end()) return;
  if (!CouldPayForLevelUp(block)) return;
  block->SetLevel(block->Level() + 1);
  EventUtilities::Notify(BlockDidLevelUp, *this, *block);
}

int Turret::BlockLevel() {
  int sum = 0;
  for (Block* block : SortedBlocks()) sum += block->Level();
  return sum;
}

// --- power-up -----------------------------------------------------------------------------------

void Turret::AddPowerUp(Collectible* collectible, float amount) {
  // Written as a negation so that NaN is turned away along with zero and negative amounts.
  if (collectible == nullptr || !(amount > 0)) return;
  HandleAddPowerUp(collectible, amount);
}

void Turret::HandleAddPowerUp(Collectible* collectible, float amount) {
  if (collectible == nullptr) return;
  Collectible* stored = powerUpContext ? powerUpContext->Collectible() : nullptr;
  // Kinds are compared by object name. A further 3 of the stored kind turns a total of 2 into 5,
  // while another name starts a new context and the old total is lost. For the same kind the first
  // collectible stays the stored one.
  if (stored == nullptr || stored->Name() != collectible->Name()) {
    powerUpContext = std::make_unique<ActivatedCollectibleContext>();
    powerUpContext->SetCollectible(collectible);
    // Once per collectible: a second pick-up of the same one must not announce its
    // dismissal twice.
    collectible->Dismissed.Remove(this, &Turret::PowerUpCollectibleDismissed);
    collectible->Dismissed.Add(this, &Turret::PowerUpCollectibleDismissed);
  }
  powerUpContext->SetTotalAmount(powerUpContext->TotalAmount() + amount);
  EventUtilities::Notify(PowerUpValueChanged, *this);
}

void Turret::PowerUpCollectibleDismissed(Actor& /*collectible*/) {
  EventUtilities::Notify(ActivatedCollectibleDismissed, *this);
}

void Turret::SetPowerUpContext(std::unique_ptr<ActivatedCollectibleContext> value) {
  powerUpContext = std::move(value);
}

void Turret::UsePowerUp() {
  if (powerUpContext) HandleUsePowerUp();
}

void Turret::HandleUsePowerUp() {
  if (!powerUpContext) return;
  Collectible* collectible = powerUpContext->Collectible();
  Ability* ability = collectible != nullptr ? collectible->GetPowerUpAbility() : nullptr;
  const float total = powerUpContext->TotalAmount();
  // These early returns leave the power-up stored, so it can be tried again later.
  if (ability == nullptr || total == 0) return;
  // Without the stat the ability could not learn its strength: the power-up stays unused.
  CombatStat* totalAmount = GetStat(TotalAmountStatName);
  if (totalAmount == nullptr) return;
  // The stat is filled before activation because the ability reads its strength from there, and
  // the ability must be appended before it is activated.
  totalAmount->SetAmount(FloatLinearAttribute(total));
  AppendAbility(ability);
  ActivateAbility(ability);
  // Cleared before the event, so handlers already find the slot empty.
  powerUpContext.reset();
  EventUtilities::Notify(PowerUpValueChanged, *this);
}

// --- modifiers ----------------------------------------------------------------------------------

void Turret::AddLocalModifier(velmorra::Modifier* modifier) {
  if (modifier == nullptr) return;
  // Kept so that blocks placed later receive it through AddBlockIfNeeded; the loop below serves
  // those already placed, destroyed ones included.
  localModifiers.emplace_back(modifier);
  const auto placed = blocks;
  for (const auto& [floor, block] : placed) Block::ApplyModifier(modifier, block.Get());
}

void Turret::AddZoneModifier(velmorra::Modifier* modifier) {
  if (modifier == nullptr) return;
  const std::vector<Block*> sorted = SortedBlocks();
  for (Block* block : sorted) block->AddZoneModifier(modifier);
}

// --- queries ------------------------------------------------------------------------------------

bool Turret::HasBlockNamed(std::string_view name) const {
  // Searches every placed block, whereas GetBlock searches only the sorted ones: for a destroyed
  // block this can be true while GetBlock returns null.
  return std::ranges::any_of(blocks, [name](const auto& entry) { return entry.second && entry.second->Name() == name; });
}

Block* Turret::GetBlock(std::string_view blockName) {
  for (Block* block : SortedBlocks()) {
    if (block->Name() == blockName) return block;
  }
  return nullptr;
}

CombatActor* Turret::GetFrontLineActor(int floorIndex) {
  const std::vector<Block*> sorted = SortedBlocks();
  if (sorted.empty()) return nullptr;
  // Needs a non-empty list, since std::clamp requires the lower bound not to exceed the upper.
  // With three blocks, 5 becomes 2 and -1 becomes 0, so a taller stack still finds a target in a
  // shorter one.
  const int clamped = std::clamp(floorIndex, 0, static_cast<int>(sorted.size()) - 1);
  return sorted[static_cast<std::size_t>(clamped)]->GetFrontLineActor();
}

bool Turret::HasOnlyBaseBlocks() {
  if (!isInCombat) return hasOnlyBaseBlocks;
  return std::ranges::all_of(SortedBlocks(), [](Block* block) { return block->IsBaseBlock(); });
}

Turret* Turret::EnemyTurret() const {
  velmorra::Team* current = Team();
  // The cast only satisfies the parameter type: the team uses the pointer to look up this turret's
  // position.
  return current != nullptr ? current->GetEnemyTurret(const_cast<Turret*>(this)) : nullptr;
}

}  // namespace velmorra

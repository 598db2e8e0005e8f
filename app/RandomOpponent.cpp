/*
 * Equips a computer opponent at random in two stages. The floors stage draws blocks from the
 * opponent's archive into its builder's pick list; the second stage spends a budget of levels,
 * first on sigils and then on masteries for the picked blocks. Floors have to be generated first,
 * because masteries are shared out over the picks already in the builder. availableLevels carries
 * the remaining budget from step to step, and blocksQuantity tells how often each block was
 * picked, which is also the price of one mastery for it.
 */
#include "app/RandomOpponent.h"

#include "app/MatchConfig.h"
#include "app/PlayerController.h"
#include "battle/build/AlternateAutoTurretBuilder.h"
#include "battle/build/BuilderCoordinator.h"
#include "battle/model/Block.h"
#include "progression/Archive.h"
#include "progression/ArchiveController.h"
#include "progression/ItemConfig.h"
#include "progression/PlayerAccount.h"
#include "progression/PlayerAccountController.h"
#include "progression/SigilSession.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <algorithm>

namespace velmorra {

static engine::Registration<RandomFloorsGenerator> floorsRegistration("RandomFloorsGenerator");
static engine::Registration<RandomMasteriesAndSigilsGenerator> masteriesRegistration("RandomMasteriesAndSigilsGenerator");

namespace {

/// The opponent's builder: the second ordered builder, when it draws its own picks.
AlternateAutoTurretBuilder* OpponentBuilder(MatchConfig& config) {
  BuilderCoordinator* coordinator = config.BuilderCoordinator();
  // The size check protects the access to index 1 below. A second builder of another type makes
  // the cast give null, which callers treat like a missing builder.
  if (coordinator == nullptr || coordinator->OrderedBuilders().size() < 2) return nullptr;
  return dynamic_cast<AlternateAutoTurretBuilder*>(coordinator->OrderedBuilders()[1].Get());
}

}  // namespace

void RandomFloorsGenerator::Reflect(engine::TypeBuilder<RandomFloorsGenerator>& type) { type.Base<MatchConfigComponent>(); }

void RandomFloorsGenerator::GenerateFloors(MatchConfig& config) {
  PlayerController* opponent = config.OpponentPlayer();
  AlternateAutoTurretBuilder* builder = OpponentBuilder(config);
  if (opponent == nullptr || builder == nullptr || opponent->Archive() == nullptr) return;
  std::vector<BlockArchiveEntry*> candidates;
  for (const auto& entry : opponent->Archive()->BlockEntries()) {
    // Entries without a block are left out here, so the draw below can follow BlockItem()->Block()
    // without further checks.
    if (entry && entry->BlockItem() != nullptr && entry->BlockItem()->Block() != nullptr) candidates.push_back(entry.get());
  }
  // With a maximum of 6, five blocks are wanted; with only three candidates all three are used and
  // the loop ends early.
  const int wanted = builder->MaxNumberOfBlocks() - 1;
  if (static_cast<int>(candidates.size()) < wanted) {
    engine::Log::Warning("{}: the opponent holds {} block kinds for {} floors; its turret stays lower", Name(), candidates.size(), wanted);
  }
  for (int pick = 0; pick < wanted && !candidates.empty(); ++pick) {
    // The upper bound is taken as exclusive: with 4 candidates the index runs from 0 to 3.
    const int index = GetWorld().GetRandom().Range(0, static_cast<int>(candidates.size()));
    builder->InteractiveBlockPrefabs().emplace_back(candidates[static_cast<std::size_t>(index)]->BlockItem()->Block());
    // Removing the drawn entry keeps it from being picked again.
    candidates.erase(candidates.begin() + index);
  }
}

void RandomMasteriesAndSigilsGenerator::Reflect(engine::TypeBuilder<RandomMasteriesAndSigilsGenerator>& type) {
  type.Base<MatchConfigComponent>()
      .Field("presetConfigs", &RandomMasteriesAndSigilsGenerator::presetConfigs)
      .Field("sigilsToInscribe", &RandomMasteriesAndSigilsGenerator::sigilsToInscribe)
      .Field("shouldCalculateAvailableLevels", &RandomMasteriesAndSigilsGenerator::shouldCalculateAvailableLevels)
      .Field("prefixedAvailableLevels", &RandomMasteriesAndSigilsGenerator::prefixedAvailableLevels)
      .Field("masteriesDistributionFromTheTop", &RandomMasteriesAndSigilsGenerator::masteriesDistributionFromTheTop);
}

// Sets from code the same five values that Reflect exposes as fields.
void RandomMasteriesAndSigilsGenerator::Configure(std::vector<engine::Ref<MasteriesPresetConfig>> presets,
                                                  std::vector<engine::Ref<Sigil>> sigils, bool calculate, int prefixedLevels,
                                                  bool fromTheTop) {
  presetConfigs = std::move(presets);
  sigilsToInscribe = std::move(sigils);
  shouldCalculateAvailableLevels = calculate;
  prefixedAvailableLevels = prefixedLevels;
  masteriesDistributionFromTheTop = fromTheTop;
}

void RandomMasteriesAndSigilsGenerator::GenerateSigilsAndMasteries(MatchConfig& config) {
  PlayerController* opponent = config.OpponentPlayer();
  if (opponent == nullptr) return;
  // The budget starts afresh from the prefixed value on each call. When levels are to be
  // calculated, the local account's total turret level replaces it, or 0 without an accounts
  // controller.
  availableLevels = prefixedAvailableLevels;
  if (shouldCalculateAvailableLevels) {
    PlayerAccountController* accounts = PlayerAccountController::SharedController();
    availableLevels = accounts != nullptr ? accounts->Account().CalculateTurretTotalLevel() : 0;
  }
  // Sigils are paid first and masteries get the remainder: of 10 levels, sigils costing 6 leave 4.
  GenerateSigils(*opponent);
  if (AlternateAutoTurretBuilder* builder = OpponentBuilder(config)) GenerateMasteries(*opponent, *builder);
}

void RandomMasteriesAndSigilsGenerator::GenerateSigils(PlayerController& opponent) {
  Archive* archive = opponent.Archive();
  if (archive == nullptr) return;
  SigilSession& session = archive->GetSigilSession();
  const int slots = static_cast<int>(session.InscribedSigils().size());
  // An authored list replaces the random choice completely. With two authored sigils and three
  // slots, slots 0 and 1 are filled and slot 2 is not touched.
  if (!sigilsToInscribe.empty()) {
    // Authored sigils cost nothing; those beyond the slots have nowhere to go.
    for (int index = 0; index < static_cast<int>(sigilsToInscribe.size()) && index < slots; ++index) {
      session.AddInscribedSigil(sigilsToInscribe[static_cast<std::size_t>(index)].Get(), index);
    }
    return;
  }
  for (int index = 0; index < slots && availableLevels > 0; ++index) {
    // A failed search leaves the budget unchanged, so the next slot would face the same budget and
    // the same catalogue; the loop stops instead of trying it.
    if (!FindSuitableSigil(opponent, index)) break;
  }
}

bool RandomMasteriesAndSigilsGenerator::FindSuitableSigil(PlayerController& opponent, int inscribedSigilIndex) {
  Archive* archive = opponent.Archive();
  ArchiveController* archives = ArchiveController::SharedController();
  if (archive == nullptr || archives == nullptr) return false;
  int level = -1;
  // Takes the highest level the budget can pay for; only the sigil within that level is random. If
  // levels 2, 1 and 0 cost 6, 4 and 2, a budget of 5 gives level 1 and leaves 1.
  for (int candidate = 2; candidate >= 0; --candidate) {
    if (availableLevels >= SigilCost(candidate)) {
      level = candidate;
      break;
    }
  }
  if (level < 0) return false;
  const std::vector<Sigil*> sigils = archives->SigilCollectionFilteredByLevel(level);
  // A catalogue without a sigil of that level leaves the slot and the budget as they are.
  if (sigils.empty()) return false;
  const int index = GetWorld().GetRandom().Range(0, static_cast<int>(sigils.size()));
  archive->GetSigilSession().AddInscribedSigil(sigils[static_cast<std::size_t>(index)], inscribedSigilIndex);
  availableLevels -= SigilCost(level);
  return true;
}

int RandomMasteriesAndSigilsGenerator::CalculateHowManySameBlocks(const Block* blockToCheck, const std::vector<engine::Ref<Block>>& blocksList) {
  return static_cast<int>(std::ranges::count_if(blocksList, [blockToCheck](const engine::Ref<Block>& block) { return block.Get() == blockToCheck; }));
}

// Returns 0 for a block that was not picked, which GenerateMasteries relies on to tell whether a
// block has been entered yet.
int RandomMasteriesAndSigilsGenerator::CountOf(const Block* block) const {
  for (const auto& [key, count] : blocksQuantity) {
    if (key.Get() == block) return count;
  }
  return 0;
}

std::vector<Block*> RandomMasteriesAndSigilsGenerator::GetSortedBlocksForMasteries() const {
  std::vector<Block*> blocks;
  for (const auto& [block, count] : blocksQuantity) blocks.push_back(block.Get());
  // blocksQuantity keeps the order of first picks, so reversing it gives the blocks picked last
  // the first claim on the budget.
  if (masteriesDistributionFromTheTop) std::ranges::reverse(blocks);
  return blocks;
}

void RandomMasteriesAndSigilsGenerator::GenerateMasteries(PlayerController& opponent, AlternateAutoTurretBuilder& opponentBuilder) {
  const std::vector<engine::Ref<Block>> picks = opponentBuilder.InteractiveBlockPrefabs();
  for (const auto& block : picks) {
    // Each block is entered once with its full count: picks A, B, A give A 2 and B 1, and the
    // second A is skipped because its count is already known.
    if (!block || CountOf(block.Get()) > 0) continue;
    blocksQuantity.emplace_back(block, CalculateHowManySameBlocks(block.Get(), picks));
  }
  Archive* archive = opponent.Archive();
  if (archive == nullptr) return;
  for (Block* block : GetSortedBlocksForMasteries()) {
    if (block == nullptr) continue;
    // Stops at the first block that is too dear, even if a later one would be affordable: with 1
    // level left, a block counted twice ends the loop before one counted once.
    if (availableLevels < CountOf(block)) break;
    if (BlockArchiveEntry* entry = archive->GetBlockEntry(block)) FindBlockMasteriesPreset(opponent, *entry);
  }
}

void RandomMasteriesAndSigilsGenerator::FindBlockMasteriesPreset(PlayerController& opponent, BlockArchiveEntry& blockEntry) {
  BlockArchiveItem* item = blockEntry.BlockItem();
  if (item == nullptr) return;
  const int count = CountOf(item->Block());
  for (const auto& preset : presetConfigs) {
    // Several presets may name the same block; they are applied in list order for as long as the
    // budget covers one more mastery.
    if (availableLevels < count) break;
    if (preset && item->Identifier() == preset->BlockIdentifier()) GenerateBlockMasteries(opponent, blockEntry, *preset);
  }
}

void RandomMasteriesAndSigilsGenerator::GenerateBlockMasteries(PlayerController&, BlockArchiveEntry& blockEntry,
                                                               const MasteriesPresetConfig& config) {
  BlockArchiveItem* item = blockEntry.BlockItem();
  ArchiveController* archives = ArchiveController::SharedController();
  if (item == nullptr || archives == nullptr) return;
  // One mastery costs as many levels as the block was picked times. With a count of 2 and 5
  // levels, two identifiers are paid for, 1 level remains and the third ends the loop.
  const int count = CountOf(item->Block());
  for (const std::string& identifier : config.MasteriesIdentifierPreset()) {
    if (availableLevels < count) break;
    // The cost is paid also when the entry refuses the mastery (unknown, chosen, out of tier).
    if (MasteryArchiveItem* mastery = archives->GetMasteryItem(identifier)) blockEntry.AddMastery(mastery);
    availableLevels -= count;
  }
}

}  // namespace velmorra

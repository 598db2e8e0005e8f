#pragma once
/// The computer opponent of a quick match, fitted to the player when the live copy of the
/// template is created: `RandomFloorsGenerator` draws the blocks the opponent's builder places
/// from the opponent's account, and `RandomMasteriesAndSigilsGenerator` spends a budget of
/// levels, derived from the local player's progression, on sigils inscribed in the opponent's
/// account and on masteries of the drawn blocks. The floors generator comes first in the
/// template's list: the other one reads its picks.

#include "app/MatchConfigComponent.h"

#include "engine/core/Object.h"

#include <utility>
#include <vector>

namespace velmorra {

class AlternateAutoTurretBuilder;
class Block;
class BlockArchiveEntry;
class MasteriesPresetConfig;
class PlayerController;
class Sigil;

/// Picks the opponent's floors at random among the blocks its account holds.
class RandomFloorsGenerator : public MatchConfigComponent {
 public:
  void OnMatchInstanceCreated(MatchConfig& instance) override { GenerateFloors(instance); }
  /// `MaxNumberOfBlocks - 1` distinct kinds in the order drawn; stops early when the
  /// opponent's archive holds fewer, and does nothing without an opponent or its builder.
  void GenerateFloors(MatchConfig& config);

  static void Reflect(engine::TypeBuilder<RandomFloorsGenerator>& type);
};

/// Spends the opponent's budget on sigils first, then on masteries of its picks.
class RandomMasteriesAndSigilsGenerator : public MatchConfigComponent {
 public:
  const std::vector<engine::Ref<MasteriesPresetConfig>>& PresetConfigs() const { return presetConfigs; }
  const std::vector<engine::Ref<Sigil>>& SigilsToInscribe() const { return sigilsToInscribe; }
  bool ShouldCalculateAvailableLevels() const { return shouldCalculateAvailableLevels; }
  int PrefixedAvailableLevels() const { return prefixedAvailableLevels; }
  bool MasteriesDistributionFromTheTop() const { return masteriesDistributionFromTheTop; }
  /// The budget left.
  int AvailableLevels() const { return availableLevels; }
  /// The opponent's picks by block template with their number of copies, in order of first
  /// appearance.
  std::vector<std::pair<engine::Ref<Block>, int>>& BlocksQuantity() { return blocksQuantity; }

  /// Configures the generator (tests, tools).
  void Configure(std::vector<engine::Ref<MasteriesPresetConfig>> presets, std::vector<engine::Ref<Sigil>> sigils, bool calculate,
                 int prefixedLevels, bool fromTheTop);

  void OnMatchInstanceCreated(MatchConfig& instance) override { GenerateSigilsAndMasteries(instance); }
  void GenerateSigilsAndMasteries(MatchConfig& config);
  void GenerateSigils(PlayerController& opponent);
  /// Inscribes the dearest sigil the budget pays for into slot `index`; false when none.
  bool FindSuitableSigil(PlayerController& opponent, int inscribedSigilIndex);
  void GenerateMasteries(PlayerController& opponent, AlternateAutoTurretBuilder& opponentBuilder);
  static int CalculateHowManySameBlocks(const Block* blockToCheck, const std::vector<engine::Ref<Block>>& blocksList);
  std::vector<Block*> GetSortedBlocksForMasteries() const;
  void FindBlockMasteriesPreset(PlayerController& opponent, BlockArchiveEntry& blockEntry);
  void GenerateBlockMasteries(PlayerController& opponent, BlockArchiveEntry& blockEntry, const MasteriesPresetConfig& config);

  /// The cost of a sigil of `level` in levels: 4 × (level + 1).
  static int SigilCost(int level) { return 4 * (level + 1); }

  static void Reflect(engine::TypeBuilder<RandomMasteriesAndSigilsGenerator>& type);

 private:
  int CountOf(const Block* block) const;

  std::vector<engine::Ref<MasteriesPresetConfig>> presetConfigs;
  std::vector<engine::Ref<Sigil>> sigilsToInscribe;
  bool shouldCalculateAvailableLevels = false;
  int prefixedAvailableLevels = 0;
  bool masteriesDistributionFromTheTop = false;
  int availableLevels = 0;
  std::vector<std::pair<engine::Ref<Block>, int>> blocksQuantity;
};

}  // namespace velmorra

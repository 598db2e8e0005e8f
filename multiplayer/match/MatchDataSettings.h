#pragma once
/// The settings of the match data: the two seed texts of its record hashes (both peers must
/// hold the same ones; they live with the game's other seeds in the hash seed setting) and the
/// bounds that data from a peer must keep, authored in the template "Prefabs/Match Data
/// Settings". Without seeds the adapters neither write nor read match data.

#include "engine/core/Component.h"

#include <string>

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace velmorra {

/// The values themselves, as the adapters and the validator read them.
struct MatchDataLimits {
  /// Seed of the match-state record's hash (36 characters, GUID form).
  std::string matchDataHashSeed;
  /// Seed of the participant records' hashes.
  std::string participantDataHashSeed;
  /// Fewest and most blocks a stored turret may have (the builders' bounds).
  int minTurretBlocks = 1;
  int maxTurretBlocks = 6;
  /// The most valor one side can earn in one battle.
  int maxBattleReward = 200;
  /// The most participants a match has.
  int maxParticipants = 2;
  /// The most inscribed sigil slots an archive may have.
  int maxInscribedSigils = 3;
  /// The highest mastery level of a block entry.
  int maxMasteryLevel = 5;
  /// The largest count a peer's archive may hold (valor points, sigil copies): the largest
  /// integer the records' numbers hold exactly.
  int maxArchiveCount = 16777216;

  bool operator==(const MatchDataLimits&) const = default;
};

/// The component of the settings template.
class MatchDataSettings : public engine::Component {
 public:
  /// The template's name under "Prefabs/".
  static constexpr const char* TemplateName = "Match Data Settings";

  /// The settings of the current world: the seeds of its hash seed setting, the bounds of its
  /// settings template (the values above without one).
  static MatchDataLimits Current();

  /// The authored values.
  MatchDataLimits Limits() const;

  static void Reflect(engine::TypeBuilder<MatchDataSettings>& type);

 private:
  int minTurretBlocks = MatchDataLimits{}.minTurretBlocks;
  int maxTurretBlocks = MatchDataLimits{}.maxTurretBlocks;
  int maxBattleReward = MatchDataLimits{}.maxBattleReward;
  int maxParticipants = MatchDataLimits{}.maxParticipants;
  int maxInscribedSigils = MatchDataLimits{}.maxInscribedSigils;
  int maxMasteryLevel = MatchDataLimits{}.maxMasteryLevel;
  int maxArchiveCount = MatchDataLimits{}.maxArchiveCount;
};

}  // namespace velmorra

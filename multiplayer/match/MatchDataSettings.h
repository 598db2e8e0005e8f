#pragma once
/// The settings of the match data: the two seed texts of its record hashes (both peers must
/// hold the same ones) and the bounds that data from a peer must keep. Authored in the
/// template "Prefabs/Match Data Settings"; the values below are the same as the template's,
/// so that a world without the template still talks to its peers.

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
  std::string matchDataHashSeed = "9edae5c4-a1e5-493b-ba4b-2ed32f7ca7ab";
  /// Seed of the participant records' hashes.
  std::string participantDataHashSeed = "d122fef5-3d3c-4a9b-8c0b-d306baf7dd07";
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

  /// The limits of the current world: its settings template when it has one, else the
  /// built-in values.
  static MatchDataLimits Current();

  /// The authored values.
  MatchDataLimits Limits() const;

  static void Reflect(engine::TypeBuilder<MatchDataSettings>& type);

 private:
  std::string matchDataHashSeed = MatchDataLimits{}.matchDataHashSeed;
  std::string participantDataHashSeed = MatchDataLimits{}.participantDataHashSeed;
  int minTurretBlocks = MatchDataLimits{}.minTurretBlocks;
  int maxTurretBlocks = MatchDataLimits{}.maxTurretBlocks;
  int maxBattleReward = MatchDataLimits{}.maxBattleReward;
  int maxParticipants = MatchDataLimits{}.maxParticipants;
  int maxInscribedSigils = MatchDataLimits{}.maxInscribedSigils;
  int maxMasteryLevel = MatchDataLimits{}.maxMasteryLevel;
  int maxArchiveCount = MatchDataLimits{}.maxArchiveCount;
};

}  // namespace velmorra

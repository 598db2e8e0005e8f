/*
 * Supplies the bounds and hash seeds that the match data adapters take as MatchDataLimits. The
 * bounds are fields of the settings component, exposed by Reflect and copied out by Limits.
 * Current adds the seeds, which come from HashSeeds, so the result of Limits alone has empty seeds
 * and the adapters refuse to work with it.
 */
#include "multiplayer/match/MatchDataSettings.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "foundation/SingletonUtility.h"
#include "progression/HashSeeds.h"

namespace velmorra {

static engine::Registration<MatchDataSettings> registration("MatchDataSettings");

// A new bound needs an entry here, a copy in Limits and a default in MatchDataLimits.
void MatchDataSettings::Reflect(engine::TypeBuilder<MatchDataSettings>& type) {
  type.Base<engine::Component>()
      .Field("minTurretBlocks", &MatchDataSettings::minTurretBlocks)
      .Field("maxTurretBlocks", &MatchDataSettings::maxTurretBlocks)
      .Field("maxBattleReward", &MatchDataSettings::maxBattleReward)
      .Field("maxParticipants", &MatchDataSettings::maxParticipants)
      .Field("maxInscribedSigils", &MatchDataSettings::maxInscribedSigils)
      .Field("maxMasteryLevel", &MatchDataSettings::maxMasteryLevel)
      .Field("maxArchiveCount", &MatchDataSettings::maxArchiveCount);
}

MatchDataLimits MatchDataSettings::Limits() const {
  MatchDataLimits limits;
  limits.minTurretBlocks = minTurretBlocks;
  limits.maxTurretBlocks = maxTurretBlocks;
  limits.maxBattleReward = maxBattleReward;
  limits.maxParticipants = maxParticipants;
  limits.maxInscribedSigils = maxInscribedSigils;
  limits.maxMasteryLevel = maxMasteryLevel;
  limits.maxArchiveCount = maxArchiveCount;
  return limits;
}

MatchDataLimits MatchDataSettings::Current() {
  // Without a world the seeds stay empty, so adapters given this result return null.
  if (engine::World::Current() == nullptr) return {};
  const MatchDataSettings* settings = SingletonUtility::Shared<MatchDataSettings>(TemplateName);
  // A missing template only brings back the default bounds; the seeds are still filled in below.
  MatchDataLimits limits = settings ? settings->Limits() : MatchDataLimits{};
  limits.matchDataHashSeed = std::string(HashSeeds::Current(HashSeed::MatchData));
  limits.participantDataHashSeed = std::string(HashSeeds::Current(HashSeed::MatchParticipantData));
  return limits;
}

}  // namespace velmorra

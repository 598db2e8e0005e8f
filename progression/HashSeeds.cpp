/*
 * Supplies the seed texts for saved records, read from a settings component and kept per world.
 * The first request in a world loads the settings, checks the ten texts as one set and copies them
 * into the world's state; later requests are answered from there. One malformed or repeated text
 * rejects the whole set, so callers then get empty text for every seed, with one error in the log.
 */
#include "progression/HashSeeds.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"

#include <array>
#include <optional>

namespace velmorra {

static engine::Registration<HashSeedSettings> registration("HashSeedSettings");

namespace {

// The order matters: `HashSeeds::Of` stores by position in this array but reads by the
// enumerator's numeric value. The two must agree, counting from 0, or a caller would get another
// record's seed. A new seed needs its place here, in both switches and in `Reflect`.
constexpr std::array<HashSeed, HashSeedSettings::Count> kAllSeeds = {
    HashSeed::PlayerAccount,     HashSeed::MatchesStatistics, HashSeed::Archive,   HashSeed::BlockArchiveEntry,
    HashSeed::SigilSession,      HashSeed::SigilArchiveEntry, HashSeed::StoryMissionEntry, HashSeed::Options,
    HashSeed::MatchData,         HashSeed::MatchParticipantData,
};

// The checked seeds of one world; all empty when the setting is unusable.
struct HashSeedState {
  // Means that loading was tried, not that it succeeded.
  bool read = false;
  std::array<std::string, HashSeedSettings::Count> seeds;
};

}  // namespace

void HashSeedSettings::Reflect(engine::TypeBuilder<HashSeedSettings>& type) {
  type.Base<engine::Component>()
      .Field("playerAccount", &HashSeedSettings::playerAccount)
      .Field("matchesStatistics", &HashSeedSettings::matchesStatistics)
      .Field("archive", &HashSeedSettings::archive)
      .Field("blockArchiveEntry", &HashSeedSettings::blockArchiveEntry)
      .Field("sigilSession", &HashSeedSettings::sigilSession)
      .Field("sigilArchiveEntry", &HashSeedSettings::sigilArchiveEntry)
      .Field("storyMissionEntry", &HashSeedSettings::storyMissionEntry)
      .Field("options", &HashSeedSettings::options)
      .Field("matchData", &HashSeedSettings::matchData)
      .Field("matchParticipantData", &HashSeedSettings::matchParticipantData);
}

// The return after the switch is reached only by a value outside the cases. Leaving out a default
// label lets compilers warn about an enumerator without a case.
const std::string& HashSeedSettings::Seed(HashSeed seed) const {
  switch (seed) {
    case HashSeed::PlayerAccount: return playerAccount;
    case HashSeed::MatchesStatistics: return matchesStatistics;
    case HashSeed::Archive: return archive;
    case HashSeed::BlockArchiveEntry: return blockArchiveEntry;
    case HashSeed::SigilSession: return sigilSession;
    case HashSeed::SigilArchiveEntry: return sigilArchiveEntry;
    case HashSeed::StoryMissionEntry: return storyMissionEntry;
    case HashSeed::Options: return options;
    case HashSeed::MatchData: return matchData;
    case HashSeed::MatchParticipantData: return matchParticipantData;
  }
  return playerAccount;
}

// The names repeat those in `Reflect`, so that a message from `Problems` points to the field to
// correct.
std::string_view HashSeedSettings::FieldName(HashSeed seed) {
  switch (seed) {
    case HashSeed::PlayerAccount: return "playerAccount";
    case HashSeed::MatchesStatistics: return "matchesStatistics";
    case HashSeed::Archive: return "archive";
    case HashSeed::BlockArchiveEntry: return "blockArchiveEntry";
    case HashSeed::SigilSession: return "sigilSession";
    case HashSeed::SigilArchiveEntry: return "sigilArchiveEntry";
    case HashSeed::StoryMissionEntry: return "storyMissionEntry";
    case HashSeed::Options: return "options";
    case HashSeed::MatchData: return "matchData";
    case HashSeed::MatchParticipantData: return "matchParticipantData";
  }
  return "";
}

// Expects groups of 8, 4, 4, 4 and 12 digits: 32 digits and 4 hyphens make 36 characters, with
// hyphens at indexes 8, 13, 18 and 23. Upper-case digits are refused, so a text that differs from
// another only in case cannot pass as a different seed.
bool HashSeedSettings::IsGuidText(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
    if (hyphen ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

std::string HashSeedSettings::Problems() const {
  std::string problems;
  auto add = [&problems](std::string line) {
    if (!problems.empty()) problems += "; ";
    problems += std::move(line);
  };
  for (std::size_t i = 0; i < kAllSeeds.size(); ++i) {
    const std::string& text = Seed(kAllSeeds[i]);
    if (!IsGuidText(text)) {
      add(std::string(FieldName(kAllSeeds[i])) + " is not 36 characters of lower-case GUID text");
      continue;
    }
    // Looks back at earlier seeds only, so a pair is reported once. Three equal texts give three
    // lines: the second repeats the first, and the third repeats both.
    for (std::size_t j = 0; j < i; ++j) {
      if (Seed(kAllSeeds[j]) == text) {
        add(std::string(FieldName(kAllSeeds[i])) + " repeats " + std::string(FieldName(kAllSeeds[j])));
      }
    }
  }
  return problems;
}

// The returned view points into the world's state, so it must not be kept longer than that world.
std::string_view HashSeeds::Of(engine::World& world, HashSeed seed) {
  HashSeedState& state = world.State<HashSeedState>();
  if (!state.read) {
    // Set before loading, so a failure is not retried and its error is logged once per world
    // instead of on each request.
    state.read = true;
    const auto* settings = world.GetResources().LoadTemplateComponent<HashSeedSettings>(HashSeedSettings::ResourcePath);
    if (settings == nullptr) {
      engine::Log::Error("{}: no HashSeedSettings; saved records can be neither written nor read",
                         HashSeedSettings::ResourcePath);
    } else if (const std::string problems = settings->Problems(); !problems.empty()) {
      engine::Log::Error("{}: {}; saved records can be neither written nor read", HashSeedSettings::ResourcePath,
                         problems);
    } else {
      // Runs only after the full set has passed, so no mix of filled and empty seeds can arise.
      // The texts are copied, which keeps the returned views independent of the loaded template.
      for (std::size_t i = 0; i < kAllSeeds.size(); ++i) state.seeds[i] = settings->Seed(kAllSeeds[i]);
    }
  }
  return state.seeds[static_cast<std::size_t>(seed)];
}

// Without a current world the result is an empty view, the same answer as for unusable settings,
// but nothing is logged.
std::string_view HashSeeds::Current(HashSeed seed) {
  engine::World* world = engine::World::Current();
  return world ? Of(*world, seed) : std::string_view();
}

}  // namespace velmorra

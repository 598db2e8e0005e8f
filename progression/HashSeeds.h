#pragma once
/// The seed texts of the game's hashed records, one per adapter, kept together in one setting
/// of the data ("Prefabs/Settings/Hash Seeds") so that they are written once and never change:
/// a changed seed makes every stored account and every peer's match data read as absent.
///
/// Each seed is 36 characters in lower-case GUID form (8-4-4-4-12 hexadecimal digits) and the
/// ten differ. The setting is checked when it is first read in a world; a missing or broken
/// setting is an error in the log, and then every seed reads as empty: adapters refuse to
/// write or read records rather than write records no other build could read.

#include "engine/core/Component.h"

#include <string>
#include <string_view>

namespace engine {
class World;
template <typename T>
class TypeBuilder;
}  // namespace engine

namespace velmorra {

/// The hashed adapters that have a seed.
enum class HashSeed {
  PlayerAccount,
  MatchesStatistics,
  Archive,
  BlockArchiveEntry,
  SigilSession,
  SigilArchiveEntry,
  StoryMissionEntry,
  Options,
  MatchData,
  MatchParticipantData,
};

/// The setting itself: a component of the template, one text field per adapter.
class HashSeedSettings : public engine::Component {
 public:
  /// The resource path of the setting.
  static constexpr std::string_view ResourcePath = "Prefabs/Settings/Hash Seeds";
  /// The number of seeds.
  static constexpr int Count = 10;

  /// The seed of one adapter as written in the data (unchecked).
  const std::string& Seed(HashSeed seed) const;
  /// The data name of a seed's field ("playerAccount").
  static std::string_view FieldName(HashSeed seed);
  /// Every problem of the written seeds (wrong form, a seed used twice); empty when sound.
  std::string Problems() const;
  /// True for 36 characters of lower-case hexadecimal digits in groups 8-4-4-4-12.
  static bool IsGuidText(std::string_view text);

  static void Reflect(engine::TypeBuilder<HashSeedSettings>& type);

 private:
  std::string playerAccount;
  std::string matchesStatistics;
  std::string archive;
  std::string blockArchiveEntry;
  std::string sigilSession;
  std::string sigilArchiveEntry;
  std::string storyMissionEntry;
  std::string options;
  std::string matchData;
  std::string matchParticipantData;
};

/// The checked read of the setting, cached per world.
class HashSeeds {
 public:
  /// The seed of `seed` in `world`; empty (after one error in the log per world) when the
  /// setting is missing or broken.
  static std::string_view Of(engine::World& world, HashSeed seed);
  /// The same in the current world; empty without one.
  static std::string_view Current(HashSeed seed);
};

}  // namespace velmorra

#pragma once
/// The hashed adapters of the saved account: one record per model object (the account, its
/// four statistics tables, its archive, the archive's block entries and sigil session, the
/// session's sigil entries and the account's story entries), each ending with a "hash" member
/// so that a record edited outside the game reads as absent. The archive record is also how an
/// archive travels to the peer of a network match.
///
/// Members are written in a fixed order, then "hash". Reading takes each member by its JSON
/// type: a number of another type reads as 0, a bool as false, a text as none; numbers are
/// rounded to the nearest integer (halves to even) and held within 32 bits. Identifiers are
/// resolved against the catalogues of the archive and story controllers (created on demand);
/// entries whose catalogue item no longer exists are dropped.
///
/// Each adapter's seed is its own text of the world's hash-seed setting (HashSeeds.h); when
/// the setting is unusable an adapter writes and reads nothing (null both ways).

#include "progression/Archive.h"
#include "progression/PlayerAccount.h"
#include "progression/SigilSession.h"
#include "progression/StoryMissionEntry.h"

#include "foundation/HashedSerializationAdapter.h"
#include "foundation/JSONObject.h"

#include <memory>
#include <string>
#include <string_view>

namespace velmorra {

enum class HashSeed;

/// The seed handling every adapter of the account shares.
template <typename Model>
class SeededJSONAdapter : public HashedSerializationAdapter<Model> {
 public:
  std::string_view HashDefaultValue() const override { return seed_; }
  /// True when the world's setting gave this adapter a seed.
  bool HasSeed() const { return !seed_.empty(); }

 protected:
  /// The seed of the current world's setting.
  explicit SeededJSONAdapter(HashSeed seed);

 private:
  std::string seed_;
};

/// The saved account (the value stored under "PlayerAccount").
class PlayerAccountJSONAdapter : public SeededJSONAdapter<PlayerAccount> {
 public:
  static constexpr std::string_view LevelKey = "level";
  static constexpr std::string_view ArchiveKey = "archive";
  static constexpr std::string_view StoryMissionEntriesKey = "storyMissionEntries";
  static constexpr std::string_view CompletedMatchesKey = "completedMatches";
  static constexpr std::string_view WonMatchesKey = "wonMatches";
  static constexpr std::string_view CompletedGamesKey = "completedGames";
  static constexpr std::string_view WonGamesKey = "wonGames";
  static constexpr std::string_view FirstAnalyticsKey = "firstAnalytics";
  static constexpr std::string_view LastBuildVersionKey = "lastBuildVersion";

  PlayerAccountJSONAdapter();
  std::unique_ptr<PlayerAccount> GetModel(const JSONObjectPtr& representation) const override;
  JSONObjectPtr GetRepresentation(PlayerAccount* model) const override;
};

/// One statistics table: Story, Quickmatch and Multiplayer counts.
class MatchesStatisticsJSONAdapter : public SeededJSONAdapter<PlayerAccount::StatisticsTable> {
 public:
  static constexpr std::string_view StoryStatisticKey = "storyStatistic";
  static constexpr std::string_view QuickmatchStatisticKey = "quickmatchStatistic";
  static constexpr std::string_view MultiplayerStatisticKey = "multiplayerStatistic";

  MatchesStatisticsJSONAdapter();
  std::unique_ptr<PlayerAccount::StatisticsTable> GetModel(const JSONObjectPtr& representation) const override;
  JSONObjectPtr GetRepresentation(PlayerAccount::StatisticsTable* model) const override;
};

/// An archive (also the archive form exchanged with the peer).
class ArchiveJSONAdapter : public SeededJSONAdapter<Archive> {
 public:
  static constexpr std::string_view ValorPointsKey = "valorPoints";
  static constexpr std::string_view BlockEntriesKey = "blockEntries";
  static constexpr std::string_view SigilSessionKey = "sigilSession";

  ArchiveJSONAdapter();
  std::unique_ptr<Archive> GetModel(const JSONObjectPtr& representation) const override;
  JSONObjectPtr GetRepresentation(Archive* model) const override;
  /// The same model as a shared object (what accounts and match participants hold).
  std::shared_ptr<Archive> GetSharedModel(const JSONObjectPtr& representation) const;
};

/// One block entry.
class BlockArchiveEntryJSONAdapter : public SeededJSONAdapter<BlockArchiveEntry> {
 public:
  static constexpr std::string_view BlockIdentifierKey = "blockIdentifier";
  static constexpr std::string_view UnlockedKey = "unlocked";
  static constexpr std::string_view MasteryLevelKey = "masteryLevel";
  static constexpr std::string_view MasteryIdentifiersKey = "masteryIdentifiers";

  BlockArchiveEntryJSONAdapter();
  std::unique_ptr<BlockArchiveEntry> GetModel(const JSONObjectPtr& representation) const override;
  JSONObjectPtr GetRepresentation(BlockArchiveEntry* model) const override;
};

/// A sigil session.
class SigilSessionJSONAdapter : public SeededJSONAdapter<SigilSession> {
 public:
  static constexpr std::string_view InscribedSigilsKey = "inscribedSigils";
  static constexpr std::string_view SigilEntriesKey = "sigilEntries";

  SigilSessionJSONAdapter();
  std::unique_ptr<SigilSession> GetModel(const JSONObjectPtr& representation) const override;
  JSONObjectPtr GetRepresentation(SigilSession* model) const override;
};

/// One owned sigil count.
class SigilArchiveEntryJSONAdapter : public SeededJSONAdapter<SigilArchiveEntry> {
 public:
  static constexpr std::string_view SigilIdentifierKey = "sigilIdentifier";
  static constexpr std::string_view CountKey = "count";

  SigilArchiveEntryJSONAdapter();
  std::unique_ptr<SigilArchiveEntry> GetModel(const JSONObjectPtr& representation) const override;
  JSONObjectPtr GetRepresentation(SigilArchiveEntry* model) const override;
};

/// One story mission entry.
class StoryMissionEntryJSONAdapter : public SeededJSONAdapter<StoryMissionEntry> {
 public:
  static constexpr std::string_view StoryMissionIdentifierKey = "storyMissionIdentifier";
  static constexpr std::string_view UnlockedKey = "unlocked";
  static constexpr std::string_view CompletedKey = "completed";

  StoryMissionEntryJSONAdapter();
  std::unique_ptr<StoryMissionEntry> GetModel(const JSONObjectPtr& representation) const override;
  JSONObjectPtr GetRepresentation(StoryMissionEntry* model) const override;
};

/// The reading rules of saved numbers: rounded to the nearest integer, halves to even, and
/// held within the 32-bit range (a value beyond it reads as the nearest end).
int RoundSavedNumber(float value);

}  // namespace velmorra

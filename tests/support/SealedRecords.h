#pragma once
// Gives hand-written saved-account records the hashes the game would have written for them
// (nested records first, since a parent's hash covers its children as printed), so that tests
// and the fuzz target can reach the readers behind the hash checks. Header only: the fuzz
// targets include it without linking the support library.

#include "progression/AccountJSONAdapters.h"
#include "progression/HashSeeds.h"

#include "foundation/HashedSerializationAdapter.h"
#include "foundation/JSONObject.h"

#include "engine/core/World.h"

#include <string_view>

namespace velmorratest {

/// Sets the member "hash" of an object record to its hash under `seed`; any other node stays.
inline void SealRecord(engine::World& world, const velmorra::JSONObjectPtr& record, velmorra::HashSeed seed) {
  if (!record || record->type != velmorra::JSONObject::Type::OBJECT) return;
  record->AddField(velmorra::kRecordHashKey, velmorra::RecordHash(record, velmorra::HashSeeds::Of(world, seed)));
}

/// Seals each object item of an array member.
inline void SealItems(engine::World& world, const velmorra::JSONObjectPtr& record, std::string_view key,
                      velmorra::HashSeed seed) {
  if (!record) return;
  const velmorra::JSONObjectPtr list = record->GetField(key);
  if (!list || list->type != velmorra::JSONObject::Type::ARRAY) return;
  for (const auto& item : list->list) SealRecord(world, item, seed);
}

/// Seals an archive record and the records inside it.
inline void SealArchive(engine::World& world, const velmorra::JSONObjectPtr& archive) {
  using velmorra::HashSeed;
  if (!archive || archive->type != velmorra::JSONObject::Type::OBJECT) return;
  SealItems(world, archive, velmorra::ArchiveJSONAdapter::BlockEntriesKey, HashSeed::BlockArchiveEntry);
  const velmorra::JSONObjectPtr session = archive->GetField(velmorra::ArchiveJSONAdapter::SigilSessionKey);
  if (session && session->type == velmorra::JSONObject::Type::OBJECT) {
    SealItems(world, session, velmorra::SigilSessionJSONAdapter::SigilEntriesKey, HashSeed::SigilArchiveEntry);
    SealRecord(world, session, HashSeed::SigilSession);
  }
  SealRecord(world, archive, HashSeed::Archive);
}

/// Seals an account record and every record inside it.
inline void SealAccount(engine::World& world, const velmorra::JSONObjectPtr& account) {
  using Adapter = velmorra::PlayerAccountJSONAdapter;
  using velmorra::HashSeed;
  if (!account || account->type != velmorra::JSONObject::Type::OBJECT) return;
  SealArchive(world, account->GetField(Adapter::ArchiveKey));
  SealItems(world, account, Adapter::StoryMissionEntriesKey, HashSeed::StoryMissionEntry);
  for (std::string_view table : {Adapter::CompletedMatchesKey, Adapter::WonMatchesKey, Adapter::CompletedGamesKey,
                                 Adapter::WonGamesKey}) {
    SealRecord(world, account->GetField(table), HashSeed::MatchesStatistics);
  }
  SealRecord(world, account, HashSeed::PlayerAccount);
}

}  // namespace velmorratest

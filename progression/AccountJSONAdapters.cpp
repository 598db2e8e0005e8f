/*
 * Converts the saved account tree to JSON records and back, with one adapter for each kind of
 * record and a hash in every record. Writing runs from the account down: a parent asks the child
 * adapters for their finished records, adds them as fields, and adds its own hash last. Reading
 * checks a record's hash before any of its fields and gives null on failure, so a bad child can be
 * dropped while its parent survives. Catalogue items are saved as identifiers only and are looked
 * up again in the shared controllers, which therefore have to exist before an account is loaded.
 */
#include "progression/AccountJSONAdapters.h"

#include "progression/ArchiveController.h"
#include "progression/HashSeeds.h"
#include "progression/ItemConfig.h"
#include "progression/StoryMissionsController.h"

#include <cmath>
#include <limits>
#include <optional>

namespace velmorra {

namespace {

using Type = JSONObject::Type;

// Accepts a null record, so the typed readers below need no check of their own for a missing
// parent.
JSONObjectPtr Member(const JSONObjectPtr& record, std::string_view key) { return record ? record->GetField(key) : nullptr; }

// A missing member and one of another kind both read as 0, so the text "5" gives 0, not 5. Callers
// that must tell missing from zero have to look at the member themselves, as the account level
// does.
int ReadNumber(const JSONObjectPtr& record, std::string_view key) {
  const JSONObjectPtr member = Member(record, key);
  return member && member->type == Type::NUMBER ? RoundSavedNumber(member->f) : 0;
}

// Only a true boolean gives true; a number 1 or the text "true" reads as false.
bool ReadBool(const JSONObjectPtr& record, std::string_view key) {
  const JSONObjectPtr member = Member(record, key);
  return member && member->type == Type::BOOL && member->b;
}

// Empty text is a value here and differs from nullopt, which stands for a missing member, another
// kind or a string node without text.
std::optional<std::string> ReadText(const JSONObjectPtr& member) {
  if (member && member->type == Type::STRING && member->str) return member->str;
  return std::nullopt;
}

std::optional<std::string> ReadText(const JSONObjectPtr& record, std::string_view key) { return ReadText(Member(record, key)); }

// The items of an array member; none for a member of any other kind.
const std::vector<JSONObjectPtr>* ArrayItems(const JSONObjectPtr& record, std::string_view key) {
  // The result points into the member's own list and owns nothing, so the record has to stay alive
  // while a caller walks the items.
  const JSONObjectPtr member = Member(record, key);
  return member && member->type == Type::ARRAY ? &member->list : nullptr;
}

// A null item becomes empty text, which keeps the field present in the record even when nothing is
// assigned.
std::string IdentifierOf(const ItemConfig* item) { return item ? item->Identifier() : std::string(); }

// Looked up anew by each caller and possibly null, so every use has to test it first.
ArchiveController* Catalogues() { return ArchiveController::SharedController(); }

}  // namespace

// Turns a saved number into an int without leaving its range. Under the default rounding mode
// halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, and 2.6 gives 3. NaN and the
// infinities give 0.
int RoundSavedNumber(float value) {
  if (!std::isfinite(value)) return 0;
  const double rounded = std::nearbyint(static_cast<double>(value));
  // Converting an out-of-range floating value to int is undefined, so the limits are applied
  // before the cast. The comparison is made in double, which holds both int limits exactly;
  // 3000000000 ends as 2147483647.
  if (rounded <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  if (rounded >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(rounded);
}

// The seed is fetched once, when the adapter is built. The conversions below test HasSeed() before
// building or reading a record and give null without one.
template <typename Model>
SeededJSONAdapter<Model>::SeededJSONAdapter(HashSeed seed) : seed_(HashSeeds::Current(seed)) {}

// The constructor template is defined only in this file, so these instantiations provide it to
// other files at link time. A further model type used from elsewhere needs its own line here.
template class SeededJSONAdapter<PlayerAccount>;
template class SeededJSONAdapter<PlayerAccount::StatisticsTable>;
template class SeededJSONAdapter<Archive>;
template class SeededJSONAdapter<BlockArchiveEntry>;
template class SeededJSONAdapter<SigilSession>;
template class SeededJSONAdapter<SigilArchiveEntry>;
template class SeededJSONAdapter<StoryMissionEntry>;

// --- account ----------------------------------------------------------------------------------

PlayerAccountJSONAdapter::PlayerAccountJSONAdapter() : SeededJSONAdapter(HashSeed::PlayerAccount) {}

// Gives null for a null model or without a seed. The children are converted by their own adapters
// and carry their own hashes inside this record.
JSONObjectPtr PlayerAccountJSONAdapter::GetRepresentation(PlayerAccount* model) const {
  if (model == nullptr || !HasSeed()) return nullptr;
  auto record = std::make_shared<JSONObject>(Type::OBJECT);
  record->AddField(LevelKey, static_cast<int>(model->Level()));
  record->AddField(ArchiveKey, ArchiveJSONAdapter().GetRepresentation(&model->Archive()));
  // Created without a kind, unlike the record itself. The reader treats anything but an array as
  // no entries, so an account without missions reads back without missions whatever kind the empty
  // node has.
  auto entries = std::make_shared<JSONObject>();
  const StoryMissionEntryJSONAdapter entryAdapter;
  for (const auto& entry : model->StoryMissionEntries()) entries->Add(entryAdapter.GetRepresentation(entry.get()));
  record->AddField(StoryMissionEntriesKey, entries);
  const MatchesStatisticsJSONAdapter statistics;
  // The statistics adapter takes a pointer to a mutable table while the account's table arrives
  // here as const, so a local copy is passed instead of casting const away.
  auto table = [&statistics](const PlayerAccount::StatisticsTable& counts) {
    PlayerAccount::StatisticsTable copy = counts;
    return statistics.GetRepresentation(&copy);
  };
  record->AddField(CompletedMatchesKey, table(model->CompletedMatches()));
  record->AddField(WonMatchesKey, table(model->WonMatches()));
  record->AddField(CompletedGamesKey, table(model->CompletedGames()));
  record->AddField(WonGamesKey, table(model->WonGames()));
  record->AddField(FirstAnalyticsKey, model->FirstAnalyticAlreadySent());
  record->AddField(LastBuildVersionKey, model->LastBuildVersion());
  // The hash comes after the last field so that it is computed on the complete record. A new field
  // has to be added above this line.
  return AddHash(record);
}

// Null means that the account as a whole was refused. Once its own hash passes, damaged or missing
// parts do not fail the load; they are skipped or fall back one by one.
std::unique_ptr<PlayerAccount> PlayerAccountJSONAdapter::GetModel(const JSONObjectPtr& representation) const {
  if (!HasSeed() || !IsHashValid(representation)) return nullptr;
  auto account = std::make_unique<PlayerAccount>();
  // Read by hand rather than through ReadNumber, which would turn a missing level into 0. Here a
  // missing or non-numeric level leaves the one a new account starts with.
  if (const JSONObjectPtr level = Member(representation, LevelKey); level && level->type == Type::NUMBER) {
    const int value = RoundSavedNumber(level->f);
    // The check precedes the cast, so a number outside the known levels never becomes an enum
    // value.
    if (PlayerAccount::IsAccountLevel(value)) account->SetLevel(static_cast<PlayerAccount::AccountLevel>(value));
  }
  // Without an archive member the new account's own archive is left alone; with one that its
  // adapter refuses, SetArchive receives null.
  if (const JSONObjectPtr archive = Member(representation, ArchiveKey)) {
    account->SetArchive(ArchiveJSONAdapter().GetSharedModel(archive));
  }
  if (const auto* items = ArrayItems(representation, StoryMissionEntriesKey)) {
    const StoryMissionEntryJSONAdapter entryAdapter;
    for (const auto& item : *items) {
      std::unique_ptr<StoryMissionEntry> entry = entryAdapter.GetModel(item);
      // A refused entry is left out and the others keep their order: of three entries with a bad
      // second one, the first and third are added.
      if (entry) account->AddStoryMissionEntry(std::shared_ptr<StoryMissionEntry>(std::move(entry)));
    }
  }
  const MatchesStatisticsJSONAdapter statistics;
  // Reads one table and hands it to the given setter. When the table is refused, the setter is not
  // called and the account keeps what it was constructed with.
  auto table = [&](std::string_view key, void (PlayerAccount::*set)(PlayerAccount::StatisticsTable)) {
    if (auto counts = statistics.GetModel(Member(representation, key))) (account.get()->*set)(std::move(*counts));
  };
  table(CompletedMatchesKey, &PlayerAccount::SetCompletedMatches);
  table(WonMatchesKey, &PlayerAccount::SetWonMatches);
  table(CompletedGamesKey, &PlayerAccount::SetCompletedGames);
  table(WonGamesKey, &PlayerAccount::SetWonGames);
  // Set in every case, so a missing flag becomes false, whereas the version below is set only when
  // its text is present.
  account->SetFirstAnalyticAlreadySent(ReadBool(representation, FirstAnalyticsKey));
  if (auto version = ReadText(representation, LastBuildVersionKey)) account->SetLastBuildVersion(std::move(version));
  return account;
}

// --- statistics -------------------------------------------------------------------------------

MatchesStatisticsJSONAdapter::MatchesStatisticsJSONAdapter() : SeededJSONAdapter(HashSeed::MatchesStatistics) {}

JSONObjectPtr MatchesStatisticsJSONAdapter::GetRepresentation(PlayerAccount::StatisticsTable* model) const {
  if (model == nullptr || !HasSeed()) return nullptr;
  // Uses find so that a category without a count reads as 0 and is not inserted into the model. A
  // table holding only Story with 4 is written as 4, 0 and 0.
  auto count = [model](MatchCategory category) {
    const auto found = model->find(category);
    return found == model->end() ? 0 : found->second;
  };
  auto record = std::make_shared<JSONObject>(Type::OBJECT);
  record->AddField(StoryStatisticKey, count(MatchCategory::Story));
  record->AddField(QuickmatchStatisticKey, count(MatchCategory::Quickmatch));
  record->AddField(MultiplayerStatisticKey, count(MatchCategory::Multiplayer));
  return AddHash(record);
}

std::unique_ptr<PlayerAccount::StatisticsTable> MatchesStatisticsJSONAdapter::GetModel(const JSONObjectPtr& representation) const {
  if (!HasSeed() || !IsHashValid(representation)) return nullptr;
  // The result has all three categories even if the saved table lacked some, so a table that held
  // only Story comes back with two extra zero entries. A new category needs a line here and one in
  // GetRepresentation.
  return std::make_unique<PlayerAccount::StatisticsTable>(PlayerAccount::StatisticsTable{
      {MatchCategory::Story, ReadNumber(representation, StoryStatisticKey)},
      {MatchCategory::Quickmatch, ReadNumber(representation, QuickmatchStatisticKey)},
      {MatchCategory::Multiplayer, ReadNumber(representation, MultiplayerStatisticKey)},
  });
}

// --- archive ----------------------------------------------------------------------------------

ArchiveJSONAdapter::ArchiveJSONAdapter() : SeededJSONAdapter(HashSeed::Archive) {}

JSONObjectPtr ArchiveJSONAdapter::GetRepresentation(Archive* model) const {
  if (model == nullptr || !HasSeed()) return nullptr;
  auto record = std::make_shared<JSONObject>(Type::OBJECT);
  record->AddField(ValorPointsKey, model->ValorPoints());
  auto entries = std::make_shared<JSONObject>();
  const BlockArchiveEntryJSONAdapter entryAdapter;
  // A null entry makes its adapter return null, and that null is what gets added to the list.
  for (const auto& entry : model->BlockEntries()) entries->Add(entryAdapter.GetRepresentation(entry.get()));
  record->AddField(BlockEntriesKey, entries);
  record->AddField(SigilSessionKey, SigilSessionJSONAdapter().GetRepresentation(&model->GetSigilSession()));
  return AddHash(record);
}

// Hands the model over to shared ownership for SetArchive; a refused record becomes an empty
// pointer.
std::shared_ptr<Archive> ArchiveJSONAdapter::GetSharedModel(const JSONObjectPtr& representation) const {
  return std::shared_ptr<Archive>(GetModel(representation));
}

std::unique_ptr<Archive> ArchiveJSONAdapter::GetModel(const JSONObjectPtr& representation) const {
  if (!HasSeed() || !IsHashValid(representation)) return nullptr;
  auto archive = std::make_unique<Archive>();
  archive->SetValorPoints(ReadNumber(representation, ValorPointsKey));
  if (const auto* items = ArrayItems(representation, BlockEntriesKey)) {
    const BlockArchiveEntryJSONAdapter entryAdapter;
    for (const auto& item : *items) {
      std::unique_ptr<BlockArchiveEntry> entry = entryAdapter.GetModel(item);
      // Dropping a refused block costs only that block; the points and the other blocks are still
      // loaded.
      if (entry) archive->AddBlockEntry(std::shared_ptr<BlockArchiveEntry>(std::move(entry)));
    }
  }
  // The session is passed on even when null, so a refused session replaces whatever the new
  // archive started with. This differs from the account, which skips the call when its archive
  // member is missing.
  std::unique_ptr<SigilSession> session = SigilSessionJSONAdapter().GetModel(Member(representation, SigilSessionKey));
  archive->SetSigilSession(std::shared_ptr<SigilSession>(std::move(session)));
  return archive;
}

// --- block entry ------------------------------------------------------------------------------

BlockArchiveEntryJSONAdapter::BlockArchiveEntryJSONAdapter() : SeededJSONAdapter(HashSeed::BlockArchiveEntry) {}

// The block and its masteries are stored by identifier, so what they contain always comes from the
// catalogue of the running program and not from the save.
JSONObjectPtr BlockArchiveEntryJSONAdapter::GetRepresentation(BlockArchiveEntry* model) const {
  if (model == nullptr || !HasSeed()) return nullptr;
  auto record = std::make_shared<JSONObject>(Type::OBJECT);
  record->AddField(BlockIdentifierKey, std::optional<std::string>(IdentifierOf(model->BlockItem())));
  record->AddField(UnlockedKey, model->Unlocked());
  record->AddField(MasteryLevelKey, model->MasteryLevel());
  auto identifiers = std::make_shared<JSONObject>();
  // A mastery reference that no longer resolves is written as empty text, which the reader skips.
  for (const auto& mastery : model->Masteries()) identifiers->Add(std::optional<std::string>(IdentifierOf(mastery.Get())));
  record->AddField(MasteryIdentifiersKey, identifiers);
  return AddHash(record);
}

std::unique_ptr<BlockArchiveEntry> BlockArchiveEntryJSONAdapter::GetModel(const JSONObjectPtr& representation) const {
  if (!HasSeed() || !IsHashValid(representation)) return nullptr;
  ArchiveController* catalogues = Catalogues();
  auto entry = std::make_unique<BlockArchiveEntry>();
  const std::optional<std::string> identifier = ReadText(representation, BlockIdentifierKey);
  // An entry whose block cannot be resolved is still returned, with a null item and its saved
  // flags, so users of the entry have to expect a null block.
  entry->SetBlockItem(catalogues && identifier ? catalogues->GetBlockItem(*identifier) : nullptr);
  entry->SetUnlocked(ReadBool(representation, UnlockedKey));
  entry->SetMasteryLevel(ReadNumber(representation, MasteryLevelKey));
  // Masteries need the catalogue and are left out without it. The mastery level above is read on
  // its own and is not compared with the number of masteries found.
  if (const auto* items = ArrayItems(representation, MasteryIdentifiersKey); items && catalogues) {
    for (const auto& item : *items) {
      const std::optional<std::string> masteryIdentifier = ReadText(item);
      // Empty and unknown identifiers are skipped, so the list closes up: saved masteries one,
      // empty, two become one, two. Positions carry no meaning here, in contrast to the sigil
      // slots.
      if (!masteryIdentifier || masteryIdentifier->empty()) continue;
      if (MasteryArchiveItem* mastery = catalogues->GetMasteryItem(*masteryIdentifier)) entry->AddMastery(mastery);
    }
  }
  return entry;
}

// --- sigil session ----------------------------------------------------------------------------

SigilSessionJSONAdapter::SigilSessionJSONAdapter() : SeededJSONAdapter(HashSeed::SigilSession) {}

JSONObjectPtr SigilSessionJSONAdapter::GetRepresentation(SigilSession* model) const {
  if (model == nullptr || !HasSeed()) return nullptr;
  ArchiveController* catalogues = Catalogues();
  auto record = std::make_shared<JSONObject>(Type::OBJECT);
  // Given the array kind at once, so a session with no slots is still saved as an array.
  auto slots = std::make_shared<JSONObject>(Type::ARRAY);
  for (const auto& sigil : model->InscribedSigils()) {
    // The session holds sigils, but the save needs catalogue identifiers, so each sigil is traced
    // back to its item. Saving therefore needs the archive controller: without it every slot is
    // written as empty text.
    const SigilArchiveItem* item = catalogues && sigil ? catalogues->GetSigilItem(sigil.Get()) : nullptr;
    // An empty slot is written too, because the index in this array is the slot number. Three
    // slots with the middle one free are saved as first, empty text, third.
    slots->Add(std::optional<std::string>(IdentifierOf(item)));
  }
  record->AddField(InscribedSigilsKey, slots);
  auto entries = std::make_shared<JSONObject>();
  const SigilArchiveEntryJSONAdapter entryAdapter;
  for (const auto& entry : model->SigilEntries()) entries->Add(entryAdapter.GetRepresentation(entry.get()));
  record->AddField(SigilEntriesKey, entries);
  return AddHash(record);
}

std::unique_ptr<SigilSession> SigilSessionJSONAdapter::GetModel(const JSONObjectPtr& representation) const {
  if (!HasSeed() || !IsHashValid(representation)) return nullptr;
  ArchiveController* catalogues = Catalogues();
  auto session = std::make_unique<SigilSession>();
  // A missing member leaves the slots of a new session as they are, while a member of another kind
  // sets an empty list.
  if (const JSONObjectPtr inscribed = Member(representation, InscribedSigilsKey)) {
    std::vector<engine::Ref<Sigil>> slots;
    if (inscribed->type == Type::ARRAY) {
      slots.reserve(inscribed->list.size());
      for (const auto& item : inscribed->list) {
        const std::optional<std::string> identifier = ReadText(item);
        const SigilArchiveItem* sigilItem =
            catalogues && identifier && !identifier->empty() ? catalogues->GetSigilItem(*identifier) : nullptr;
        // An unreadable, empty or unknown identifier still adds a null slot. Skipping it would
        // move the later sigils down: with the second of three unknown, the third would land in
        // the second slot.
        slots.emplace_back(sigilItem ? sigilItem->Sigil() : nullptr);
      }
    }
    session->SetInscribedSigils(std::move(slots));
  }
  if (const auto* items = ArrayItems(representation, SigilEntriesKey)) {
    const SigilArchiveEntryJSONAdapter entryAdapter;
    for (const auto& item : *items) {
      std::unique_ptr<SigilArchiveEntry> entry = entryAdapter.GetModel(item);
      // Refused entries are dropped here without touching the slots above, which were resolved
      // directly from the catalogue and do not depend on the entries.
      if (entry) session->AddSigilEntry(std::shared_ptr<SigilArchiveEntry>(std::move(entry)));
    }
  }
  return session;
}

// --- sigil entry ------------------------------------------------------------------------------

SigilArchiveEntryJSONAdapter::SigilArchiveEntryJSONAdapter() : SeededJSONAdapter(HashSeed::SigilArchiveEntry) {}

JSONObjectPtr SigilArchiveEntryJSONAdapter::GetRepresentation(SigilArchiveEntry* model) const {
  if (model == nullptr || !HasSeed()) return nullptr;
  auto record = std::make_shared<JSONObject>(Type::OBJECT);
  record->AddField(SigilIdentifierKey, std::optional<std::string>(IdentifierOf(model->SigilItem())));
  record->AddField(CountKey, model->Count());
  return AddHash(record);
}

// Null is returned only for a missing seed or a failed hash. An identifier that does not resolve
// still yields an entry, with a null item and its saved count.
std::unique_ptr<SigilArchiveEntry> SigilArchiveEntryJSONAdapter::GetModel(const JSONObjectPtr& representation) const {
  if (!HasSeed() || !IsHashValid(representation)) return nullptr;
  ArchiveController* catalogues = Catalogues();
  auto entry = std::make_unique<SigilArchiveEntry>();
  const std::optional<std::string> identifier = ReadText(representation, SigilIdentifierKey);
  entry->SetSigilItem(catalogues && identifier ? catalogues->GetSigilItem(*identifier) : nullptr);
  // The count is taken as saved, with no range check beyond the int limits; a missing one becomes
  // 0.
  entry->SetCount(ReadNumber(representation, CountKey));
  return entry;
}

// --- story mission entry ----------------------------------------------------------------------

StoryMissionEntryJSONAdapter::StoryMissionEntryJSONAdapter() : SeededJSONAdapter(HashSeed::StoryMissionEntry) {}

// Stores the two flags separately, with no check that a completed mission is also unlocked.
JSONObjectPtr StoryMissionEntryJSONAdapter::GetRepresentation(StoryMissionEntry* model) const {
  if (model == nullptr || !HasSeed()) return nullptr;
  auto record = std::make_shared<JSONObject>(Type::OBJECT);
  record->AddField(StoryMissionIdentifierKey, std::optional<std::string>(IdentifierOf(model->StoryMissionItem())));
  record->AddField(UnlockedKey, model->Unlocked());
  record->AddField(CompletedKey, model->Completed());
  return AddHash(record);
}

std::unique_ptr<StoryMissionEntry> StoryMissionEntryJSONAdapter::GetModel(const JSONObjectPtr& representation) const {
  if (!HasSeed() || !IsHashValid(representation)) return nullptr;
  // Missions are resolved through their own controller, not the archive's. If it is absent the
  // entry still loads, with a null item and both flags.
  const StoryMissionsController* story = StoryMissionsController::SharedController();
  auto entry = std::make_unique<StoryMissionEntry>();
  const std::optional<std::string> identifier = ReadText(representation, StoryMissionIdentifierKey);
  entry->SetStoryMissionItem(story && identifier ? story->GetStoryMissionItem(*identifier) : nullptr);
  entry->SetUnlocked(ReadBool(representation, UnlockedKey));
  entry->SetCompleted(ReadBool(representation, CompletedKey));
  return entry;
}

}  // namespace velmorra

// Printing a saved-account-like record: our printer (exact half-up number text, UTF-16
// escaping) against nlohmann-json's dump() of the same tree. The goal is a printer no slower
// than dump(), since every save and every record hash prints the whole tree.

#include "foundation/JSONObject.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

using velmorra::JSONObject;
using velmorra::JSONObjectPtr;
using Json = nlohmann::ordered_json;

// Builds the same tree twice, once per representation, from one description.
struct TwinTree {
  JSONObjectPtr ours = std::make_shared<JSONObject>(JSONObject::Type::OBJECT);
  // An ordered_json object keeps its keys in insertion order, so members are dumped in the order
  // they were added, not sorted.
  Json theirs = Json::object();

  TwinTree& Field(const std::string& key, int value) {
    ours->AddField(key, value);
    // The detour through float gives whole numbers single precision: 16777217 would become
    // 16777216, while the counts used below are small enough to stay exact. Being a double, 23 is
    // dumped as 23.0. Assigning by key also overwrites a repeated key, so keys within one record
    // should be unique.
    theirs[key] = static_cast<double>(static_cast<float>(value));
    return *this;
  }
  TwinTree& Field(const std::string& key, float value) {
    ours->AddField(key, value);
    // Widening is exact but shows the float's rounding: 0.8f is dumped as 0.800000011920929.
    theirs[key] = static_cast<double>(value);
    return *this;
  }
  TwinTree& Field(const std::string& key, bool value) {
    ours->AddField(key, value);
    theirs[key] = value;
    return *this;
  }
  // Without this overload a string literal would pick the bool one, because pointer to bool is a
  // standard conversion and beats the user-defined conversion to std::string.
  TwinTree& Field(const std::string& key, const char* value) { return Field(key, std::string(value)); }
  TwinTree& Field(const std::string& key, const std::string& value) {
    ours->AddField(key, value);
    theirs[key] = value;
    return *this;
  }
  // The json side copies the child as it stands now, so a child must be complete before it is
  // added; later fields would be missing there.
  TwinTree& Field(const std::string& key, const TwinTree& child) {
    ours->AddField(key, child.ours);
    theirs[key] = child.theirs;
    return *this;
  }
};

struct TwinList {
  JSONObjectPtr ours = std::make_shared<JSONObject>(JSONObject::Type::ARRAY);
  Json theirs = Json::array();

  void Add(const TwinTree& item) {
    ours->Add(item.ours);
    theirs.push_back(item.theirs);
  }
  void Add(const std::string& item) {
    ours->Add(item);
    theirs.push_back(item);
  }
  void Add(float item) {
    ours->Add(item);
    theirs.push_back(static_cast<double>(item));
  }
};

// The by-value tree copies the json side but shares the JSONObject with the caller's tree. Callers
// therefore assign the result back, or their two sides would differ by this list.
TwinTree With(TwinTree tree, const std::string& key, const TwinList& list) {
  tree.ours->AddField(key, list.ours);
  tree.theirs[key] = list.theirs;
  return tree;
}

const char* const kBlocks[] = {"Bastion", "Catapult", "Ballista", "Mortar", "Frost Spire", "Healer",
                               "Rampart", "Tesla Coil", "Forge",   "Chapel", "Watchtower",  "Barracks"};

// About 200 members in nested records, as the saved account holds them: counts and levels
// (whole numbers), progress and ratios (fractions), names, flags and per-record hashes.
TwinTree AccountTree() {
  TwinList entries;
  // The bound equals the number of names in kBlocks, which is indexed unchecked; raising it needs
  // more names.
  for (int i = 0; i < 12; ++i) {
    TwinTree entry;
    entry.Field("identifier", std::string("Block ") + kBlocks[i])
        .Field("level", i % 5 + 1)
        .Field("count", 3 * i + 2)
        .Field("unlocked", i % 3 != 0)
        .Field("experience", 0.05f * static_cast<float>(i) + 0.3f)
        .Field("valorSpent", 150 * i)
        .Field("sigilBonus", 1.0f / static_cast<float>(i + 3))
        .Field("hash", std::to_string(-1012596831 + 7919 * i));
    entries.Add(entry);
  }
  TwinList sigils;
  for (int i = 0; i < 6; ++i) sigils.Add("Sigil of " + std::string(kBlocks[i]));
  TwinTree archive;
  archive.Field("valor", 12850).Field("gems", 37).Field("lastRefresh", 1716200000.0f);
  archive = With(archive, "entries", entries);
  archive = With(archive, "sigils", sigils);
  archive.Field("hash", "1155185933");

  TwinList missions;
  for (int i = 0; i < 10; ++i) {
    TwinTree mission;
    mission.Field("identifier", "Story Mission " + std::to_string(i + 1))
        .Field("completed", i < 6)
        .Field("stars", i % 4)
        .Field("bestTime", 95.5f + 12.25f * static_cast<float>(i))
        .Field("hash", std::to_string(372029253 - 104729 * i));
    missions.Add(mission);
  }
  TwinList statistics;
  // Runs from 0 at i = 0 to about 83.25 at i = 15 (225 * 0.37), mixing zero with fractions.
  for (int i = 0; i < 16; ++i) statistics.Add(static_cast<float>(i * i) * 0.37f);

  TwinTree options;
  options.Field("musicVolume", 0.8f).Field("soundVolume", 0.65f).Field("language", "English").Field("vibration", true);

  TwinTree account;
  // The two escaped bytes are one non-ASCII letter in UTF-8. By default dump() writes such bytes
  // through unescaped.
  account.Field("name", "Zo\xC3\xAB the Builder")
      .Field("level", 23)
      .Field("experience", 48213)
      .Field("nextLevelRatio", 0.618034f)
      .Field("gold", 1500)
      .Field("matchesPlayed", 214)
      .Field("matchesWon", 131)
      .Field("winRatio", 131.0f / 214.0f)
      .Field("tutorialDone", true)
      .Field("archive", archive);
  account = With(account, "missions", missions);
  account = With(account, "statistics", statistics);
  account.Field("options", options).Field("hash", "-1621055251");
  return account;
}

// The number printer's worst case: every value a fraction that needs the nine-digit text.
TwinTree FractionTree() {
  TwinList values;
  // Values run from about 1.3333 (1/3 + 1) to about 200.00495 (1/202 + 200).
  for (int i = 1; i <= 200; ++i) values.Add(1.0f / static_cast<float>(i + 2) + static_cast<float>(i));
  return With(TwinTree{}, "values", values);
}

void PrintOurs(benchmark::State& state, const TwinTree& tree) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string text = tree.ours->Print();
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  // The tree does not change between iterations, so the last text's size stands for each of them.
  // The two printers may write texts of different length, so time per iteration compares them more
  // directly than bytes per second.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void DumpTheirs(benchmark::State& state, const TwinTree& tree) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string text = tree.theirs.dump();
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// The tree is built as an argument, before the timed loop starts, and the temporary lives until
// the call returns, so only printing is measured.
void BM_AccountPrint(benchmark::State& state) { PrintOurs(state, AccountTree()); }
void BM_AccountDump(benchmark::State& state) { DumpTheirs(state, AccountTree()); }
void BM_FractionsPrint(benchmark::State& state) { PrintOurs(state, FractionTree()); }
void BM_FractionsDump(benchmark::State& state) { DumpTheirs(state, FractionTree()); }

BENCHMARK(BM_AccountPrint);
BENCHMARK(BM_AccountDump);
BENCHMARK(BM_FractionsPrint);
BENCHMARK(BM_FractionsDump);

}  // namespace

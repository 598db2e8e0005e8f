// Arbitrary bytes as the text stored under a preferences key, read the way the game reads it
// at start: reading must never crash, and whatever account comes out must write a record
// that reads back to the same record.
//
// Almost no input carries valid hashes, so each input is read twice: as it stands (nearly
// always rejected at its hash) and once more after its records were sealed, that is, given
// the hashes the game would have written for them, so that the readers behind the hash
// checks get fuzzed too.
//
// Readers by preferences key: with one reader every input goes to it; with several, the
// first byte of the input picks one (modulo their number) and the rest is the stored text.
// Another record kept in the preferences (the options under "Options") adds a line to
// kReaders.

#include "tests/support/SealedRecords.h"

#include "progression/AccountJSONAdapters.h"
#include "progression/ArchiveController.h"
#include "progression/HashSeeds.h"
#include "progression/PlayerAccountController.h"
#include "progression/StoryMissionsController.h"

#include "foundation/JSONObject.h"
#include "foundation/PlayerPrefsJSONSerializer.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Preferences.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

using velmorra::HashSeed;
using velmorra::JSONObject;
using velmorra::JSONObjectPtr;

[[noreturn]] void Fail(const char* what, const std::string& first, const std::string& second) {
  std::fprintf(stderr, "%s\nfirst:  %s\nsecond: %s\n", what, first.c_str(), second.c_str());
  std::abort();
}

// One world on the game's data for the whole run: the catalogues resolve identifiers.
engine::World& FuzzWorld() {
  static engine::World* world = [] {
    engine::World::Options options;
    const char* folder = std::getenv("VELMORRA_DATA_DIR");
    options.dataFolder = folder ? folder : VELMORRA_SOURCE_DATA_DIR;
    auto* created = new engine::World(std::move(options));
    static engine::WorldScope scope(*created);
    if (velmorra::ArchiveController::SharedController() == nullptr ||
        velmorra::StoryMissionsController::SharedController() == nullptr ||
        velmorra::HashSeeds::Of(*created, HashSeed::PlayerAccount).empty()) {
      std::fprintf(stderr, "the data folder has no usable progression content\n");
      std::abort();
    }
    return created;
  }();
  return *world;
}

// Reads an account record; with `roundTrip`, also checks that what was read writes a record
// that reads back to the same text.
void ReadAccount(const JSONObjectPtr& record, bool roundTrip) {
  const velmorra::PlayerAccountJSONAdapter adapter;
  std::unique_ptr<velmorra::PlayerAccount> account = adapter.GetModel(record);
  if (!account || !roundTrip) return;
  const JSONObjectPtr written = adapter.GetRepresentation(account.get());
  if (!written) Fail("a read account writes no record", record->Print(), "");
  const std::string first = written->Print();
  std::unique_ptr<velmorra::PlayerAccount> reread = adapter.GetModel(JSONObject::Parse(first));
  if (!reread) Fail("a written account does not read back", first, "");
  const std::string second = adapter.GetRepresentation(reread.get())->Print();
  if (first != second) Fail("an account read back writes another record", first, second);
}

void FuzzPlayerAccount(std::string_view stored) {
  engine::Preferences& preferences = FuzzWorld().GetPreferences();
  const std::string key(velmorra::PlayerAccountController::AccountPlayerPrefsKey);
  preferences.SetString(key, stored);
  velmorra::PlayerPrefsJSONSerializer serializer(key, preferences);
  // The round trip costs three times a read, so one input in four takes it: a fixed choice
  // by the input's bytes, so that a run repeats.
  std::uint32_t mix = 2166136261u;
  for (char c : stored) mix = (mix ^ static_cast<unsigned char>(c)) * 16777619u;
  const bool roundTrip = (mix & 3u) == 0;
  ReadAccount(serializer.Deserialize(), roundTrip);
  const JSONObjectPtr sealed = serializer.Deserialize();
  velmorratest::SealAccount(FuzzWorld(), sealed);
  ReadAccount(sealed, roundTrip);
}

struct Reader {
  const char* key;
  void (*read)(std::string_view stored);
};

// The readers of records kept in the preferences, by key.
constexpr Reader kReaders[] = {
    {"PlayerAccount", &FuzzPlayerAccount},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Unreadable inputs log a warning each; keep them out of the fuzzer's output.
  static auto* quiet = new engine::LogCapture();
  quiet->Clear();
  FuzzWorld();

  std::string_view text(reinterpret_cast<const char*>(data), size);
  constexpr std::size_t readers = sizeof(kReaders) / sizeof(kReaders[0]);
  std::size_t pick = 0;
  if constexpr (readers > 1) {
    if (text.empty()) return 0;
    pick = static_cast<unsigned char>(text.front()) % readers;
    text.remove_prefix(1);
  }
  kReaders[pick].read(text);
  return 0;
}

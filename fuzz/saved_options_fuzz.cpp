// Arbitrary bytes as the stored options text: reading must never crash, and whatever options
// come out must save to a record that reads back to the same volumes, bit for bit, and the
// same text. Inputs whose first byte is odd get a valid hash added to their members first, so
// that the reading of the members is reached, not only the hash check.

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Preferences.h"
#include "foundation/JSONObject.h"
#include "foundation/PlayerPrefsJSONSerializer.h"
#include "progression/OptionsController.h"
#include "progression/OptionsJSONAdapter.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

using velmorra::JSONObject;
using velmorra::JSONObjectPtr;
using velmorra::Options;
using velmorra::OptionsJSONAdapter;

[[noreturn]] void Fail(const char* what, const std::string& first, const std::string& second) {
  std::fprintf(stderr, "%s\nfirst:  %s\nsecond: %s\n", what, first.c_str(), second.c_str());
  std::abort();
}

bool SameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

bool SameVolumes(const Options& a, const Options& b) {
  return SameBits(a.MasterVolume(), b.MasterVolume()) && SameBits(a.SoundEffectsVolume(), b.SoundEffectsVolume()) &&
         SameBits(a.MusicVolume(), b.MusicVolume()) && SameBits(a.UIVolume(), b.UIVolume());
}

// One world for the whole run: its data gives the seed, its in-memory store holds the text.
engine::World& FuzzWorld() {
  static engine::World* world = [] {
    engine::World::Options options;
    options.dataFolder = VELMORRA_SOURCE_DATA_DIR;
    return new engine::World(std::move(options));
  }();
  return *world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Unreadable inputs log a warning each; keep them out of the fuzzer's output.
  static auto* quiet = new engine::LogCapture();
  quiet->Clear();
  engine::World& world = FuzzWorld();
  engine::WorldScope scope(world);
  static const std::string seed = velmorra::OptionsRecordSeed(world);
  if (seed.empty()) Fail("the data gives the options record no seed", "", "");
  const OptionsJSONAdapter adapter(seed);

  std::string text(reinterpret_cast<const char*>(data), size);
  if (size > 0 && (data[0] & 1) != 0) {
    const JSONObjectPtr members = JSONObject::Parse(std::string_view(text).substr(1));
    text = adapter.AddHash(members)->Print();
  }

  engine::Preferences& store = world.GetPreferences();
  store.SetString(velmorra::OptionsController::OptionsPlayerPrefsKey, text);
  velmorra::PlayerPrefsJSONSerializer serializer(std::string(velmorra::OptionsController::OptionsPlayerPrefsKey), store);
  const std::unique_ptr<Options> options = adapter.GetModel(serializer.Deserialize());
  if (!options) return 0;

  // What was read saves and reads back unchanged.
  serializer.Serialize(adapter.GetRepresentation(options.get()));
  const std::string saved = store.GetString(velmorra::OptionsController::OptionsPlayerPrefsKey);
  const std::unique_ptr<Options> reread = adapter.GetModel(serializer.Deserialize());
  if (!reread) Fail("a saved record reads as absent", text, saved);
  if (!SameVolumes(*options, *reread)) Fail("a saved record reads back other volumes", text, saved);
  const std::string resaved = adapter.GetRepresentation(reread.get())->Print();
  if (resaved != saved) Fail("saving the same volumes twice gave two texts", saved, resaved);
  return 0;
}

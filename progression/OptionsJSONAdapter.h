#pragma once
/// The saved options record: one JSON object stored under the preferences key "Options",
///
///     {"MasterVolume":1,"SoundsEffectVolume":1,"MusicVolume":0.5,"UIVolume":0.5,"hash":"..."}
///
/// members in that order, numbers as the JSON value prints them (they read back as the same
/// floats), closed by the record hash. The second key is spelled "SoundsEffectVolume": saved
/// records carry that name, so it stays.

#include "foundation/HashedSerializationAdapter.h"
#include "progression/Options.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {
class World;
}

namespace velmorra {

/// The options record's hash seed as the world's data sets it; empty when the data's seeds
/// are missing or broken.
std::string OptionsRecordSeed(engine::World& world);

/// Converts `Options` to and from the saved record.
class OptionsJSONAdapter : public HashedSerializationAdapter<Options> {
 public:
  static constexpr std::string_view MasterVolumeSerializerKey = "MasterVolume";
  static constexpr std::string_view SoundEffectsVolumeSerializerKey = "SoundsEffectVolume";
  static constexpr std::string_view MusicVolumeSerializerKey = "MusicVolume";
  static constexpr std::string_view UIVolumeSerializerKey = "UIVolume";

  /// An adapter hashing with `seed`, the options record's own seed text.
  explicit OptionsJSONAdapter(std::string seed) : seed_(std::move(seed)) {}

  /// New options read from the record: null for no record, a hash that does not match, or an
  /// adapter without a seed.
  /// Each volume member present becomes that volume through its setter (raising its events,
  /// to nobody yet); a missing member, or one that holds no number, leaves its volume at 0.
  std::unique_ptr<Options> GetModel(const JSONObjectPtr& representation) const override;
  /// The record of the options, hash last; null for no options, and for an adapter without a
  /// seed (a record hashed with nothing would read as absent in every other build).
  JSONObjectPtr GetRepresentation(Options* model) const override;
  /// The seed the adapter was made with.
  std::string_view HashDefaultValue() const override { return seed_; }

 private:
  std::string seed_;
};

}  // namespace velmorra

#pragma once
/// Keeps one record as compact JSON text under a key of the preferences store (the account
/// under "PlayerAccount", the options under "Options").

#include "foundation/JSONObject.h"
#include "foundation/Serializer.h"

#include <string>

namespace engine {
class Preferences;
}

namespace velmorra {

/// A serializer to and from one preferences key. The preferences store must outlive it.
class PlayerPrefsJSONSerializer : public Serializer<JSONObjectPtr> {
 public:
  /// A serializer for `key` of `preferences`.
  PlayerPrefsJSONSerializer(std::string key, engine::Preferences& preferences)
      : key_(std::move(key)), preferences_(preferences) {}

  /// The preferences key.
  const std::string& Key() const { return key_; }

  /// Stores the printed text under the key and saves the store to disk at once; a null
  /// representation deletes the key (and saves too). Nothing happens for an empty key.
  void Serialize(const JSONObjectPtr& representation) override;
  /// The tree parsed from the stored text; null for an empty or absent key. Stored text that
  /// does not parse gives an empty OBJECT node, which a hashed adapter then rejects.
  JSONObjectPtr Deserialize() override;

 private:
  std::string key_;
  engine::Preferences& preferences_;
};

}  // namespace velmorra

#include "foundation/PlayerPrefsJSONSerializer.h"

#include "engine/io/Preferences.h"

namespace velmorra {

void PlayerPrefsJSONSerializer::Serialize(const JSONObjectPtr& representation) {
  if (key_.empty()) return;
  if (representation) {
    preferences_.SetString(key_, representation->Print());
  } else {
    preferences_.DeleteKey(key_);
  }
  // Saved at once in both cases: a deletion left unsaved would bring the old record back at
  // the next start.
  preferences_.Save();
}

JSONObjectPtr PlayerPrefsJSONSerializer::Deserialize() {
  if (key_.empty()) return nullptr;
  const auto text = preferences_.Find(key_);
  if (!text) return nullptr;
  return JSONObject::Parse(*text);
}

}  // namespace velmorra

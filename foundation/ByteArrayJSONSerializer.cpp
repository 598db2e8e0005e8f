#include "foundation/ByteArrayJSONSerializer.h"

#include <string>
#include <string_view>

namespace velmorra {

void ByteArrayJSONSerializer::Serialize(const JSONObjectPtr& representation) {
  if (!representation) return;
  const std::string text = representation->Print();
  if (text.empty()) return;
  data_.assign(text.begin(), text.end());
}

JSONObjectPtr ByteArrayJSONSerializer::Deserialize() {
  if (data_.empty()) return nullptr;
  // The printed text is ASCII and so its own UTF-8; the parser rejects bytes that are not
  // valid UTF-8.
  const std::string_view text(reinterpret_cast<const char*>(data_.data()), data_.size());
  return JSONObject::Parse(text);
}

}  // namespace velmorra

/*
 * Turns a record's printed JSON, with a seed in its hash member, into the decimal hash text.
 */
#include "foundation/HashedSerializationAdapter.h"

#include "foundation/Utf8.h"

namespace velmorra {

std::int32_t RecordStringHash(std::string_view text) {
  std::uint32_t h1 = 5381;
  std::uint32_t h2 = 5381;
  bool even = true;
  bool ended = false;
  utf8::ForEachUtf16Unit(text, [&](char16_t unit) {
    if (unit == 0) ended = true;
    // Returning leaves only this call, so the flag must also silence later units.
    if (ended) return;
    std::uint32_t& h = even ? h1 : h2;
    h = (h * 33u) ^ unit;
    even = !even;
  });
  return static_cast<std::int32_t>(h1 + h2 * 1566083941u);
}

std::string RecordHash(const JSONObjectPtr& representation, std::string_view seed) {
  if (!representation) return {};
  JSONObject copy(*representation);
  // Overwriting any stored hash gives signing and checking the same text.
  copy.AddField(kRecordHashKey, JSONObject::CreateString(std::string(seed)));
  // std::to_string ignores the locale: digits and a plain "-" on every device.
  return std::to_string(RecordStringHash(copy.Print()));
}

}  // namespace velmorra

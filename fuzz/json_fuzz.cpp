// Arbitrary bytes as JSON text and as match data from a peer: reading must never crash, and
// whatever tree comes out must print to a text that reads back to the same text, hash
// included.

#include "engine/core/Log.h"
#include "foundation/ByteArrayJSONSerializer.h"
#include "foundation/HashedSerializationAdapter.h"
#include "foundation/JSONObject.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

using velmorra::JSONObject;
using velmorra::JSONObjectPtr;

struct Unused {};

class FuzzAdapter : public velmorra::HashedSerializationAdapter<Unused> {
 public:
  std::string_view HashDefaultValue() const override { return "5d2f0c1e-7a4b-4c9d-8e3f-2a1b0c9d8e7f"; }
  std::unique_ptr<Unused> GetModel(const JSONObjectPtr&) const override { return nullptr; }
  JSONObjectPtr GetRepresentation(Unused*) const override { return nullptr; }
};

[[noreturn]] void Fail(const char* what, const std::string& first, const std::string& second) {
  std::fprintf(stderr, "%s\nfirst:  %s\nsecond: %s\n", what, first.c_str(), second.c_str());
  std::abort();
}

void CheckRoundTrip(const JSONObjectPtr& node) {
  const std::string first = node->Print();
  // Escaping can grow a text past the reading limit, which is then refused; nothing to compare.
  if (first.size() > JSONObject::kMaxTextBytes) return;
  const std::string second = JSONObject(first).Print();
  if (first != second) Fail("print -> parse -> print changed the text", first, second);

  if (node->type != JSONObject::Type::OBJECT) return;
  const FuzzAdapter adapter;
  const JSONObjectPtr hashed = adapter.AddHash(JSONObject::Copy(node));
  if (!adapter.IsHashValid(hashed)) Fail("a freshly hashed record fails its check", hashed->Print(), "");
  const JSONObjectPtr reread = JSONObject::Parse(hashed->Print());
  if (!adapter.IsHashValid(reread)) Fail("a hashed record fails after a round trip", hashed->Print(), reread->Print());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Unreadable inputs log a warning each; keep them out of the fuzzer's output.
  static auto* quiet = new engine::LogCapture();
  quiet->Clear();

  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckRoundTrip(JSONObject::Parse(text));

  velmorra::ByteArrayJSONSerializer serializer;
  serializer.SetData({data, data + size});
  if (const JSONObjectPtr node = serializer.Deserialize()) CheckRoundTrip(node);
  return 0;
}

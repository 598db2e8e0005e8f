#pragma once
/// Keeps one record as the UTF-8 bytes of its compact JSON text: the turn-based match data
/// that travels to the peer.

#include "foundation/JSONObject.h"
#include "foundation/Serializer.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace velmorra {

/// A serializer to and from a byte buffer. No bytes (an empty buffer) is the absent buffer.
class ByteArrayJSONSerializer : public Serializer<JSONObjectPtr> {
 public:
  /// The bytes that Serialize writes and Deserialize reads.
  const std::vector<std::uint8_t>& Data() const { return data_; }
  /// Replaces the bytes (for example with those received from the peer).
  void SetData(std::vector<std::uint8_t> data) { data_ = std::move(data); }

  /// Sets Data to the UTF-8 bytes of the printed text; a null representation leaves Data as
  /// it was.
  void Serialize(const JSONObjectPtr& representation) override;
  /// Null when there are no bytes; otherwise the tree parsed from them (bytes that are not
  /// valid UTF-8 JSON give an empty OBJECT node and a warning).
  JSONObjectPtr Deserialize() override;

 private:
  std::vector<std::uint8_t> data_;
};

}  // namespace velmorra

#pragma once
/// Adapters of saved and exchanged records whose representation carries a member "hash",
/// proving the record was written by the game and not edited since. A record whose hash
/// does not match reads as absent.

#include "foundation/JSONObject.h"
#include "foundation/SerializationAdapter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmorra {

/// The member of a hashed record that holds its hash.
inline constexpr std::string_view kRecordHashKey = "hash";

/// The 32-bit string hash of the record hash, over the text's UTF-16 code units: units at
/// even positions feed h1, units at odd positions h2 (both start at 5381, h = h × 33 XOR u),
/// result h1 + h2 × 1566083941, all wrapping. A unit of value 0 ends the text. The text is
/// UTF-8; bytes that are not valid UTF-8 count as U+FFFD.
std::int32_t RecordStringHash(std::string_view text);

/// The hash text of a representation under an adapter's seed: the representation with its
/// member "hash" set to the seed (in place when present, else last) printed compactly,
/// hashed with RecordStringHash and written in decimal. The representation is not changed.
/// Empty for a null representation.
std::string RecordHash(const JSONObjectPtr& representation, std::string_view seed);

/// Base of every hashed adapter. A concrete adapter ends `GetRepresentation` with `AddHash`
/// and begins `GetModel` with `IsHashValid`, returning null when it is false.
template <typename Model>
class HashedSerializationAdapter : public SerializationAdapter<Model, JSONObjectPtr> {
 public:
  /// The member name of the hash.
  static constexpr std::string_view HashKey = kRecordHashKey;

  /// The adapter's seed text: 36 characters in GUID form, its own, the same in every build
  /// that must read another build's records.
  virtual std::string_view HashDefaultValue() const = 0;

  /// The hash text of a representation.
  std::string GetHash(const JSONObjectPtr& representation) const {
    return RecordHash(representation, HashDefaultValue());
  }

  /// Sets the member "hash" of the representation (last on a freshly built one, in place when
  /// present) and returns the same object; null stays null.
  JSONObjectPtr AddHash(JSONObjectPtr representation) const {
    if (representation) representation->AddField(HashKey, GetHash(representation));
    return representation;
  }

  /// True for a representation whose member "hash" is a non-empty text equal to its hash.
  bool IsHashValid(const JSONObjectPtr& representation) const {
    if (!representation) return false;
    const JSONObjectPtr hash = representation->GetField(HashKey);
    if (!hash) return false;
    return IsHashValid(hash->type == JSONObject::Type::STRING ? hash->str : std::nullopt, representation);
  }

  /// True when the hash text is non-empty and equals the representation's hash exactly.
  bool IsHashValid(const std::optional<std::string>& hash, const JSONObjectPtr& representation) const {
    if (!representation || !hash || hash->empty()) return false;
    return *hash == GetHash(representation);
  }
};

}  // namespace velmorra

#pragma once
/// The storage half of saving and exchanging records: a serializer moves a representation
/// (for the game's records, a JSON tree) to or from one place of storage.

namespace velmorra {

/// Moves a representation to or from storage. An owner saves with
/// `serializer.Serialize(adapter.GetRepresentation(model))` and loads with
/// `adapter.GetModel(serializer.Deserialize())`.
template <typename Representation>
class Serializer {
 public:
  virtual ~Serializer() = default;

  /// Writes the representation to the serializer's storage.
  virtual void Serialize(const Representation& representation) = 0;
  /// Reads a representation back from the serializer's storage.
  virtual Representation Deserialize() = 0;
};

}  // namespace velmorra

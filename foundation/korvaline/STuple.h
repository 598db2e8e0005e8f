#pragma once
/// `STuple<T1, T2>`: a pair whose two values live in a concrete subclass's serialized fields;
/// `STupleIntInt` is its form over two ints.

#include "engine/core/FieldCodecs.h"

#include <utility>

namespace Korvaline::Utilities {

/// A pair stored by the engine's field serializer through its subclass's two fields.
template <typename T1, typename T2>
class STuple {
 public:
  virtual ~STuple() = default;

  /// Store hook: nothing to prepare, the values are the stored fields.
  virtual void OnBeforeStore() {}
  /// Restore hook: nothing to rebuild.
  virtual void OnAfterRestore() {}

  /// The first value.
  T1 Item1() const { return SerializedItem1(); }
  /// Sets the first value.
  void SetItem1(T1 value) { SetSerializedItem1(std::move(value)); }
  /// The second value.
  T2 Item2() const { return SerializedItem2(); }
  /// Sets the second value.
  void SetItem2(T2 value) { SetSerializedItem2(std::move(value)); }

  /// The stored first value (the subclass's field).
  virtual T1 SerializedItem1() const = 0;
  /// Replaces the stored first value.
  virtual void SetSerializedItem1(T1 value) = 0;
  /// The stored second value (the subclass's field).
  virtual T2 SerializedItem2() const = 0;
  /// Replaces the stored second value.
  virtual void SetSerializedItem2(T2 value) = 0;
};

/// A stored pair of ints.
class STupleIntInt : public STuple<int, int> {
 public:
  int SerializedItem1() const override { return item1; }
  void SetSerializedItem1(int value) override { item1 = value; }
  int SerializedItem2() const override { return item2; }
  void SetSerializedItem2(int value) override { item2 = value; }

  /// Serialized fields.
  static void Reflect(engine::StructBuilder<STupleIntInt>& type) {
    type.Field("item1", &STupleIntInt::item1).Field("item2", &STupleIntInt::item2);
  }

 private:
  int item1 = 0;
  int item2 = 0;
};

}  // namespace Korvaline::Utilities

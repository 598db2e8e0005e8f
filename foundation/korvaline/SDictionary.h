#pragma once
/// `SDictionary<TK, TV>`: a dictionary the engine's field serializer can store, as two
/// parallel lists that a concrete subclass declares as its serialized fields;
/// `SDictionaryStringSceneObject` is its form from texts to scene objects.

#include "engine/core/FieldCodecs.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "foundation/korvaline/Errors.h"

#include <cstddef>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Korvaline::Utilities {

/// A dictionary from TK to TV (ordered by key) with the engine's store and restore hooks.
/// Before a store the pairs are written into the subclass's two lists (key i belongs to
/// value i); after a restore they are read back, on the dictionary's next use, and the lists
/// are emptied.
///
/// Misuse fails the call: reading a missing key throws KeyNotFoundError, adding a present
/// key throws DuplicateKeyError, CopyTo throws std::out_of_range or std::invalid_argument.
template <typename TK, typename TV>
class SDictionary {
 public:
  /// A key and its value.
  using Pair = std::pair<TK, TV>;
  using const_iterator = typename std::map<TK, TV>::const_iterator;

  virtual ~SDictionary() = default;

  /// The keys, in the dictionary's order.
  std::vector<TK> Keys() const {
    const auto& live = Live();
    std::vector<TK> keys;
    keys.reserve(live.size());
    for (const auto& [key, value] : live) keys.push_back(key);
    return keys;
  }
  /// The values, in the order of their keys.
  std::vector<TV> Values() const {
    const auto& live = Live();
    std::vector<TV> values;
    values.reserve(live.size());
    for (const auto& [key, value] : live) values.push_back(value);
    return values;
  }
  /// The number of pairs.
  int Count() const { return static_cast<int>(Live().size()); }
  /// Always false.
  bool IsReadOnly() const { return false; }

  /// The value of `key`; throws KeyNotFoundError when there is none.
  const TV& operator[](const TK& key) const {
    const auto& live = Live();
    auto it = live.find(key);
    if (it == live.end()) throw KeyNotFoundError("SDictionary: the key is not present");
    return it->second;
  }
  /// Sets the value of `key`, adding the pair when the key is new.
  void Set(const TK& key, TV value) { Live().insert_or_assign(key, std::move(value)); }
  /// Adds a pair; throws DuplicateKeyError when the key is present.
  void Add(const TK& key, TV value) {
    if (!Live().try_emplace(key, std::move(value)).second) {
      throw DuplicateKeyError("SDictionary: an item with the same key has already been added");
    }
  }
  /// Adds a pair; throws DuplicateKeyError when its key is present.
  void Add(const Pair& pair) { Add(pair.first, pair.second); }
  /// True when `key` has a value.
  bool ContainsKey(const TK& key) const { return Live().contains(key); }
  /// True when `pair`'s key has exactly `pair`'s value.
  bool Contains(const Pair& pair) const {
    const auto& live = Live();
    auto it = live.find(pair.first);
    return it != live.end() && it->second == pair.second;
  }
  /// The value of `key` into `value`; false (value untouched) when there is none.
  bool TryGetValue(const TK& key, TV& value) const {
    const auto& live = Live();
    auto it = live.find(key);
    if (it == live.end()) return false;
    value = it->second;
    return true;
  }
  /// Removes the pair of `key`; false when there is none.
  bool Remove(const TK& key) { return Live().erase(key) > 0; }
  /// Removes `pair` when its key has exactly its value.
  bool Remove(const Pair& pair) {
    if (!Contains(pair)) return false;
    Live().erase(pair.first);
    return true;
  }
  /// Removes every pair.
  void Clear() { Live().clear(); }
  /// Copies every pair into `array` from `arrayIndex` on. Throws std::out_of_range for a
  /// negative index and std::invalid_argument when the pairs do not fit.
  void CopyTo(std::span<Pair> array, int arrayIndex) const {
    if (arrayIndex < 0) throw std::out_of_range("SDictionary::CopyTo: negative index");
    const auto at = static_cast<std::size_t>(arrayIndex);
    const auto& live = Live();
    if (at > array.size() || array.size() - at < live.size()) {
      throw std::invalid_argument("SDictionary::CopyTo: the pairs do not fit");
    }
    std::size_t i = at;
    for (const auto& [key, value] : live) array[i++] = Pair(key, value);
  }
  /// Iteration over the pairs in key order.
  const_iterator begin() const { return Live().begin(); }
  const_iterator end() const { return Live().end(); }

  /// Writes the pairs into the two stored lists.
  void OnBeforeStore() {
    SetSerializedKeys(Keys());
    SetSerializedValues(Values());
  }
  /// Marks the dictionary for rebuilding from the two stored lists, which happens on its next
  /// use (the engine restores fields before it resolves the references inside them); the
  /// lists are emptied then. Lists of unequal length restore an empty dictionary; of repeated
  /// keys the later pair wins. Both are logged: they only come from broken data.
  void OnAfterRestore() { restorePending = true; }

  /// The stored list of keys (the subclass's serialized field).
  virtual const std::vector<TK>& SerializedKeys() const = 0;
  /// Replaces the stored list of keys.
  virtual void SetSerializedKeys(std::vector<TK> keys) = 0;
  /// The stored list of values (the subclass's serialized field).
  virtual const std::vector<TV>& SerializedValues() const = 0;
  /// Replaces the stored list of values.
  virtual void SetSerializedValues(std::vector<TV> values) = 0;

 private:
  std::map<TK, TV>& Live() const {
    if (restorePending) Restore();
    return dictionary;
  }

  void Restore() const {
    restorePending = false;
    dictionary.clear();
    const std::vector<TK>& keys = SerializedKeys();
    const std::vector<TV>& values = SerializedValues();
    if (keys.size() == values.size()) {
      for (std::size_t i = 0; i < keys.size(); ++i) {
        if (!dictionary.insert_or_assign(keys[i], values[i]).second) {
          engine::Log::Warning("SDictionary: a key is stored twice; the later value is kept");
        }
      }
    } else {
      engine::Log::Warning("SDictionary: {} keys but {} values stored; restored empty", keys.size(), values.size());
    }
    // The lists belong to the restore that has now happened.
    auto& self = const_cast<SDictionary&>(*this);
    self.SetSerializedKeys({});
    self.SetSerializedValues({});
  }

  mutable std::map<TK, TV> dictionary;
  mutable bool restorePending = false;
};

/// A stored dictionary from texts to scene objects.
class SDictionaryStringSceneObject : public SDictionary<std::string, engine::Ref<engine::SceneObject>> {
 public:
  const std::vector<std::string>& SerializedKeys() const override { return serializedKeys; }
  void SetSerializedKeys(std::vector<std::string> keys) override { serializedKeys = std::move(keys); }
  const std::vector<engine::Ref<engine::SceneObject>>& SerializedValues() const override { return serializedValues; }
  void SetSerializedValues(std::vector<engine::Ref<engine::SceneObject>> values) override {
    serializedValues = std::move(values);
  }

  /// Serialized fields.
  static void Reflect(engine::StructBuilder<SDictionaryStringSceneObject>& type) {
    type.Field("serializedKeys", &SDictionaryStringSceneObject::serializedKeys)
        .Field("serializedValues", &SDictionaryStringSceneObject::serializedValues);
  }

 private:
  std::vector<std::string> serializedKeys;
  std::vector<engine::Ref<engine::SceneObject>> serializedValues;
};

}  // namespace Korvaline::Utilities

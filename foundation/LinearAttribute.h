#pragma once
/// Linear attributes: a designers' base value that independent contributors change through
/// named offsets (added) and named factors (multiplied), recomputed only when read after a
/// change. `FloatLinearAttribute` is the common currency of the battle model.

#include "engine/core/Reflection.h"
#include "engine/math/Vector.h"
#include "foundation/Event.h"
#include "foundation/EventUtilities.h"

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmorra {

/// A map from names to values that iterates in the order each name was first set; setting
/// an existing name again overwrites the value in place. Contributions are few, so lookups
/// are a linear scan.
template <typename Value>
class InsertionOrderedMap {
 public:
  using Entry = std::pair<std::string, Value>;
  using iterator = typename std::vector<Entry>::iterator;
  using const_iterator = typename std::vector<Entry>::const_iterator;

  /// Inserts the name at the end, or overwrites its value where it stands.
  void Set(std::string_view name, Value value) {
    if (Value* existing = Find(name)) {
      *existing = std::move(value);
    } else {
      entries_.emplace_back(std::string(name), std::move(value));
    }
  }
  /// The value stored under the name, or null.
  Value* Find(std::string_view name) {
    auto it = std::ranges::find(entries_, name, &Entry::first);
    return it == entries_.end() ? nullptr : &it->second;
  }
  /// The value stored under the name, or null.
  const Value* Find(std::string_view name) const { return const_cast<InsertionOrderedMap*>(this)->Find(name); }
  /// True when the name has been set.
  bool Contains(std::string_view name) const { return Find(name) != nullptr; }
  /// The value under the name, inserted as the value type's zero at the end when absent.
  Value& operator[](std::string_view name) {
    if (Value* existing = Find(name)) return *existing;
    return entries_.emplace_back(std::string(name), Value{}).second;
  }
  /// Forgets every entry.
  void Clear() { entries_.clear(); }
  /// The number of names set.
  std::size_t size() const { return entries_.size(); }
  /// True when no name is set.
  bool empty() const { return entries_.empty(); }

  /// Iteration over (name, value) pairs in first-set order.
  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }

  friend bool operator==(const InsertionOrderedMap&, const InsertionOrderedMap&) = default;

 private:
  std::vector<Entry> entries_;
};

/// A value made of a base, named offsets and named factors:
/// composite = (base ⊕ offset₁ ⊕ offset₂ …) ⊗ factor₁ ⊗ factor₂ …, evaluated left to right in
/// first-set order. Contributions are never removed; a contributor that ends writes its
/// neutral value under its own name. Every change, including a write of an unchanged value,
/// marks the attribute stale and raises `DidUpdate`.
template <typename AttributeType>
class LinearAttribute {
 public:
  /// The named contributions, in first-set order.
  using Dictionary = InsertionOrderedMap<AttributeType>;

  virtual ~LinearAttribute() = default;

  /// The composite value, recomputed when stale; reading raises nothing.
  AttributeType CompositeValue() const;

  /// The designers' value (serialized as "baseValue").
  const AttributeType& BaseValue() const { return baseValue; }
  /// Stores the base and marks the attribute stale.
  void SetBaseValue(AttributeType value);

  /// The offsets for in-place editing: the attribute is marked stale (raising `DidUpdate`).
  Dictionary& Offsets();
  /// The factors for in-place editing: the attribute is marked stale (raising `DidUpdate`).
  Dictionary& Factors();

  /// The offset under `name`, or the value type's zero when absent.
  AttributeType GetOffset(std::string_view name) const;
  /// The factor under `name`, or the value type's zero when absent (an absent factor
  /// contributes nothing to the composite although it reads as zero here).
  AttributeType GetFactor(std::string_view name) const;

  /// Inserts or overwrites the named offset, then marks stale.
  void SetOffset(std::string_view name, AttributeType value);
  /// Inserts or overwrites the named factor, then marks stale.
  void SetFactor(std::string_view name, AttributeType value);
  /// SetOffset for every entry of `offsets`, in its order.
  void SetOffsets(const Dictionary& offsets);
  /// SetFactor for every entry of `factors`, in its order.
  void SetFactors(const Dictionary& factors);

  /// True while the cached composite is out of date.
  bool NeedsUpdate() const { return needsUpdate_; }
  /// true: marks stale and raises `DidUpdate` every time, also when already stale;
  /// false: clears the flag silently.
  void SetNeedsUpdate(bool needsUpdate);

  /// Raised (attribute) each time the attribute is marked stale.
  Event<LinearAttribute&> DidUpdate;

 protected:
  /// Stale, no contributions, base zero.
  LinearAttribute() = default;
  /// As (), then the source's base, factors and offsets. Reading the source's dictionaries
  /// marks the source stale, so the source raises its `DidUpdate` twice. Listeners of the
  /// source are not copied.
  LinearAttribute(const LinearAttribute& source);
  /// Replaces base, factors and offsets with the source's as the copy constructor does;
  /// this attribute keeps its own listeners.
  LinearAttribute& operator=(const LinearAttribute& source);

  /// The addition of an offset.
  virtual AttributeType Sum(const AttributeType& a, const AttributeType& b) const = 0;
  /// The multiplication by a factor.
  virtual AttributeType Multiply(const AttributeType& a, const AttributeType& b) const = 0;

  /// Marks stale and raises `DidUpdate` on an attribute reached through a const path (the
  /// copy constructor's source); only the cache flag changes.
  void MarkStale() const;

  AttributeType baseValue{};

 private:
  void CopyContributionsFrom(const LinearAttribute& source);

  mutable bool needsUpdate_ = true;
  mutable AttributeType compositeValue_{};
  Dictionary offsets_;
  Dictionary factors_;
};

/// The float form, computed in single precision.
class FloatLinearAttribute : public LinearAttribute<float> {
 public:
  /// Base 0.
  FloatLinearAttribute() = default;
  /// Base `baseValue`, no offsets or factors.
  explicit FloatLinearAttribute(float baseValue);
  /// An independent copy (see LinearAttribute's copy constructor).
  FloatLinearAttribute(const FloatLinearAttribute& source) = default;
  /// Takes the source's base and contributions (see LinearAttribute's assignment).
  FloatLinearAttribute& operator=(const FloatLinearAttribute& source) = default;

  /// Serialized as {"baseValue": number}.
  static void Reflect(engine::StructBuilder<FloatLinearAttribute>& type);
  /// A restored or copied base was written directly: the cache is stale.
  void OnAfterRestore() { SetNeedsUpdate(true); }

 protected:
  float Sum(const float& a, const float& b) const override;
  float Multiply(const float& a, const float& b) const override;
};

/// The 3-component form: offsets add component-wise, factors multiply axis by axis.
class Vector3LinearAttribute : public LinearAttribute<engine::Vector3> {
 public:
  /// Base (0, 0, 0).
  Vector3LinearAttribute() = default;
  /// An independent copy (see LinearAttribute's copy constructor).
  Vector3LinearAttribute(const Vector3LinearAttribute& source) = default;
  /// Takes the source's base and contributions (see LinearAttribute's assignment).
  Vector3LinearAttribute& operator=(const Vector3LinearAttribute& source) = default;

  /// Serialized as {"baseValue": [x, y, z]} (the engine's vector format).
  static void Reflect(engine::StructBuilder<Vector3LinearAttribute>& type);
  /// A restored or copied base was written directly: the cache is stale.
  void OnAfterRestore() { SetNeedsUpdate(true); }

 protected:
  engine::Vector3 Sum(const engine::Vector3& a, const engine::Vector3& b) const override;
  engine::Vector3 Multiply(const engine::Vector3& a, const engine::Vector3& b) const override;
};

/// A depletable pool whose capacity is a float linear attribute: a fresh pool holds
/// `defaultPercentage` of the total, taken from the total when the amount is first read.
class FloatLinearPoolAttribute {
 public:
  /// The pool's capacity (serialized as "total").
  FloatLinearAttribute& Total() { return total; }
  /// The pool's capacity (serialized as "total").
  const FloatLinearAttribute& Total() const { return total; }
  /// The share of the total a fresh pool holds (serialized as "defaultPercentage").
  float DefaultPercentage() const { return defaultPercentage; }

  /// The current amount; a pool not yet read takes total × defaultPercentage now and keeps it.
  float CurrentValue() const;
  /// Stores the amount as given (no clamping).
  void SetCurrentValue(float value) { currentValue = value; }
  /// Forgets the amount, so the next read takes the default share of the total again.
  void Reset();
  /// Makes the current share of the total the default share. Does nothing while the total
  /// is zero, where no share can be computed.
  void SnapshotDefaultPercentage();

  /// Serialized fields: "total", "defaultPercentage".
  static void Reflect(engine::StructBuilder<FloatLinearPoolAttribute>& type);

 private:
  FloatLinearAttribute total;
  float defaultPercentage = 0;
  // NaN: not yet taken from the total. Not serialized.
  mutable float currentValue = std::numeric_limits<float>::quiet_NaN();
};

// ---------------------------------------------------------------------------------------------

template <typename AttributeType>
LinearAttribute<AttributeType>::LinearAttribute(const LinearAttribute& source) : baseValue{} {
  CopyContributionsFrom(source);
}

template <typename AttributeType>
LinearAttribute<AttributeType>& LinearAttribute<AttributeType>::operator=(const LinearAttribute& source) {
  if (this == &source) return *this;
  offsets_.Clear();
  factors_.Clear();
  CopyContributionsFrom(source);
  return *this;
}

template <typename AttributeType>
void LinearAttribute<AttributeType>::CopyContributionsFrom(const LinearAttribute& source) {
  SetBaseValue(source.baseValue);
  // Reading the source's dictionaries counts as a possible change of the source.
  source.MarkStale();
  SetFactors(source.factors_);
  source.MarkStale();
  SetOffsets(source.offsets_);
}

template <typename AttributeType>
AttributeType LinearAttribute<AttributeType>::CompositeValue() const {
  if (needsUpdate_) {
    AttributeType value = baseValue;
    for (const auto& [name, offset] : offsets_) value = Sum(value, offset);
    for (const auto& [name, factor] : factors_) value = Multiply(value, factor);
    compositeValue_ = value;
    needsUpdate_ = false;
  }
  return compositeValue_;
}

template <typename AttributeType>
void LinearAttribute<AttributeType>::SetBaseValue(AttributeType value) {
  baseValue = std::move(value);
  SetNeedsUpdate(true);
}

template <typename AttributeType>
auto LinearAttribute<AttributeType>::Offsets() -> Dictionary& {
  SetNeedsUpdate(true);
  return offsets_;
}

template <typename AttributeType>
auto LinearAttribute<AttributeType>::Factors() -> Dictionary& {
  SetNeedsUpdate(true);
  return factors_;
}

template <typename AttributeType>
AttributeType LinearAttribute<AttributeType>::GetOffset(std::string_view name) const {
  const AttributeType* value = offsets_.Find(name);
  return value ? *value : AttributeType{};
}

template <typename AttributeType>
AttributeType LinearAttribute<AttributeType>::GetFactor(std::string_view name) const {
  const AttributeType* value = factors_.Find(name);
  return value ? *value : AttributeType{};
}

template <typename AttributeType>
void LinearAttribute<AttributeType>::SetOffset(std::string_view name, AttributeType value) {
  offsets_.Set(name, std::move(value));
  SetNeedsUpdate(true);
}

template <typename AttributeType>
void LinearAttribute<AttributeType>::SetFactor(std::string_view name, AttributeType value) {
  factors_.Set(name, std::move(value));
  SetNeedsUpdate(true);
}

template <typename AttributeType>
void LinearAttribute<AttributeType>::SetOffsets(const Dictionary& offsets) {
  // A copy guards against `offsets` being this attribute's own dictionary.
  const Dictionary entries = offsets;
  for (const auto& [name, value] : entries) SetOffset(name, value);
}

template <typename AttributeType>
void LinearAttribute<AttributeType>::SetFactors(const Dictionary& factors) {
  const Dictionary entries = factors;
  for (const auto& [name, value] : entries) SetFactor(name, value);
}

template <typename AttributeType>
void LinearAttribute<AttributeType>::SetNeedsUpdate(bool needsUpdate) {
  if (needsUpdate) {
    MarkStale();
  } else {
    needsUpdate_ = false;
  }
}

template <typename AttributeType>
void LinearAttribute<AttributeType>::MarkStale() const {
  needsUpdate_ = true;
  EventUtilities::Notify(DidUpdate, const_cast<LinearAttribute&>(*this));
}

}  // namespace velmorra

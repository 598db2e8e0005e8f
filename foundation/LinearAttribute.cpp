/*
 * Supplies the arithmetic the LinearAttribute template folds over its contributions, and a pool
 * that fills itself from its capacity. The pool's amount is NaN until it is set or a read computes
 * and keeps it, so capacity changes count before that moment but not after it. Reset brings back
 * the waiting state.
 */
#include "foundation/LinearAttribute.h"

#include "engine/core/FieldCodecs.h"

#include <cmath>

namespace velmorra {

FloatLinearAttribute::FloatLinearAttribute(float baseValue) { SetBaseValue(baseValue); }

void FloatLinearAttribute::Reflect(engine::StructBuilder<FloatLinearAttribute>& type) {
  type.Field("baseValue", &FloatLinearAttribute::baseValue);
}

float FloatLinearAttribute::Sum(const float& a, const float& b) const { return a + b; }

float FloatLinearAttribute::Multiply(const float& a, const float& b) const { return a * b; }

void Vector3LinearAttribute::Reflect(engine::StructBuilder<Vector3LinearAttribute>& type) {
  type.Field("baseValue", &Vector3LinearAttribute::baseValue);
}

engine::Vector3 Vector3LinearAttribute::Sum(const engine::Vector3& a, const engine::Vector3& b) const { return a + b; }

engine::Vector3 Vector3LinearAttribute::Multiply(const engine::Vector3& a, const engine::Vector3& b) const {
  return engine::Vector3::Scale(a, b);
}

float FloatLinearPoolAttribute::CurrentValue() const {
  // With a total of 200 and a share of 0.5 this stores 100; raising the total to 300 later still
  // reads 100.
  if (std::isnan(currentValue)) currentValue = total.CompositeValue() * defaultPercentage;
  return currentValue;
}

void FloatLinearPoolAttribute::Reset() { currentValue = std::numeric_limits<float>::quiet_NaN(); }

void FloatLinearPoolAttribute::SnapshotDefaultPercentage() {
  const float capacity = total.CompositeValue();
  // A share of nothing is undefined; keeping the old share beats storing NaN or infinity.
  if (capacity == 0.0f) return;
  // Holding 30 of 120 makes the share 0.25. An unread pool is filled first, so its share stays the
  // same apart from rounding.
  defaultPercentage = CurrentValue() / capacity;
}

void FloatLinearPoolAttribute::Reflect(engine::StructBuilder<FloatLinearPoolAttribute>& type) {
  type.Field("total", &FloatLinearPoolAttribute::total).Field("defaultPercentage", &FloatLinearPoolAttribute::defaultPercentage);
}

}  // namespace velmorra

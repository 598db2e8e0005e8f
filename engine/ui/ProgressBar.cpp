/*
 * Keeps a fraction from 0 to 1, optionally rounded to steps, and carries it over to two scene
 * objects: a foreground that is filled or resized and a thumb that is moved. The setters store
 * their input and then call ShowValue, which derives both visuals afresh from the current fields.
 * SetValue also announces a change, after the display has been brought up to date.
 */
#include "engine/ui/ProgressBar.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Widget.h"

#include <cmath>

namespace engine {

static Registration<ProgressBar> registration("ProgressBar");

// The bool exists so that the names are registered during static initialisation; its value is not
// read.
[[maybe_unused]] static const bool directionNames = RegisterEnumNames<ProgressBar::FillDirection>({
    {"LeftToRight", ProgressBar::FillDirection::LeftToRight},
    {"RightToLeft", ProgressBar::FillDirection::RightToLeft},
    {"BottomToTop", ProgressBar::FillDirection::BottomToTop},
    {"TopToBottom", ProgressBar::FillDirection::TopToBottom},
});

void ProgressBar::Reflect(TypeBuilder<ProgressBar>& type) {
  type.Base<Component>()
      .Field("value", &ProgressBar::value)
      .Field("fillDirection", &ProgressBar::fillDirection)
      .Field("numberOfSteps", &ProgressBar::numberOfSteps)
      .Field("foreground", &ProgressBar::foreground)
      .Field("thumb", &ProgressBar::thumb)
      .Field("onChange", &ProgressBar::onChange);
}

void ProgressBar::OnCreate() {
  value = Snapped(value);
  ShowValue();
}

float ProgressBar::Snapped(float candidate) const {
  float v = std::isnan(candidate) ? 0.0f : Mathf::Clamp01(candidate);
  // The step count includes both ends, so 5 steps leave 4 gaps: 0.6 becomes round(2.4) / 4 = 0.5.
  // Requiring more than 1 also keeps the divisor above zero.
  if (numberOfSteps > 1) {
    const float steps = static_cast<float>(numberOfSteps - 1);
    v = std::round(v * steps) / steps;
  }
  return v;
}

void ProgressBar::SetValue(float newValue, bool notify) {
  const float v = Snapped(newValue);
  // Compared after snapping, so a move too small to reach another step announces nothing.
  if (v == value) return;
  value = v;
  ShowValue();
  if (!notify) return;
  // A bound method may destroy this bar, so the reference is tested before the member Changed is
  // touched.
  Ref<ProgressBar> self(this);
  InvokeAll(onChange);
  if (self) Changed.Raise(*this);
}

void ProgressBar::SetFillDirection(FillDirection direction) {
  fillDirection = direction;
  ShowValue();
}

void ProgressBar::SetNumberOfSteps(int steps) {
  numberOfSteps = std::max(steps, 0);
  value = Snapped(value);
  ShowValue();
}

void ProgressBar::SetForeground(SceneObject* object) {
  foreground = object;
  ShowValue();
}

void ProgressBar::SetThumb(SceneObject* object) {
  thumb = object;
  ShowValue();
}

void ProgressBar::ShowValue() {
  const auto* bar = GetSceneObject().GetComponent<Widget>();
  const bool horizontal = fillDirection == FillDirection::LeftToRight || fillDirection == FillDirection::RightToLeft;
  const bool reversed = fillDirection == FillDirection::RightToLeft || fillDirection == FillDirection::TopToBottom;
  if (SceneObject* front = foreground.Get()) {
    // Tested before the plain widget case because a Sprite is a Widget too; a sprite that is not
    // Filled is resized instead.
    if (auto* sprite = front->GetComponent<Sprite>(); sprite != nullptr && sprite->GetType() == Sprite::Type::Filled) {
      sprite->SetFillAmount(value);
    } else if (auto* widget = front->GetComponent<Widget>(); widget != nullptr && bar != nullptr) {
      const int full = horizontal ? bar->Width() : bar->Height();
      const int size = Mathf::RoundToInt(value * static_cast<float>(full)).value_or(0);
      if (horizontal) {
        widget->SetWidth(size);
      } else {
        widget->SetHeight(size);
      }
    }
  }
  if (SceneObject* knob = thumb.Get(); knob != nullptr && bar != nullptr) {
    // The thumb is a child of the bar: place it in the bar's own space.
    const Vector2 pivot = PivotPoint(bar->GetPivot());
    // Measured from the left or bottom edge, hence the flip for reversed directions. With a
    // centred pivot, width 200 and value 0.75, x is (0.75 - 0.5) * 200 = 50, or -50 when reversed.
    const float t = reversed ? 1.0f - value : value;
    Vector3 position = knob->GetTransform().LocalPosition();
    if (horizontal) {
      position.x = (t - pivot.x) * static_cast<float>(bar->Width());
    } else {
      position.y = (t - pivot.y) * static_cast<float>(bar->Height());
    }
    knob->GetTransform().SetLocalPosition(position);
  }
}

}  // namespace engine

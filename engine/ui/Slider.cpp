/*
 * Turns the pointer's place over the bar's widget into a fraction and passes it to the inherited
 * SetValue, which clamps, snaps, displays and announces it. A press and each drag notice take the
 * same path, so a press alone already moves the value. The release leaves the value as it is and
 * raises DragFinished.
 */
#include "engine/ui/Slider.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/InputRouter.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Widget.h"

namespace engine {

static Registration<Slider> registration("Slider");

void Slider::Reflect(TypeBuilder<Slider>& type) {
  type.Base<ProgressBar>().Method("OnPress", &Slider::OnPress).Method("OnDrag", &Slider::OnDrag);
}

void Slider::OnPress(bool pressed) {
  if (pressed) {
    FollowPointer();
    return;
  }
  DragFinished.Raise(*this);
}

// The delta is ignored: reading the absolute pointer position keeps errors from adding up over a
// drag.
void Slider::OnDrag(Vector2) { FollowPointer(); }

void Slider::FollowPointer() {
  const auto* bar = GetSceneObject().GetComponent<Widget>();
  if (bar == nullptr) return;
  UIRoot* root = bar->Root();
  if (root == nullptr) return;
  const Vector2 point = UISystem::Of(GetWorld()).FromScreen(*root, InputRouter::Of(GetWorld()).PointerPosition());
  const UIRect rect = bar->Rect();
  float t = 0.0f;
  // Each case measures from the edge where the fill starts. For a bar from 100 to 300 and a
  // pointer at 150, LeftToRight gives 0.25 and RightToLeft 0.75. A bar without extent gives 0
  // instead of a division by zero.
  switch (fillDirection) {
    case FillDirection::LeftToRight: t = rect.Width() > 0 ? (point.x - rect.left) / rect.Width() : 0.0f; break;
    case FillDirection::RightToLeft: t = rect.Width() > 0 ? (rect.right - point.x) / rect.Width() : 0.0f; break;
    case FillDirection::BottomToTop: t = rect.Height() > 0 ? (point.y - rect.bottom) / rect.Height() : 0.0f; break;
    case FillDirection::TopToBottom: t = rect.Height() > 0 ? (rect.top - point.y) / rect.Height() : 0.0f; break;
  }
  SetValue(t);
}

}  // namespace engine

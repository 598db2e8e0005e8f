/*
 * Flips a stored on/off value on clicks and shows it through the alpha of another object's widget.
 * Toggles register with the world's UISystem while they exist, which is how SetValue finds the
 * others of a group. Clicks and code changes both go through SetValue.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Widget.h"

namespace engine {

static Registration<Toggle> registration("Toggle");

void Toggle::Reflect(TypeBuilder<Toggle>& type) {
  type.Base<Component>()
      .Field("value", &Toggle::value)
      .Field("group", &Toggle::group)
      .Field("optionCanBeNone", &Toggle::optionCanBeNone)
      .Field("activeSprite", &Toggle::activeSprite)
      .Field("onChange", &Toggle::onChange)
      .Method("OnClick", &Toggle::OnClickNotice);
}

void Toggle::OnCreate() {
  UISystem::Of(GetWorld()).AddToggle(*this);
  // Shows the initial value without announcing it.
  ShowValue();
}

void Toggle::OnDestroy() { UISystem::Of(GetWorld()).RemoveToggle(*this); }

void Toggle::SetActiveSprite(SceneObject* object) {
  activeSprite = object;
  ShowValue();
}

void Toggle::ShowValue() {
  if (SceneObject* sprite = activeSprite.Get()) {
    if (auto* widget = sprite->GetComponent<Widget>()) widget->SetAlpha(value ? 1.0f : 0.0f);
  }
}

void Toggle::OnClickNotice() {
  // Clicking the active toggle of such a group would leave none on, so the click is ignored.
  if (value && group != 0 && !optionCanBeNone) return;
  SetValue(!value);
}

void Toggle::SetValue(bool on, bool notify) {
  if (on == value) return;
  if (on && group != 0) {
    for (Toggle* other : UISystem::Of(GetWorld()).TogglesInGroup(group)) {
      // Runs before this toggle's own value is set, so listeners of the others still see this one
      // off. The nested call passes false and therefore skips the group loop.
      if (other != this && other->value) other->SetValue(false, notify);
    }
  }
  value = on;
  ShowValue();
  if (!notify) return;
  // Guards against a bound method that destroys this toggle.
  Ref<Toggle> self(this);
  InvokeAll(onChange);
  if (self) Changed.Raise(*this);
}

}  // namespace engine

/*
 * Turns hover, press and click notices, bound by name in Reflect, into a state and a tint. The
 * notices record hovered_ and pressed_, choose a State and end in ApplyState, which colours the
 * target's widget. Clicks take a separate path through Click and do not depend on the state, only
 * on the button being interactable and active.
 */
#include "engine/ui/Button.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Widget.h"

namespace engine {

static Registration<Button> registration("Button");

void Button::Reflect(TypeBuilder<Button>& type) {
  type.Base<Component>()
      .Field("onClick", &Button::onClick)
      .Field("normalSprite", &Button::normalSprite)
      .Field("hoverColor", &Button::hoverColor)
      .Field("pressedColor", &Button::pressedColor)
      .Field("disabledColor", &Button::disabledColor)
      .Field("tweenTarget", &Button::tweenTarget)
      .Field("interactable", &Button::interactable)
      .Method("OnHover", &Button::OnHover)
      .Method("OnPress", &Button::OnPress)
      .Method("OnClick", &Button::OnClickNotice);
}

SceneObject* Button::TweenTarget() const {
  SceneObject* target = tweenTarget.Get();
  return target != nullptr ? target : &GetSceneObject();
}

void Button::SetTweenTarget(SceneObject* target) {
  tweenTarget = target;
  // The new target's colour must be read before ApplyState tints it, or a state colour would
  // become the default.
  if (Widget* widget = TargetWidget()) defaultColor_ = widget->GetColor();
  ApplyState();
}

Widget* Button::TargetWidget() const { return TweenTarget()->GetComponent<Widget>(); }

void Button::OnCreate() {
  if (Widget* widget = TargetWidget()) defaultColor_ = widget->GetColor();
  if (!normalSprite.empty()) SetNormalSprite(normalSprite);
  state_ = interactable ? State::Normal : State::Disabled;
  // In the normal state the widget already shows the default colour just read, so only a disabled
  // button needs tinting.
  if (!interactable) ApplyState();
}

void Button::SetNormalSprite(std::string name) {
  normalSprite = std::move(name);
  if (auto* sprite = TweenTarget()->GetComponent<Sprite>(); sprite != nullptr && !normalSprite.empty()) {
    sprite->SetSpriteName(normalSprite);
  }
}

void Button::SetInteractable(bool value) {
  interactable = value;
  // Disabled outranks pressed, and pressed outranks hover. Both flags are kept up while disabled,
  // so enabling a button that is still held goes straight to Pressed.
  SetState(!interactable ? State::Disabled : pressed_ ? State::Pressed : hovered_ ? State::Hover : State::Normal);
}

void Button::SetDefaultColor(Color value) {
  defaultColor_ = value;
  ApplyState();
}
void Button::SetHoverColor(Color value) {
  hoverColor = value;
  ApplyState();
}
void Button::SetPressedColor(Color value) {
  pressedColor = value;
  ApplyState();
}
void Button::SetDisabledColor(Color value) {
  disabledColor = value;
  ApplyState();
}

void Button::SetState(State state) {
  state_ = state;
  ApplyState();
}

void Button::ApplyState() {
  Widget* widget = TargetWidget();
  // Without a widget the state is still recorded, just not shown.
  if (widget == nullptr) return;
  switch (state_) {
    case State::Normal: widget->SetColor(defaultColor_); break;
    case State::Hover: widget->SetColor(hoverColor); break;
    case State::Pressed: widget->SetColor(pressedColor); break;
    case State::Disabled: widget->SetColor(disabledColor); break;
  }
}

void Button::OnHover(bool over) {
  hovered_ = over;
  // During a press hovering is only remembered; OnPress uses it on release to choose between Hover
  // and Normal.
  if (interactable && !pressed_) SetState(over ? State::Hover : State::Normal);
}

void Button::OnPress(bool pressed) {
  pressed_ = pressed;
  if (interactable) SetState(pressed ? State::Pressed : hovered_ ? State::Hover : State::Normal);
}

void Button::OnClickNotice() { Click(); }

void Button::Click() {
  if (!interactable || !IsActiveAndEnabled()) return;
  // A bound call may destroy this button, so the reference is tested before Clicked, a member, is
  // touched.
  Ref<Button> self(this);
  InvokeAll(onClick);
  if (self) Clicked.Raise(*this);
}

}  // namespace engine

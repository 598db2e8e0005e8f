#pragma once
/// A button: the press of a widget collider (on the same object) calls the methods bound in
/// data and the code listeners, in that order. It tints its tween target's widget (its own
/// object's by default) with the colour of its state: the default colour (the widget's own
/// when the button was created), hover, pressed, and disabled while it is not interactable. A
/// button that is not interactable still takes the touches that fall on it, but does nothing.
/// Its normal sprite, when set, is the sprite its tween target shows.

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/ui/Callbacks.h"
#include "engine/ui/MethodBinding.h"

#include <string>
#include <vector>

namespace engine {

class SceneObject;
class Widget;

class Button : public Component {
 public:
  enum class State { Normal, Hover, Pressed, Disabled };

  bool Interactable() const { return interactable; }
  void SetInteractable(bool value);
  State CurrentState() const { return state_; }

  Color DefaultColor() const { return defaultColor_; }
  void SetDefaultColor(Color value);
  Color HoverColor() const { return hoverColor; }
  void SetHoverColor(Color value);
  Color PressedColor() const { return pressedColor; }
  void SetPressedColor(Color value);
  Color DisabledColor() const { return disabledColor; }
  void SetDisabledColor(Color value);

  /// The object whose widget shows the state colours and the normal sprite.
  SceneObject* TweenTarget() const;
  void SetTweenTarget(SceneObject* target);
  const std::string& NormalSprite() const { return normalSprite; }
  /// Sets the sprite name, and shows it on the tween target's sprite at once.
  void SetNormalSprite(std::string name);

  /// The calls bound in data.
  std::vector<MethodBinding>& OnClick() { return onClick; }
  /// Code listeners of a click, after the bound calls.
  Callbacks<Button&> Clicked;

  /// Clicks the button as a completed press would (nothing when it is not interactable).
  void Click();

  static void Reflect(TypeBuilder<Button>& type);

 protected:
  void OnCreate() override;
  void OnHover(bool over);
  void OnPress(bool pressed);
  void OnClickNotice();

  std::vector<MethodBinding> onClick;
  std::string normalSprite;
  Color hoverColor{225.0f / 255.0f, 200.0f / 255.0f, 150.0f / 255.0f, 1.0f};
  Color pressedColor{183.0f / 255.0f, 163.0f / 255.0f, 123.0f / 255.0f, 1.0f};
  Color disabledColor = Color::Gray();
  Ref<SceneObject> tweenTarget;
  bool interactable = true;

 private:
  Widget* TargetWidget() const;
  void SetState(State state);
  void ApplyState();

  Color defaultColor_ = Color::White();
  State state_ = State::Normal;
  bool hovered_ = false;
  bool pressed_ = false;
};

}  // namespace engine

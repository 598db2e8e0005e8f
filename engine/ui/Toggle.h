#pragma once
/// A toggle: a click on its widget collider flips its value (a check box, a tab). Toggles of
/// the same group number (not 0) exclude each other: switching one on first switches the
/// others of the group off. In a group a click does not switch the one that is on off, unless
/// the group may have none on. Every change of the value, by a click or from code, shows or
/// hides the active sprite and calls the methods bound in data, then the code listeners; the
/// value is read with Value() inside them.

#include "engine/core/Component.h"
#include "engine/ui/Callbacks.h"
#include "engine/ui/MethodBinding.h"

#include <vector>

namespace engine {

class SceneObject;

class Toggle : public Component {
 public:
  bool Value() const { return value; }
  /// Sets the value; a change (and only a change) is announced unless `notify` is false.
  void SetValue(bool on, bool notify = true);
  int Group() const { return group; }
  void SetGroup(int value) { group = value; }
  bool OptionCanBeNone() const { return optionCanBeNone; }
  void SetOptionCanBeNone(bool value) { optionCanBeNone = value; }
  /// The object whose widget is shown (alpha 1) while the toggle is on and hidden (alpha 0)
  /// while it is off, or null.
  SceneObject* ActiveSprite() const { return activeSprite.Get(); }
  void SetActiveSprite(SceneObject* object);

  /// The calls bound in data.
  std::vector<MethodBinding>& OnChange() { return onChange; }
  /// Code listeners of a change, after the bound calls.
  Callbacks<Toggle&> Changed;

  static void Reflect(TypeBuilder<Toggle>& type);

 protected:
  void OnCreate() override;
  void OnDestroy() override;
  void OnClickNotice();

  bool value = false;
  int group = 0;
  bool optionCanBeNone = false;
  Ref<SceneObject> activeSprite;
  std::vector<MethodBinding> onChange;

 private:
  void ShowValue();
};

}  // namespace engine

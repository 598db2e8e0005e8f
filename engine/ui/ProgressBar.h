#pragma once
/// A progress bar: a value from 0 to 1 shown by a foreground widget over the bar's own widget
/// (on the same object). A filled foreground sprite shows the value as its fill amount; any
/// other foreground widget is sized to that part of the bar along the fill direction (with its
/// pivot on the side the bar fills from). A thumb object, when set, stands at the value's
/// point of the bar. With a number of steps above 1 the value snaps to them. Every change of
/// the value calls the methods bound in data, then the code listeners.

#include "engine/core/Component.h"
#include "engine/ui/Callbacks.h"
#include "engine/ui/MethodBinding.h"

#include <vector>

namespace engine {

class SceneObject;

class ProgressBar : public Component {
 public:
  enum class FillDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  float Value() const { return value; }
  /// Clamps to [0, 1] (NaN is 0) and snaps to the steps; a change is announced unless
  /// `notify` is false.
  void SetValue(float newValue, bool notify = true);
  FillDirection GetFillDirection() const { return fillDirection; }
  void SetFillDirection(FillDirection value);
  int NumberOfSteps() const { return numberOfSteps; }
  void SetNumberOfSteps(int value);
  SceneObject* Foreground() const { return foreground.Get(); }
  void SetForeground(SceneObject* object);
  SceneObject* Thumb() const { return thumb.Get(); }
  void SetThumb(SceneObject* object);

  /// The calls bound in data.
  std::vector<MethodBinding>& OnChange() { return onChange; }
  /// Code listeners of a change, after the bound calls.
  Callbacks<ProgressBar&> Changed;

  static void Reflect(TypeBuilder<ProgressBar>& type);

 protected:
  void OnCreate() override;
  /// Brings the foreground and the thumb to the value.
  void ShowValue();
  float Snapped(float candidate) const;

  float value = 1.0f;
  FillDirection fillDirection = FillDirection::LeftToRight;
  int numberOfSteps = 0;
  Ref<SceneObject> foreground;
  Ref<SceneObject> thumb;
  std::vector<MethodBinding> onChange;
};

}  // namespace engine

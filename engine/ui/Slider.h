#pragma once
/// A slider: a progress bar the player sets by pressing and dragging over it (a widget
/// collider on the same object). The value follows the pointer's point along the bar; the
/// release of the press announces the end of the drag to the drag-finished listeners.

#include "engine/math/Vector.h"
#include "engine/ui/Callbacks.h"
#include "engine/ui/ProgressBar.h"

namespace engine {

class Slider : public ProgressBar {
 public:
  /// Code listeners of the end of a press or drag on the slider.
  Callbacks<Slider&> DragFinished;

  static void Reflect(TypeBuilder<Slider>& type);

 protected:
  void OnPress(bool pressed);
  void OnDrag(Vector2 delta);

 private:
  void FollowPointer();
};

}  // namespace engine

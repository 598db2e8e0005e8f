#pragma once
/// Tweens the colour (alpha included) of the widget on its object.

#include "engine/math/Color.h"
#include "engine/ui/Tween.h"

namespace engine {

class TweenColor : public Tween {
 public:
  Color From() const { return from; }
  Color To() const { return to; }
  void SetRange(Color start, Color end) {
    from = start;
    to = end;
  }

  static void Reflect(TypeBuilder<TweenColor>& type);

 protected:
  void Apply(float t) override;

  Color from = Color::White();
  Color to = Color::White();
};

}  // namespace engine

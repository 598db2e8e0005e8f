#pragma once
/// Tweens the colour (alpha included) of the widget on its object.

#include "engine/math/Color.h"
#include "engine/ui/Tween.h"

namespace engine {

class TweenColor : public RangeTween<Color> {
 public:
  TweenColor() : RangeTween(Color::White()) {}

  static void Reflect(TypeBuilder<TweenColor>& type);

 protected:
  void Apply(float t) override;
};

}  // namespace engine

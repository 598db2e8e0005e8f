#pragma once
/// Tweens the alpha of the widget on its object (or, without one, of its panel).

#include "engine/ui/Tween.h"

namespace engine {

class TweenAlpha : public Tween {
 public:
  float From() const { return from; }
  float To() const { return to; }
  void SetRange(float start, float end) {
    from = start;
    to = end;
  }

  static void Reflect(TypeBuilder<TweenAlpha>& type);

 protected:
  void Apply(float t) override;

  float from = 1.0f;
  float to = 1.0f;
};

}  // namespace engine

#pragma once
/// Tweens the alpha of the widget on its object (or, without one, of its panel).

#include "engine/ui/Tween.h"

namespace engine {

class TweenAlpha : public RangeTween<float> {
 public:
  TweenAlpha() : RangeTween(1.0f) {}

  static void Reflect(TypeBuilder<TweenAlpha>& type);

 protected:
  void Apply(float t) override;
};

}  // namespace engine

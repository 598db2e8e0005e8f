#pragma once
/// Tweens the local scale of its object.

#include "engine/math/Vector.h"
#include "engine/ui/Tween.h"

namespace engine {

class TweenScale : public RangeTween<Vector3> {
 public:
  TweenScale() : RangeTween(Vector3::One()) {}

  static void Reflect(TypeBuilder<TweenScale>& type);

 protected:
  void Apply(float t) override;
};

}  // namespace engine

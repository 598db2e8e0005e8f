#pragma once
/// Tweens the local position of its object.

#include "engine/math/Vector.h"
#include "engine/ui/Tween.h"

namespace engine {

class TweenPosition : public RangeTween<Vector3> {
 public:
  TweenPosition() : RangeTween(Vector3::Zero()) {}

  static void Reflect(TypeBuilder<TweenPosition>& type);

 protected:
  void Apply(float t) override;
};

}  // namespace engine

#pragma once
/// Tweens the local position of its object.

#include "engine/math/Vector.h"
#include "engine/ui/Tween.h"

namespace engine {

class TweenPosition : public Tween {
 public:
  Vector3 From() const { return from; }
  Vector3 To() const { return to; }
  void SetRange(Vector3 start, Vector3 end) {
    from = start;
    to = end;
  }

  static void Reflect(TypeBuilder<TweenPosition>& type);

 protected:
  void Apply(float t) override;

  Vector3 from;
  Vector3 to;
};

}  // namespace engine

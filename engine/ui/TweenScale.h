#pragma once
/// Tweens the local scale of its object.

#include "engine/math/Vector.h"
#include "engine/ui/Tween.h"

namespace engine {

class TweenScale : public Tween {
 public:
  Vector3 From() const { return from; }
  Vector3 To() const { return to; }
  void SetRange(Vector3 start, Vector3 end) {
    from = start;
    to = end;
  }

  static void Reflect(TypeBuilder<TweenScale>& type);

 protected:
  void Apply(float t) override;

  Vector3 from = Vector3::One();
  Vector3 to = Vector3::One();
};

}  // namespace engine

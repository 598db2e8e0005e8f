/*
 * Moves the object along the straight line through both ends, unclamped, so a fraction of 1.1 on x
 * 0 to 100 gives 110.
 */
#include "engine/ui/TweenPosition.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"

namespace engine {

static Registration<TweenPosition> registration("TweenPosition");

void TweenPosition::Reflect(TypeBuilder<TweenPosition>& type) {
  type.Base<Tween>().Field("from", &TweenPosition::from).Field("to", &TweenPosition::to);
}

void TweenPosition::Apply(float t) { GetTransform().SetLocalPosition(Vector3::LerpUnclamped(from, to, t)); }

}  // namespace engine

/*
 * Sets the local scale to an unclamped blend of both ends: 1 to 2 at a fraction of 1.1 gives 2.1.
 */
#include "engine/ui/TweenScale.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"

namespace engine {

static Registration<TweenScale> registration("TweenScale");

void TweenScale::Reflect(TypeBuilder<TweenScale>& type) {
  type.Base<Tween>().Field("from", &TweenScale::from).Field("to", &TweenScale::to);
}

void TweenScale::Apply(float t) { GetTransform().SetLocalScale(Vector3::LerpUnclamped(from, to, t)); }

}  // namespace engine

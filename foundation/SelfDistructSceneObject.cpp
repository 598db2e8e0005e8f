/*
 * Adds up frame time from the start of the component and requests destruction of its scene object
 * when the limit is reached.
 */
#include "foundation/SelfDistructSceneObject.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace velmorra {

namespace {
engine::Registration<SelfDistructSceneObject> registration("SelfDistructSceneObject");
}

void SelfDistructSceneObject::Reflect(engine::TypeBuilder<SelfDistructSceneObject>& type) {
  type.Field("timerSeconds", &SelfDistructSceneObject::timerSeconds);
}

void SelfDistructSceneObject::OnStart() { timeElapsed = 0.0f; }

void SelfDistructSceneObject::OnUpdate() {
  timeElapsed += GetWorld().Time().deltaTime;
  // With a limit of 1 and frames of 0.4 the third update, at 1.2, qualifies; a limit of 0
  // qualifies in the first.
  if (timerSeconds <= timeElapsed && !GetSceneObject().IsDestroyRequested()) GetWorld().Destroy(&GetSceneObject());
}

}  // namespace velmorra

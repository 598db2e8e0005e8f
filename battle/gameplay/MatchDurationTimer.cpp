#include "battle/gameplay/MatchDurationTimer.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/World.h"

namespace velmorra {

static engine::Registration<MatchDurationTimer> registration("MatchDurationTimer");

void MatchDurationTimer::Reflect(engine::TypeBuilder<MatchDurationTimer>& type) {
  type.Base<engine::Component>().Field("timeElapsed", &MatchDurationTimer::timeElapsed).Field("isRunning", &MatchDurationTimer::isRunning);
}

void MatchDurationTimer::OnCreate() {
  // Reset at creation rather than at the start hook, so that a battle that begins before the
  // timer's first frame is never stopped again by a late reset.
  timeElapsed = 0;
  isRunning = false;
}

void MatchDurationTimer::OnUpdate() {
  if (isRunning) timeElapsed += GetWorld().Time().deltaTime;
}

}  // namespace velmorra

/*
 * Describes the test components to the engine's reflection, so that they can be reached by type,
 * field and method name. The registrations are static objects, set up before the tests run, and
 * each Reflect function ties the names to members. A member left out of its Reflect function is
 * ordinary C++ state that tests set directly.
 */
#include "tests/engine/TestComponents.h"

#include "engine/core/FieldCodecs.h"

namespace enginetest {

static engine::Registration<Recorder> recorderRegistration("Recorder");
static engine::Registration<Plain> plainRegistration("Plain");

void Recorder::Reflect(engine::TypeBuilder<Recorder>& type) {
  type.Field("number", &Recorder::number)
      .Field("speed", &Recorder::speed)
      .Field("text", &Recorder::text)
      .Field("target", &Recorder::target)
      .Field("partner", &Recorder::partner)
      .Field("targets", &Recorder::targets)
      .Method("Ping", &Recorder::Ping)
      .Method("Pong", &Recorder::Pong)
      .Method("Say", &Recorder::Say);
}

static engine::Registration<EarlyRecorder> earlyRegistration("EarlyRecorder");
// Lower orders run earlier, so -10 goes ahead of types that set none.
void EarlyRecorder::Reflect(engine::TypeBuilder<EarlyRecorder>& type) { type.Base<Recorder>().ExecutionOrder(-10); }

static engine::Registration<Tuned> tunedRegistration("Tuned");
// Initializing this constant is what makes the call run.
static const bool moodNames =
    engine::RegisterEnumNames<Mood>({{"Calm", Mood::Calm}, {"Angry", Mood::Angry}, {"Sleepy", Mood::Sleepy}});

void Tuning::Reflect(engine::StructBuilder<Tuning>& type) {
  type.Field("amount", &Tuning::amount).Field("mood", &Tuning::mood).Field("steps", &Tuning::steps).Field("anchor", &Tuning::anchor);
}

void Tuned::Reflect(engine::TypeBuilder<Tuned>& type) {
  type.Field("tuning", &Tuned::tuning).Field("levels", &Tuned::levels).Field("mood", &Tuned::mood).Field("tint", &Tuned::tint);
}

void Plain::Reflect(engine::TypeBuilder<Plain>& type) { type.Field("value", &Plain::value); }

}  // namespace enginetest

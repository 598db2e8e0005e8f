#include "tests/engine/TestComponents.h"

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
void EarlyRecorder::Reflect(engine::TypeBuilder<EarlyRecorder>& type) { type.Base<Recorder>().ExecutionOrder(-10); }

void Plain::Reflect(engine::TypeBuilder<Plain>& type) { type.Field("value", &Plain::value); }

}  // namespace enginetest

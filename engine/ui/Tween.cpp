/*
 * Moves a linear factor between 0 and 1 over time and hands its eased value to Apply. OnUpdate
 * uses up the delay and passes the remaining seconds to Advance, which handles the end of the
 * range according to the style. Sample stores the factor, and End stops playback and announces it.
 */
#include "engine/ui/Tween.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

#include <cmath>

namespace engine {

static Registration<Tween> registration("Tween");

[[maybe_unused]] static const bool styleNames = RegisterEnumNames<Tween::Style>(
    {{"Once", Tween::Style::Once}, {"Loop", Tween::Style::Loop}, {"PingPong", Tween::Style::PingPong}});
[[maybe_unused]] static const bool easeNames = RegisterEnumNames<Ease>(
    {{"Linear", Ease::Linear}, {"EaseIn", Ease::EaseIn}, {"EaseOut", Ease::EaseOut}, {"EaseInOut", Ease::EaseInOut}});

void Tween::Reflect(TypeBuilder<Tween>& type) {
  type.Base<Component>()
      .Field("duration", &Tween::duration)
      .Field("delay", &Tween::delay)
      .Field("ease", &Tween::ease)
      .Field("style", &Tween::style)
      .Field("ignoreTimeScale", &Tween::ignoreTimeScale)
      .Field("onFinished", &Tween::onFinished)
      .Method("PlayForward", &Tween::PlayForward)
      .Method("PlayReverse", &Tween::PlayReverse)
      .Method("ResetToBeginning", &Tween::ResetToBeginning);
}

void Tween::Play(bool forward) {
  direction_ = forward ? 1.0f : -1.0f;
  // A tween already playing just changes direction from where it is, without waiting for the delay
  // again.
  if (!playing_) {
    playing_ = true;
    delayLeft_ = delay;
  }
  Sample(factor_);
}

void Tween::ResetToBeginning() {
  factor_ = direction_ < 0.0f ? 1.0f : 0.0f;
  delayLeft_ = delay;
  Sample(factor_);
}

void Tween::Sample(float factor) {
  // The factor is stored before easing, so time steps stay linear and a change of direction
  // retraces the same curve.
  factor_ = std::isnan(factor) ? 0.0f : Mathf::Clamp01(factor);
  Apply(Evaluate(ease, factor_));
}

void Tween::ClearFinished() {
  onFinished.clear();
  Finished.Clear();
}

void Tween::OnUpdate() {
  if (!playing_) return;
  const Clock& clock = GetWorld().Time();
  float seconds = ignoreTimeScale ? clock.unscaledDeltaTime : clock.deltaTime;
  if (delayLeft_ > 0.0f) {
    delayLeft_ -= seconds;
    if (delayLeft_ > 0.0f) return;
    // Time beyond the delay is not lost: with 0.01 s left and a frame of 0.03 s, 0.02 s goes to
    // Advance.
    seconds = -delayLeft_;
    delayLeft_ = 0.0f;
  }
  Advance(seconds);
}

void Tween::Advance(float seconds) {
  // Written as a negation so that NaN is caught along with zero and negative durations. Such a
  // tween jumps to its end and finishes, even when looping.
  if (!(duration > 0.0f) || !std::isfinite(duration)) {
    Sample(direction_ > 0.0f ? 1.0f : 0.0f);
    End();
    return;
  }
  float factor = factor_ + seconds / duration * direction_;
  switch (style) {
    case Style::Once:
      if (factor >= 1.0f || factor <= 0.0f) {
        Sample(direction_ > 0.0f ? 1.0f : 0.0f);
        End();
        return;
      }
      break;
    case Style::Loop:
      // Wraps both ways: 1.3 becomes 0.3, and -0.25 becomes 0.75.
      factor -= std::floor(factor);
      break;
    case Style::PingPong:
      // A long frame may turn round more than once.
      for (int turns = 0; (factor > 1.0f || factor < 0.0f) && turns < 64; ++turns) {
        // Reflects at the end that was passed: 2.3 becomes -0.3, then 0.3, and two turns restore
        // the direction. If the turn limit is reached, Sample clamps what remains.
        factor = factor > 1.0f ? 2.0f - factor : -factor;
        direction_ = -direction_;
      }
      break;
  }
  Sample(factor);
}

void Tween::End() {
  // Cleared before the callbacks, so one that calls Play starts a new run with its delay.
  playing_ = false;
  Ref<Tween> self(this);
  InvokeAll(onFinished);
  if (self) Finished.Raise(*this);
}

}  // namespace engine

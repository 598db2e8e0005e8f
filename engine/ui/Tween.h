#pragma once
/// A tween: changes one property of its object (alpha, position, scale, colour: see the
/// Tween* types) from a start value to an end value over a duration, eased. It is idle until
/// played; playing forward runs it towards the end value and backward towards the start, from
/// wherever it is; ResetToBeginning puts it back at the start of its direction (the end value's
/// opposite) without stopping it. A tween runs on real time unless told to follow the game's
/// time scale, so windows still animate while a pause slows the game down.
///
/// Style Once ends at the end of its direction: it shows the final value, stops, and then calls
/// its finished methods bound in data and its finished listeners (one-shot ones only once).
/// Loop starts over and PingPong turns round; neither ends. Playing a tween that already stands
/// at the end of its direction ends it again (so every play is followed by a finished notice).
/// Each play waits `delay` seconds first when the tween was not already playing.

#include "engine/core/Component.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Callbacks.h"
#include "engine/ui/MethodBinding.h"

#include <functional>
#include <vector>

namespace engine {

class Tween : public Component {
 public:
  enum class Style { Once, Loop, PingPong };

  void PlayForward() { Play(true); }
  void PlayReverse() { Play(false); }
  void Play(bool forward);
  /// Back to the start of the current direction (the start value forward, the end value
  /// backward), with the delay to wait again.
  void ResetToBeginning();
  /// Shows the tween at `factor` (0: start value, 1: end value) now.
  void Sample(float factor);

  /// Where the tween stands, from 0 to 1.
  float Factor() const { return factor_; }
  bool IsPlaying() const { return playing_; }
  bool PlaysForward() const { return direction_ > 0.0f; }

  float Duration() const { return duration; }
  void SetDuration(float seconds) { duration = seconds; }
  float Delay() const { return delay; }
  void SetDelay(float seconds) { delay = seconds; }
  Ease GetEase() const { return ease; }
  void SetEase(Ease value) { ease = value; }
  Style GetStyle() const { return style; }
  void SetStyle(Style value) { style = value; }
  /// True (the default): the tween runs on real time, whatever the game's time scale.
  bool IgnoresTimeScale() const { return ignoreTimeScale; }
  void SetIgnoreTimeScale(bool value) { ignoreTimeScale = value; }

  /// The finished calls bound in data.
  std::vector<MethodBinding>& OnFinished() { return onFinished; }
  /// Code listeners of the end, after the bound calls.
  Callbacks<Tween&> Finished;
  /// Forgets every finished call and listener.
  void ClearFinished();

  static void Reflect(TypeBuilder<Tween>& type);

 protected:
  /// Shows the property at the eased fraction `t` between the start and the end value.
  virtual void Apply(float t) = 0;
  void OnUpdate() override;

  float duration = 1.0f;
  float delay = 0.0f;
  Ease ease = Ease::Linear;
  Style style = Style::Once;
  bool ignoreTimeScale = true;
  std::vector<MethodBinding> onFinished;

 private:
  void Advance(float seconds);
  void End();

  float factor_ = 0.0f;
  float direction_ = 1.0f;
  bool playing_ = false;
  float delayLeft_ = 0.0f;
};

/// A tween between two values of one type (data fields "from" and "to").
template <typename V>
class RangeTween : public Tween {
 public:
  V From() const { return from; }
  V To() const { return to; }
  void SetRange(V start, V end) {
    from = start;
    to = end;
  }

 protected:
  explicit RangeTween(V initial) : from(initial), to(initial) {}

  V from;
  V to;
};

}  // namespace engine

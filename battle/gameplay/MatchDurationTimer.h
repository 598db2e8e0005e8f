#pragma once
/// The match clock: seconds of scaled game time since the battle began, so the pause time
/// scale slows it and nothing is counted before the battle starts. Read by timed stat
/// modifiers and by the valor reward.

#include "engine/core/Component.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace velmorra {

/// A scene component next to the battle controller.
class MatchDurationTimer : public engine::Component {
 public:
  /// Seconds counted so far.
  float TimeElapsed() const { return timeElapsed; }
  /// Sets the seconds counted.
  void SetTimeElapsed(float value) { timeElapsed = value; }
  /// True while the clock counts.
  bool IsRunning() const { return isRunning; }

  /// Starts counting.
  void StartTimer() { isRunning = true; }
  /// Stops counting; the time counted stays.
  void PauseTimer() { isRunning = false; }
  /// Sets the time counted back to 0.
  void ResetTimer() { timeElapsed = 0; }

  /// Registers the serialized fields ("timeElapsed", "isRunning").
  static void Reflect(engine::TypeBuilder<MatchDurationTimer>& type);

 protected:
  /// Starts from 0, stopped, whatever the data held.
  void OnCreate() override;
  /// Adds the frame's scaled delta while running.
  void OnUpdate() override;

 private:
  float timeElapsed = 0;
  bool isRunning = false;
};

}  // namespace velmorra

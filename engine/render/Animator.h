#pragma once
/// An animator plays named clips from a table in its object's data: a trigger starts a clip;
/// a clip has a duration, may loop, and raises timed events. Each event reaches every
/// component of the animator's object as the message "AnimationEventRaised" with the event's
/// name, so a figure's code learns when an attack wind-up starts or a death ends. A clip that
/// does not loop returns to the default clip when it ends.
///
/// In data:
///     {"type": "Animator", "defaultClip": "Idle", "clips": [
///        {"name": "Idle", "duration": 1.0, "loop": true},
///        {"name": "Attack", "trigger": "Attack", "duration": 0.8,
///         "events": [{"time": 0.2, "name": "AttackStarted"}, {"time": 0.6, "name": "AttackEnded"}]}]}
///
/// Clips advance in scaled time × speed, after every Update of the frame (the animator updates
/// late, execution order 1000), so a trigger set in Update starts its clip in the same frame.

#include "engine/core/Component.h"
#include "engine/core/FieldCodecs.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A named moment of a clip, in seconds from its start.
struct AnimationEvent {
  float time = 0.0f;
  std::string name;

  static void Reflect(StructBuilder<AnimationEvent>& type);
};

/// One clip of an animator's table.
struct AnimationClip {
  std::string name;
  /// The trigger that starts this clip; empty for clips that only play by default.
  std::string trigger;
  float duration = 1.0f;
  bool loop = false;
  /// In ascending time.
  std::vector<AnimationEvent> events;

  static void Reflect(StructBuilder<AnimationClip>& type);
};

class Animator : public Component {
 public:
  /// The message every animation event is delivered as.
  static constexpr std::string_view EventMessage = "AnimationEventRaised";

  /// Asks for the clip of this trigger; it starts at this animator's next step. A trigger
  /// stays set until a step uses it or it is reset. An unknown trigger is logged once.
  void SetTrigger(std::string_view trigger);
  /// Takes back a trigger that has not been used yet.
  void ResetTrigger(std::string_view trigger);
  bool IsTriggerSet(std::string_view trigger) const;

  float Speed() const { return speed; }
  /// Multiplies the clips' pace; 0 holds them. An infinite, NaN or negative speed is refused
  /// with a log line and the speed stays what it was.
  void SetSpeed(float value);

  /// The clip playing, or null when the table is empty.
  const AnimationClip* CurrentClip() const;
  /// Seconds into the current clip.
  float ClipTime() const { return clipTime_; }
  const std::vector<AnimationClip>& Clips() const { return clips; }

  static void Reflect(TypeBuilder<Animator>& type);
  /// Checks the table read from data: durations, event times, default clip and speed.
  void OnAfterRestore();

 protected:
  void OnEnable() override;
  void OnUpdate() override;

 private:
  int FindClip(std::string_view name) const;
  void Enter(int clip);
  // Raises the current clip's events in (from, to], or [from, to] when `includeFrom`.
  bool RaiseEvents(float from, float to, bool includeFrom);

  std::vector<AnimationClip> clips;
  std::string defaultClip;
  float speed = 1.0f;

  int current_ = -1;
  float clipTime_ = 0.0f;
  bool entering_ = false;  // the events at the start of the current clip are still to come
  std::vector<std::string> pending_;  // triggers in the order they were set
  std::vector<std::string> reported_; // unknown triggers already logged
};

}  // namespace engine
